// The loyalty handlers of the customer and line cursors.
#include "engine/qzDMServ.h"
#include "platform/db/Query.h"

using qz::db::Table;

void TDM::tCliBeforePost(Table &T) {
    if (T.field(QStringLiteral("SemFidelidade")).asBool()) T.field(QStringLiteral("FidPontos")).setDouble(0);
    const std::int32_t id = T.field(QStringLiteral("ID")).asInt();
    qz::Variant antes = qz::Variant::null();
    if (T.state() == Table::State::Edit) {
        // The points as stored: the row being posted already holds the new ones.
        qz::db::Query q(FDB, QStringLiteral("SELECT FidPontos FROM Cliente WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), std::int64_t(std::uint32_t(id)));
        q.open();
        if (!q.isEmpty() && !q.field(0).isNull()) antes = q.field(0).asDouble();
    }
    FidControl.SaveChange(id, antes, T.field(QStringLiteral("FidPontos")).asDouble());
}

void TDM::tITranBeforePost(Table &) {}

void TDM::tITranBeforeDelete(Table &) {}
