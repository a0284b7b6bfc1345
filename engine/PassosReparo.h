#pragma once
// What the repair steps of the engine share: the optional progress report, the IDs of a walk read whole
// before it writes, and one record's repair that a failure cancels and logs without ending the walk.
#include <cstdint>
#include <vector>

#include <QString>

#include "base/qzDebugLog.h"
#include "engine/AuxiliaresDM.h"
#include "engine/ProgressoEv.h"
#include "engine/qzDMServ.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TableGuards.h"

namespace dm {

inline void progresso(const TProgressoEv &p, const QString &tarefa, std::uint32_t pos, std::uint32_t total) {
    if (p) p(tarefa, pos, total);
}

// The first column of every row of the query, read before the walk writes.
inline std::vector<std::int64_t> ids(qz::db::Database &db, const QString &sql,
                                     const TParamsSQL &params = {}) {
    qz::db::Query q(db, sql);
    for (const auto &[n, v] : params)
        q.setParam(n, v);
    q.open();
    std::vector<std::int64_t> r;
    r.reserve(std::size_t(q.recordCount()));
    for (q.first(); !q.eof(); q.next())
        r.push_back(q.field(0).asInt64());
    return r;
}

// One record of a walk: a failure cancels the cursor's pending edit and goes to the debug log with the step's
// context, and the walk goes on with the next record.
template <class F> void porRegistro(TDM &aDM, qz::db::Table &t, const QString &contexto, F &&f) {
    try {
        f();
    } catch (const std::exception &e) {
        t.cancel();
        LogException(&aDM, contexto, e);
    }
}

// What a walk reports and the failure context of its records.
struct Passo {
    const TProgressoEv &progresso;
    QString tarefa;
    QString contexto;
};

// For each row (ID, value) of the open query: the row of that ID of the cursor (index IID) gets the value in
// the column, one record at a time (porRegistro), with the progress per row.
inline void gravaPorID(TDM &aDM, qz::db::Query &q, qz::db::Table &t, const char *coluna, const Passo &passo) {
    qz::db::ViewGuard guarda(t);
    const QString col = QString::fromLatin1(coluna);
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(passo.progresso, passo.tarefa, ++pos, total);
        porRegistro(aDM, t, passo.contexto, [&] {
            if (!vaiPara(t, q.field(0).asInt64())) return;
            t.edit();
            const qz::db::Field v = q.field(1);
            if (v.isNull())
                t.field(col).setNull();
            else if (t.def().column(col)->type == qz::db::FieldType::Guid)
                t.field(col).setGuid(v.asGuid());
            else
                t.field(col).setVariant(v.asVariant());
            t.post();
        });
    }
}

} // namespace dm
