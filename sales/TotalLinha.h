#pragma once
// The total of one transaction line, the same rule wherever a line is priced: at launch, in the item edit,
// when a kit is rescaled and on quote lines, so that a line edited to the same quantity keeps its total.
#include <optional>

#include "platform/core/Currency.h"

// aTipoTran: the transaction type; aSAT: a SAT fiscal device is in use; aValorEtiqueta: the price a scale
// label carried, when it carried one (it then stands for quantity × unit price).
// Under SAT the amount is rounded to 2 decimals (half to even) and then cut to the currency decimals; a
// return to supplier (type 19) keeps the four stored decimals; any other line is cut to the currency
// decimals.
qz::Currency TotalLinha(int aTipoTran, bool aSAT, double aQuant, qz::Currency aUnitario,
                        std::optional<qz::Currency> aValorEtiqueta = std::nullopt);
