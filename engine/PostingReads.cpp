#include "engine/PostingReads.h"

#include <QVariant>

#include "platform/db/FieldValue.h"
#include "platform/db/Statement.h"

namespace qz::engine {

const ProductCommission *PostingReads::product(std::uint32_t id) {
    auto it = m_products.find(id);
    if (it == m_products.end()) {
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
        it = m_products.emplace(id, row).first;
    }
    return it->second ? &*it->second : nullptr;
}

const KindTerms *PostingReads::kind(std::uint32_t id) {
    auto it = m_kinds.find(id);
    if (it == m_kinds.end()) {
        const db::StatementRun run(
            m_db.statement(QStringLiteral("SELECT DiasRec, TaxaDesc FROM Especie WHERE ID = ?")),
            {QVariant(qlonglong(id))});
        std::optional<KindTerms> row;
        if (run->next()) {
            row.emplace();
            row->diasRec = run->value(0, db::FieldType::UInt32).toInt();
            row->taxaDesc = Currency::fromRaw(run->value(1, db::FieldType::Money).toLongLong());
        }
        it = m_kinds.emplace(id, row).first;
    }
    return it->second ? &*it->second : nullptr;
}

} // namespace qz::engine
