#pragma once
// The columns the engine keeps from the other columns of their own row, and the open amounts that the
// calculated fields show: one definition each, applied on every post through the engine's cursors.
//
// Tran:   TotLiq = Total - Desconto; TotalFinal = TotLiq + Frete + OutDesp + tax_incluir;
//         MovValor = the type records a payment split and the row is not pending;
//         FechamentoCX = a cash-closing row (type 39); VenDev = a sale or a return (4, 18);
//         Vq and Cancelado = false when unset;
//         ValorCC = the row's effect on the customer's account (above 0 the store owes the customer), 0 for a
//         cancelled or pending row: Credito - CreditoUsado, plus Pago for a debt payment, account credit or
//         account correction (8, 34, 37), less the open amount of a sale (4), plus Total for a return kept as
//         credit (18 with OpDevValor 0); SaldoCC = SaldoAntCC + ValorCC.
// MovEst: Desconto = DescItem + DescRat; TotLiq = Total - Desconto; TotalFinal = TotLiq + tax_incluir;
//         Pend = not cancelled and without a date (its transaction's payment is pending); AjustaCusto = its
//         type updates the product's cost and the item is not marked NaoAtualizaCusto; VenDev = a sale's or a
//         return's item; for a sale's item CustoT = CustoU x Quant and Lucro = TotLiq - CustoT.
// ITran:  for a stock line of an item transaction (TipoItem 1, not a debt payment): Desconto = DescItem +
//         DescRat and TotLiq = Total - Desconto. Debt-payment lines carry their own Desconto.
#include <cstdint>

#include "platform/core/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/Table.h"

// Types whose rows and lines never leave an open amount: purchases, adjustments, debt payments, returns,
// transfers, fiscal-only and shipping types.
bool TipoSemDebito(std::uint8_t Tipo);

qz::Currency TotalFinalTran(qz::db::Dataset &Tran);
// TotalFinal - Pago - CreditoUsado, never below 0; 0 for a cancelled or pending row or a type without debt.
qz::Currency ValorAbertoTran(qz::db::Dataset &Tran);
// Total - Desconto - Pago of a line (it may be negative); 0 for a cancelled or pending line or a type without
// debt.
qz::Currency ValorAbertoITran(qz::db::Dataset &ITran);
qz::Currency ValorCCTran(qz::db::Dataset &Tran);
qz::Currency CustoTMovEst(qz::db::Dataset &MovEst);

// Write the derived columns into the row being posted.
void DerivaTran(qz::db::Dataset &Tran);
void DerivaMovEst(qz::db::Dataset &MovEst);
void DerivaITran(qz::db::Dataset &ITran);

// Makes the cursor's BeforePost keep the derived columns of its table (Tran, MovEst or ITran; other tables
// keep only `depois`), then run `depois`. The derived columns ride on the table's hook, so a cursor whose
// hooks are switched off writes them no more: switch handlers off in the handler, not with a HookGuard.
void InstalaDerivados(qz::db::Table &Tab, qz::db::Table::Hook depois = {});
