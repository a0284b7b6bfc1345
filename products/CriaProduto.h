#pragma once
// A new product as every screen that creates one writes it: its UID, its code (typed, or the store's next
// automatic number padded to the automatic code length), the numeric value of its code, and its cost, in the
// row and through a cost adjustment, so that the cost history holds it.
#include <cstdint>

#include <QString>

#include "platform/core/Currency.h"

class TDados;

namespace qz::products {

struct NovoProduto {
    QString Codigo; // ignored when CodigoAuto
    bool CodigoAuto = false;
    QString Descricao;
    Currency Preco;
    Currency Custo;
    bool CadastroRapido = false;
};

// The numeric value of a code made only of digits that fits the column; 0 for any other.
std::uint32_t numeroDoCodigo(const QString &codigo);
// Whether an active or inactive product already holds the code (trimmed, exact).
bool codigoEmUso(TDados &aDados, const QString &codigo);
// Writes the product and answers its ID; a database failure throws.
std::int64_t criaProduto(TDados &aDados, const NovoProduto &p);

} // namespace qz::products
