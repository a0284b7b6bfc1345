#include "sales/ValorDigitado.h"

#include "objects/FormatSettings.h"

qz::Currency LeValorDigitado(const QString &aTexto, QChar aDecimal, QChar aMilhar) {
    QString s;
    for (QChar c : aTexto) {
        if (c == aMilhar) continue;
        if (c.isDigit() && c.unicode() < 128)
            s += c;
        else if (c == aDecimal)
            s += QLatin1Char('.');
        else if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            s += c;
    }
    if (s.count(QLatin1Char('.')) + s.count(QLatin1Char(',')) > 1) return {};
    return qz::Currency::tryFromString(s).value_or(qz::Currency());
}

qz::Currency LeValorDigitado(const QString &aTexto) {
    const qz::FormatSettings f = qz::programFormat();
    return LeValorDigitado(aTexto, f.decimalSeparator, f.thousandSeparator);
}
