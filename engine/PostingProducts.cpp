/*
 * Looks up a product's cost and commission settings on first request and answers later requests
 * for the same id from a map, so a caller sees the row as it was first read. A product that does
 * not exist is remembered too, as an empty optional.
 */
#include "engine/PostingProducts.h"

#include "platform/db/FieldValue.h"
#include "platform/db/Statement.h"

namespace qz::engine {

const ProductCommission *PostingProducts::find(std::uint32_t id) {
    auto it = m_rows.find(id);
    if (it == m_rows.end()) {
        const db::StatementRun run(
            m_db.statement(QStringLiteral(
                "SELECT CustoUnitario, ComissaoPerc, ComissaoLucro FROM Produto WHERE ID = ?")),
            {QVariant(qlonglong(id))});
        std::optional<ProductCommission> row;
        if (run->next()) {
            row.emplace();
            row->custoUnitario = Currency::fromRaw(run->value(0, db::FieldType::Money).toLongLong());
            // Commission percentages are double columns.
            if (const QVariant perc = run->value(1, db::FieldType::Double); !db::value::isNull(perc))
                row->comissaoPerc = perc.toDouble();
            row->comissaoLucro = run->value(2, db::FieldType::Bool).toBool();
        }
        it = m_rows.emplace(id, row).first;
    }
    // The pointer refers to the map's own entry, which later insertions leave in place.
    return it->second ? &*it->second : nullptr;
}

} // namespace qz::engine
