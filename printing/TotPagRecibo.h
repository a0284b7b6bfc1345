#pragma once
// The totals and payment lines of a receipt (data set dbTotPag), in their fixed order, from the transaction's
// amounts, its tax summary and its payment rows; and the small rules the receipt's item lines share.
#include <cstdint>
#include <vector>

#include <QString>

#include "platform/core/Currency.h"

class TqzTaxDescr;

// The colours of the lines (Windows colour values, as the templates read them).
namespace CorTotPag {
inline constexpr int Preto = 0;
inline constexpr int Verde = 32768;
inline constexpr int Vermelho = 255;
} // namespace CorTotPag

enum class TLinguaRecibo { PT, ES, EN };

// The amounts of the transaction the lines are built from (fields of Tran).
struct TTotaisTran {
    int Tipo = 0;
    bool PagPend = false;
    int OpDevValor = 0;
    bool tax_isento = false;
    qz::Currency Total;
    qz::Currency Desconto;
    qz::Currency Frete;
    qz::Currency TotalFinal;
    qz::Currency Pago;
    qz::Currency CreditoUsado;
    qz::Currency Troco;
    qz::Currency Credito;
    qz::Currency Debito;
};

// One payment row of the transaction: the payment kind's name and the amount.
struct TPagRecibo {
    QString Especie;
    qz::Currency Valor;
};

struct TLinhaTotPag {
    QString Descr;
    qz::Currency Valor;
    int DescrCor = CorTotPag::Preto;
    bool DescrBold = false;
    int ValorCor = CorTotPag::Preto;
    bool ValorBold = false;
    bool operator==(const TLinhaTotPag &) const = default;
};

// The lines, in order: items total, discount and subtotal; for a return the refunded and credited totals;
// otherwise the taxes (no kit-parent lines), freight above 0.09 and the total to pay; then, unless the
// payment is pending, the payment lines (when aImprimeMeioPagto), credits used, total paid, change, credit
// and balance due.
std::vector<TLinhaTotPag> MontaTotPag(const TTotaisTran &aTran, const TqzTaxDescr &aTax,
                                      const std::vector<TPagRecibo> &aPagamentos, bool aImprimeMeioPagto,
                                      const QString &aPrefixoMeioPagto, TLinguaRecibo aLingua);

// The print document type of a transaction: 3 for a debt payment (type 8), 6 for a pending order, else 0.
std::uint8_t TipoDocTran(int aTipo, bool aPagPend);

// A summed tax percentage as the item lines show it: two decimals with a point, trailing zeros and point
// removed, then "%" (12.5%, 18%).
QString TaxPercStr(double aPerc);

// The interface language of the receipt labels.
TLinguaRecibo LinguaRecibo();
