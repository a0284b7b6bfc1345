#pragma once
// A new product as every screen that creates one writes it: its UID, its code (typed, or the store's next
// automatic number padded to the automatic code length), the numeric value of its codes, no stock of its
// own, and its cost through a cost adjustment, so that the cost history holds it. Every writer of a product
// row keeps the numeric values of its codes with numerosDosCodigos.
#include <cstdint>

#include <QString>

#include "platform/core/Currency.h"

class TDados;
namespace qz::db {
class Database;
class Dataset;
} // namespace qz::db

namespace qz::products {

struct NovoProduto {
    QString Codigo; // ignored when CodigoAuto
    bool CodigoAuto = false;
    QString Descricao;
    Currency Preco;
    Currency Custo;
    bool CadastroRapido = false;
};

// Whether an active or inactive product already holds the code (trimmed, exact).
bool codigoEmUso(TDados &aDados, const QString &codigo);
// The rule of the store's fiscal documents that the code breaks (SAT: digits only), as its message; empty
// when none.
QString erroCodigoLoja(TDados &aDados, const QString &codigo);

// CodigoNum and Codigo2Num from the row's Codigo and Codigo2 (the row in edit or insert state).
void numerosDosCodigos(db::Dataset &aRow);
// A row of Produto in insert state, its own columns already set, completed as every new product starts: a
// UID when it has none, the next automatic code when asked, no stock, active, and the numbers of its codes.
// Inside a transaction that locks Produto, so that two terminals never take the same automatic number.
void completaNovo(db::Database &aDb, db::Dataset &aRow, bool aCodigoAuto);

// Posts the cost adjustment through the store server, which gives the row its new cost in the same
// transaction; throws when the store server refuses it, and the row keeps its old cost.
void gravaCusto(TDados &aDados, std::uint32_t aProduto, Currency aCusto);

// Writes the product in a transaction of its own, then posts its cost; answers its ID. A code rule broken
// or a database failure throws and writes nothing.
std::int64_t criaProduto(TDados &aDados, const NovoProduto &p);

} // namespace qz::products
