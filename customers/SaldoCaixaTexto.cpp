/*
 * Converts cash balances to text and back using the program's current format settings.
 */
#include "customers/SaldoCaixaTexto.h"

#include "objects/FormatSettings.h"
#include "sales/ValorDigitado.h"

QString SaldoCaixaTexto(qz::Currency aValor) {
    QString s = aValor.toString(qz::programFormat().currencyDecimals);
    return s.replace(u'.', qz::programFormat().decimalSeparator);
}

std::optional<qz::Currency> SaldoCaixaDigitado(const QString &aTexto) {
    QString t = aTexto;
    // Removed before trimming, because a symbol typed in front leaves a space behind: with "R$",
    // "R$ 10,00" becomes " 10,00" and then "10,00".
    if (!qz::programFormat().currencySymbol.isEmpty()) t.remove(qz::programFormat().currencySymbol);
    return LeValorDigitadoEstrito(t.trimmed());
}
