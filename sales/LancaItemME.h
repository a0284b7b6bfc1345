#pragma once
// A line launched by the item-entry panel, as every editor of items fills it (the transaction editor and the
// quote editor): product, quantity, kit flags, tax rule, and the prices for the types that keep them. A kit
// line records its UID as the current kit; its components take it as their parent.
#include "platform/core/Guid.h"
#include "sales/qzaPanVendaProdBase.h"

class TqzItemMovEst;
class TqzMovEst;
namespace qz::db {
class Table;
}

// aTaxIsento: the totals panel's box is off; aSAT: a SAT fiscal device prices the kit components.
TqzItemMovEst &LancaItemME(TqzMovEst &aME, const TParamProdAdd &p, bool aTaxIsento, bool aSAT,
                           qz::Guid &aUID_ComboPai);

// The line's description (the product code in front when asked), fraction and may-change-price flags from its
// product row (aProduto on index IID); a line whose product is gone keeps its own.
void DescricaoDoProduto(qz::db::Table &aProduto, TqzItemMovEst &aItem, bool aMostrarCodigo);

// A discount given as a percentage stays that percentage of the items as they are now; the caller spreads it.
void DescontoSegueItens(TqzMovEst &aME);
