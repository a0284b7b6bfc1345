/*
 * Turns the amounts of one transaction into the finished total and payment lines of a receipt.
 * MontaTotPag adds lines in print order and takes the totals as given, computing only the
 * subtotal, the total paid and the sign of refunds. The helpers supply the label in the receipt's
 * language and the line's style. The remaining functions are independent rules for document type,
 * percentage text and language.
 */
#include "printing/TotPagRecibo.h"

#include "objects/qzLang.h"
#include "objects/qzTaxDescr.h"

namespace {

constexpr int TipoDevolucao = 18;
constexpr int TipoPgDebito = 8;
constexpr qz::Currency LimiteTax = qz::Currency::fromRaw(90);    // 0.009
constexpr qz::Currency LimiteFrete = qz::Currency::fromRaw(900); // 0.09

// English doubles as the result for a value outside the enum.
QString textoLingua(TLinguaRecibo l, const char *pt, const char *es, const char *en) {
    switch (l) {
    case TLinguaRecibo::PT:
        return QString::fromUtf8(pt);
    case TLinguaRecibo::ES:
        return QString::fromUtf8(es);
    case TLinguaRecibo::EN:
        break;
    }
    return QString::fromUtf8(en);
}

// Value bold, or both bold; black unless a colour is given.
TLinhaTotPag linhaTotPag(const QString &descr, qz::Currency valor, bool ambosBold,
                         int cor = CorTotPag::Preto) {
    // The amount is bold in every line; the flag decides only about the description, and one
    // colour serves both.
    return {descr, valor, cor, ambosBold, cor, true};
}

// Looks for a tax that is charged on top of the prices and exceeds the limit; taxes already
// included do not count.
bool temTaxAdicionada(const TqzTaxDescr &tax) {
    for (int i = 0; i < tax.Count(); ++i)
        if (!tax.Itens(i)->TaxIncluido && tax.Itens(i)->ValorTax() > LimiteTax) return true;
    return false;
}

} // namespace

std::vector<TLinhaTotPag> MontaTotPag(const TTotaisTran &t, const TqzTaxDescr &aTax,
                                      const std::vector<TPagRecibo> &aPagamentos, bool aImprimeMeioPagto,
                                      const QString &aPrefixoMeioPagto, TLinguaRecibo l) {
    const qz::Currency zero;
    std::vector<TLinhaTotPag> res;
    // The items total appears only when a discount, freight or an added tax can make it differ
    // from the total to pay. With a total of 100 and a discount of 10 the lines are 100, 10 and a
    // subtotal of 90.
    if (t.Desconto > zero || t.Frete > zero || temTaxAdicionada(aTax)) {
        res.push_back(linhaTotPag(textoLingua(l, "Total Produtos", "Total de Artículos", "Items Total"),
                                  t.Total, false));
        if (t.Desconto > zero) {
            res.push_back(
                linhaTotPag(textoLingua(l, "Desconto", "Descuento", "Discount"), t.Desconto, false));
            res.push_back(linhaTotPag(QStringLiteral("Subtotal"), t.Total - t.Desconto, false));
        }
    }
    if (t.Tipo == TipoDevolucao) {
        res.push_back(linhaTotPag(textoLingua(l, "Total devolvido", "Total devuelto", "Total refunded"),
                                  t.Total, true));
        // The credited line repeats the refunded amount, and only when OpDevValor is 0.
        if (t.OpDevValor == 0)
            res.push_back(linhaTotPag(
                textoLingua(l, "Creditado em conta", "Acreditado en la cuenta", "Credited on account"),
                t.Total, true));
    } else {
        for (int i = 0; i < aTax.Count(); ++i) {
            const TqzTaxDescrItem &it = *aTax.Itens(i);
            if (it.ComboPai) continue;
            // An exempt transaction still lists its taxes by name, each with a zero amount.
            res.push_back(linhaTotPag(it.TaxNome, t.tax_isento ? zero : it.ValorTax(), false));
        }
        if (t.Frete > LimiteFrete)
            res.push_back(linhaTotPag(QStringLiteral("Taxa Entr./Frete"), t.Frete, true));
        res.push_back(linhaTotPag(textoLingua(l, "Total a Pagar", "Total", "Total"), t.TotalFinal, true));
    }
    // A pending payment ends the list here, so no payment, change or balance line follows.
    if (t.PagPend) return res;

    // Counts the payments even when their lines are not printed, because the total paid below
    // depends on it.
    int contadas = 0;
    for (const TPagRecibo &p : aPagamentos) {
        ++contadas;
        // Return payments change sign, so a stored -50 prints as 50.
        if (aImprimeMeioPagto)
            res.push_back(linhaTotPag(aPrefixoMeioPagto + p.Especie,
                                      t.Tipo == TipoDevolucao ? -p.Valor : p.Valor, false));
    }
    // Credits used count as one more payment, and their line appears even when the payment lines
    // are switched off.
    if (t.CreditoUsado > zero) {
        ++contadas;
        res.push_back(linhaTotPag(aPrefixoMeioPagto + textoLingua(l, "Créditos", "Créditos", "Credits"),
                                  t.CreditoUsado, false));
    }
    // A single printed payment already shows what was paid, so the total would only repeat it. It
    // appears from two payments on, or whenever the payment lines are switched off.
    if (contadas > 1 || !aImprimeMeioPagto)
        res.push_back(linhaTotPag(textoLingua(l, "Total Pago", "Total Pagado", "Total paid"),
                                  t.Pago + t.CreditoUsado, true));
    if (t.Troco > zero)
        res.push_back(
            linhaTotPag(textoLingua(l, "Troco", "Vuelto", "Change"), t.Troco, false, CorTotPag::Verde));
    if (t.Credito > zero)
        res.push_back(linhaTotPag(textoLingua(l, "Creditado", "Acreditado", "Credited"), t.Credito, false,
                                  CorTotPag::Verde));
    if (t.Debito > zero)
        res.push_back(linhaTotPag(textoLingua(l, "Valor Debitado", "Valor Debitado", "Balance Due"), t.Debito,
                                  false, CorTotPag::Vermelho));
    return res;
}

std::uint8_t TipoDocTran(int aTipo, bool aPagPend) {
    // A debt payment stays type 3 even when its payment is pending.
    if (aTipo == TipoPgDebito) return 3;
    return aPagPend ? 6 : 0;
}

QString TaxPercStr(double aPerc) {
    // Two fixed decimals guarantee a point, which stops the removal of zeros: "10.00" becomes
    // "10." and then "10%", not "1%".
    QString s = QString::number(aPerc, 'f', 2);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s + u'%';
}

TLinguaRecibo LinguaRecibo() {
    // Any language other than Portuguese or Spanish gets the English labels.
    if (EhLinguaPT()) return TLinguaRecibo::PT;
    return EhLinguaES() ? TLinguaRecibo::ES : TLinguaRecibo::EN;
}
