#pragma once
// The commission columns of the products one posting names, read once per product: every item of a sale
// passes the existence check and the commission pass, most of them on a few products.
#include <cstdint>
#include <optional>
#include <unordered_map>

#include <QVariant>

#include "platform/core/Currency.h"
#include "platform/db/Database.h"

namespace qz::engine {

struct ProductCommission {
    Currency custoUnitario;
    std::optional<double> comissaoPerc; // empty: the product has none of its own
    bool comissaoLucro = false;
};

class PostingProducts {
public:
    explicit PostingProducts(db::Database &db) : m_db(db) {}
    // Null when the store has no such product.
    const ProductCommission *find(std::uint32_t id);

private:
    db::Database &m_db;
    std::unordered_map<std::uint32_t, std::optional<ProductCommission>> m_rows;
};

} // namespace qz::engine
