#pragma once
// A store ready for sales through the real store server, written before the server starts: the schema and
// seed rows as the server writes them, a card payment kind beside the seeded cash one, products with a
// starting stock and an open cash session. Also the sale request a terminal sends, and independent reads of
// what a stream of sales left in the database. Shared by the posting tests and the posting benchmark (no test
// framework here).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "objects/qzMovEst.h"
#include "objects/qzNXServRemoto.h"
#include "platform/core/Currency.h"
#include "platform/db/Database.h"

namespace qz::test {

// The payment kinds a sale may use: 1 "Dinheiro" (seeded) and 2 "Cartão" (card, 30 days, 2 % fee).
constexpr int EspecieDinheiro = 1;
constexpr int EspecieCartao = 2;

struct StoreSetup {
    std::vector<std::int64_t> produtos; // their IDs, in order
    std::int64_t caixa = 0;             // the open cash session
};

// Schema, seed rows, kinds, `products` products with `stock` units each, and the open session.
StoreSetup prepareStore(db::Database &db, int products, double stock);

struct SaleLine {
    std::int64_t produto;
    double quant;
    Currency unitario;
};
struct SalePayment {
    int especie;
    Currency valor;
};

// A new sale as the terminal sends it, with a UID made here so that a resend carries the same one.
std::unique_ptr<TqzMovEst> makeSale(const std::vector<SaleLine> &itens,
                                    const std::vector<SalePayment> &pagamentos);

// Points the proxy at the server's loopback port and logs in as "admin" (no password); the login's result.
int entraComoAdmin(TqzNXServRemoto &proxy, quint16 port);

// What the database holds, read with plain queries.
double estoqueAtual(db::Database &db, std::int64_t produto);
// Per payment kind, the sum of the live payment lines of the session (Valor - Troco).
std::map<int, Currency> somaLinhasPorEspecie(db::Database &db, std::int64_t caixa);
// "1=12.5000 2=30.0000", for failure messages.
std::string texto(const std::map<int, Currency> &porEspecie);
// Walks the session's value-moving rows in (DataHora, ID) order and checks that each row's balance before,
// per kind, is the running sum of the earlier rows' lines and its movement the sum of its own lines. Returns
// the first mismatch as text (empty when the chain holds) and the final balance per kind.
QString verificaCadeiaCaixa(db::Database &db, std::int64_t caixa, std::map<int, Currency> *saldoFinal);
// Checks that every product's stock rows chain (EstoqueAnt = the previous live row's balance, in
// (DataHora, ID) order) and end at the product's EstoqueAtual; the first mismatch as text, else empty.
QString verificaCadeiaEstoque(db::Database &db, std::int64_t produto);

} // namespace qz::test
