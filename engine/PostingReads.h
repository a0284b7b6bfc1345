#pragma once
// Rows that one posting reads for each of its items or payment lines, read once per key: the commission
// columns of the products (every item passes the existence check and the commission pass, most of them on
// a few products) and the terms of the payment kinds (checked, then used for each receivable).
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Currency.h"
#include "platform/db/Database.h"

namespace qz::engine {

struct ProductCommission {
    Currency custoUnitario;
    std::optional<double> comissaoPerc; // empty: the product has none of its own
    bool comissaoLucro = false;
};

struct KindTerms {
    int diasRec = 0;
    Currency taxaDesc;
};

class PostingReads {
public:
    explicit PostingReads(db::Database &db) : m_db(db) {}
    // Null when the store has no such product or kind.
    const ProductCommission *product(std::uint32_t id);
    // The products of a posting's items read ahead, many to a statement, for product() to answer (on a
    // database server: SQLite reads each when asked).
    void readProducts(const std::vector<std::uint32_t> &ids);
    const KindTerms *kind(std::uint32_t id);
    // Before the posting writes products.
    void forgetProducts() { m_products.clear(); }

private:
    db::Database &m_db;
    std::unordered_map<std::uint32_t, std::optional<ProductCommission>> m_products;
    std::unordered_map<std::uint32_t, std::optional<KindTerms>> m_kinds;
};

} // namespace qz::engine
