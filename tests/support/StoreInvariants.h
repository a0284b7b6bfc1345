#pragma once
// What every store's rows must agree on, whoever posted them, computed from the stored rows with plain
// queries and none of the engine's code, outside current-account mode:
// - per product with stock control: the stock chain from zero, each live dated row's EstoqueAnt the sum of
//   the rows before it, EstoqueAtual the chain's end less the pending quantity;
// - per paying session (CaixaPag) and payment kind: the cash chain, each row's balance before the sum of the
//   movements before it, each movement the sum of the row's live payment lines net of change;
// - per customer: Debito the sum of its debt rows, ValorCred the credits kept less the credit spent;
// - per live, paid sale: the header total and tax on top equal its items'; the lines net of change equal
//   Pago - Troco; change and credit kept are exactly what was paid beyond the total; the items' Pago adds up
//   to what was received; its open amount equals its debt rows plus what debt payments paid of it.
#include <QStringList>

#include "platform/db/Database.h"

namespace qz::test {

// Every broken rule, one line each; empty when the store holds.
QStringList storeInvariantBreaks(qz::db::Database &db);

} // namespace qz::test
