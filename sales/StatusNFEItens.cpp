/*
 * Adds a fiscal status column to a grid snapshot in three passes: collect the distinct sale
 * numbers, look their statuses up in batches, then rebuild the rows with the value appended.
 */
#include "sales/StatusNFEItens.h"

#include <QHash>
#include <QStringList>

#include "platform/db/Query.h"

using qz::widgets::GridSnapshot;

namespace {
// Sales looked up per statement; every number is a bound parameter.
constexpr int kLote = 200;
} // namespace

GridSnapshot ComStatusNFE(GridSnapshot aLinhas, qz::db::Database &aDb) {
    const int tran = aLinhas.fieldIndex(QStringLiteral("Tran"));
    // Rows without a sale number cannot be looked up, and a snapshot that already has the column
    // is returned as it is, so a second call adds nothing.
    if (tran < 0 || aLinhas.fieldIndex(QStringLiteral("StatusNFE")) >= 0) return aLinhas;
    QList<std::int32_t> ids;
    QHash<std::int32_t, int> status;
    for (int r = 0; r < aLinhas.rowCount(); ++r) {
        const std::int32_t id = aLinhas.value(r, tran).toInt();
        if (!status.contains(id)) {
            // The 0 stands unless the query returns the sale; it also marks the number as seen, so
            // a sale with five items is asked for once.
            status.insert(id, 0);
            ids << id;
        }
    }
    // 450 sales make three statements, of 200, 200 and 50.
    for (qsizetype i = 0; i < ids.size(); i += kLote) {
        const QList<std::int32_t> lote = ids.mid(i, kLote);
        QStringList nomes;
        for (qsizetype k = 0; k < lote.size(); ++k)
            nomes << QStringLiteral(":i%1").arg(k);
        qz::db::Query q(
            aDb, QStringLiteral("select ID, StatusNFE from Tran where ID in (%1)").arg(nomes.join(u',')));
        for (qsizetype k = 0; k < lote.size(); ++k)
            q.setParam(QStringLiteral("i%1").arg(k), int(lote[k]));
        q.open();
        for (; !q.eof(); q.next())
            status[q.field(0).asInt()] = q.field(1).asInt();
    }
    std::vector<qz::db::ColumnDef> campos = aLinhas.fields();
    campos.push_back({QStringLiteral("StatusNFE"), qz::db::FieldType::UInt8});
    std::vector<GridSnapshot::Row> linhas;
    linhas.reserve(size_t(aLinhas.rowCount()));
    for (int r = 0; r < aLinhas.rowCount(); ++r) {
        GridSnapshot::Row l = aLinhas.row(r);
        // Appended last, to match the column's place at the end of campos.
        l.push_back(status.value(aLinhas.value(r, tran).toInt()));
        linhas.push_back(std::move(l));
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}
