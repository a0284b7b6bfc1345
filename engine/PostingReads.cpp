/*
 * Keeps the product commission rows and payment kind terms that a posting needs in two maps keyed
 * by id. product() and kind() query on a miss and remember an absent row as an empty optional, so
 * a repeated miss costs no second query. readProducts() can fill the product map beforehand, after
 * which product() answers from memory. Returned pointers refer to map entries: those from
 * product() end with forgetProducts(), which leaves the kinds in place.
 */
#include "engine/PostingReads.h"

#include <algorithm>
#include <unordered_set>

#include <QVariant>

#include "platform/db/FieldValue.h"
#include "platform/db/Statement.h"

namespace qz::engine {

namespace {

// ID comes first so that the rows of a list can be matched to their keys; commissionOf() therefore
// reads from column 1 on.
constexpr const char *kProductColumns = "SELECT ID, CustoUnitario, ComissaoPerc, ComissaoLucro FROM Produto ";

ProductCommission commissionOf(db::Statement &st) {
    ProductCommission row;
    row.custoUnitario = Currency::fromRaw(st.value(1, db::FieldType::Money).toLongLong());
    // Commission percentages are double columns.
    if (const QVariant perc = st.value(2, db::FieldType::Double); !db::value::isNull(perc))
        row.comissaoPerc = perc.toDouble();
    row.comissaoLucro = st.value(3, db::FieldType::Bool).toBool();
    return row;
}

} // namespace

const ProductCommission *PostingReads::product(std::uint32_t id) {
    auto it = m_products.find(id);
    if (it == m_products.end()) {
        const db::StatementRun run(
            m_db.statement(QLatin1String(kProductColumns) + QLatin1String("WHERE ID = ?")),
            {QVariant(qlonglong(id))});
        std::optional<ProductCommission> row;
        if (run->next()) row = commissionOf(*run);
        it = m_products.emplace(id, row).first;
    }
    return it->second ? &*it->second : nullptr;
}

void PostingReads::readProducts(const std::vector<std::uint32_t> &ids) {
    // A list saves round trips to a server; in-process SQLite answers one key at a time for less work.
    if (!m_db.dialect().isPostgres()) return;
    std::vector<std::uint32_t> missing;
    std::unordered_set<std::uint32_t> seen;
    // Ids already cached, even as absent, are not asked for again, and seen drops repeats within
    // the call.
    for (const std::uint32_t id : ids)
        if (!m_products.contains(id) && seen.insert(id).second) missing.push_back(id);
    // Lists of 1, 2, 4 ... 64 keys, the last one repeated to fill a list: a handful of statement texts.
    constexpr size_t kMaxKeys = 64;
    for (size_t start = 0; start < missing.size(); start += kMaxKeys) {
        const size_t count = std::min(kMaxKeys, missing.size() - start);
        // With 70 missing ids the first list takes 64; the other 6 get width 8, and the sixth key
        // also fills the last two places. A repeated key in an IN list yields no extra row.
        size_t width = 1;
        while (width < count)
            width *= 2;
        QString sql = QLatin1String(kProductColumns) + QLatin1String("WHERE ID IN (?");
        std::vector<QVariant> keys;
        for (size_t i = 0; i < width; ++i) {
            if (i > 0) sql += QLatin1String(", ?");
            keys.emplace_back(qlonglong(missing[start + std::min(i, count - 1)]));
        }
        sql += QLatin1Char(')');
        const db::StatementRun run(m_db.statement(sql), keys);
        // Rows may come back in any order, so the key is taken from the row. The pass after the
        // lists uses emplace too, which leaves these entries as they are and adds only the ids
        // that had no row.
        while (run->next())
            m_products.emplace(std::uint32_t(run->int64(0)), commissionOf(*run));
    }
    // What no list found, the store does not have.
    for (const std::uint32_t id : missing)
        m_products.emplace(id, std::nullopt);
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
