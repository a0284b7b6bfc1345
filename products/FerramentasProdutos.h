#pragma once
// The product list's bulk tools over the products it shows: the percentage price change and its revert,
// the stock rebuild from each product's history and the zeroing of every product's stock. The list hands
// over its table as it stands (index, range, filter); each tool walks it from the first row.
#include <cstdint>
#include <vector>

#include "platform/core/Currency.h"

class QWidget;
class TDados;
namespace qz::db {
class Database;
class Table;
} // namespace qz::db

class TFerramentasProdutos {
public:
    // The IDs of the rows the list shows, in its order.
    static std::vector<std::uint32_t> IdsListados(qz::db::Table &Tab);

    // Price × (100 + aPerc) / 100, cut after aDecimais, for each listed product that follows no automatic
    // price and is not a kit (a kit's price is its items' sum); the old price goes to Preco_Alt. One
    // transaction: a failure changes no price. The number of products changed.
    static int ReajustaPreco(qz::db::Database &db, const std::vector<std::uint32_t> &ids, qz::Currency aPerc,
                             int aDecimais, QWidget *dono = nullptr);
    // Preco_Alt back into Preco (and Preco_Alt to 0) where one is kept; one transaction; the count.
    static int EstornaPreco(qz::db::Database &db, const std::vector<std::uint32_t> &ids,
                            QWidget *dono = nullptr);
    // Each product's running balance rebuilt from the start of its history, one locked transaction per
    // product as a posting takes, behind a panel that holds back user input.
    static void ReprocessaSaldos(TDados &dados, const std::vector<std::uint32_t> &ids,
                                 QWidget *dono = nullptr);

    // The four commands as the menu runs them: the questions, the rights, the run, the message, the table
    // refreshed. Errors reach the caller.
    static void cmReajustarPreco(TDados &dados, qz::db::Table &Tab, QWidget *dono = nullptr);
    static void cmEstornarPreco(TDados &dados, qz::db::Table &Tab, QWidget *dono = nullptr);
    static void cmReprocessarEstoque(TDados &dados, qz::db::Table &Tab, QWidget *dono = nullptr);
    static void cmZerarEstoque(TDados &dados, qz::db::Table &Tab, QWidget *dono = nullptr);
};
