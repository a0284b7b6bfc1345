/*
 * Prices one line; the SAT rule is tested first, then the supplier return, then the scale label.
 */
#include "sales/TotalLinha.h"

#include "objects/TipoTran.h"
#include "objects/qzConfig.h"

using qz::Currency;
using qz::Decimal;
using qz::Rounding;

Currency TotalLinha(int aTipoTran, bool aSAT, double aQuant, Currency aUnitario,
                    std::optional<Currency> aValorEtiqueta) {
    // A quantity is a stored double; its shortest decimal text is the quantity the cashier typed.
    const Decimal quant = Decimal::fromDouble(aQuant);
    if (aSAT) {
        const Currency bruto = aValorEtiqueta ? aValorEtiqueta->rounded(2, Rounding::HalfEven)
                                              : aUnitario.times(quant, Rounding::HalfEven, 2);
        return TruncaDecimais(-1, bruto);
    }
    // Tested before the label, so a label's price is not used on a supplier return.
    if (aTipoTran == ttDevFornecedor) return aUnitario.times(quant, Rounding::HalfEven, 4);
    if (aValorEtiqueta) return TruncaDecimais(-1, *aValorEtiqueta);
    // 1.9999 × 0.333 = 0.6659667 is cut to 0.6659 here, where a supplier return rounds to 0.6660.
    return TruncaDecimais(-1, aUnitario.times(quant, Rounding::Cut, 4));
}
