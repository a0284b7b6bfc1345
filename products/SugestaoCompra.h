#pragma once
// The purchase suggestion: per product sold in the last 60 days, what it sold in five day windows, its stock
// and limits, and how much to buy to reach the minimum and the maximum. The windows are half-open, so a sale
// exactly on a bound counts once.
#include <cstdint>
#include <vector>

#include <QString>

#include "platform/core/DateTime.h"

namespace qz::db {
class Database;
}

class TSugestaoCompra {
public:
    struct Linha {
        std::uint32_t codigo = 0; // the product ID
        QString Codebar, produto, Ref;
        double venda10 = 0, venda15 = 0, venda30 = 0, venda45 = 0, venda60 = 0, Total = 0;
        double estoqueAtual = 0, estoqueMin = 0, estoqueMax = 0, CompraMin = 0, CompraMax = 0;
    };
    // Every active product (aFornecedor 0) or one supplier's, ordered by product ID, as of aHoje.
    static std::vector<Linha> Calcula(qz::db::Database &db, qz::DateTime aHoje,
                                      std::uint32_t aFornecedor = 0);
    // limit − stock when the stock is at or below the limit and the limit is above 0, else 0.
    static double Sugestao(double aEstoque, double aLimite);
};
