/*
 * Reads typed amounts in one pass over the characters, building a plain text with a dot as decimal
 * point that Currency then parses. The strict readers report an unreadable text as nothing; the
 * lenient ones turn it into 0.
 */
#include "sales/ValorDigitado.h"

#include "objects/FormatSettings.h"

std::optional<qz::Currency> LeValorDigitadoEstrito(const QString &aTexto, QChar aDecimal, QChar aMilhar) {
    QString s;
    bool decimal = false;
    qsizetype grupo = -1; // digits since the last thousands separator; -1 before the first
    // With comma as decimal and dot as thousands separator, "1.234,56" builds "1234.56". A
    // character matching no branch is skipped, so "R$12" reads as 12.
    for (QChar c : aTexto) {
        if (c.isDigit() && c.unicode() < 128) {
            s += c;
            if (grupo >= 0 && !decimal) ++grupo;
        } else if (c == aDecimal) {
            // A group still open must be complete when the decimal separator arrives: "1.23,4"
            // stops here with grupo at 2.
            if (decimal || (grupo >= 0 && grupo != 3)) return std::nullopt;
            decimal = true;
            s += QLatin1Char('.');
        } else if (!aMilhar.isNull() && c == aMilhar) {
            // Thousands only in the whole part, after one to three digits, and then in groups of three.
            if (decimal || s.isEmpty() || (grupo >= 0 && grupo != 3) || (grupo < 0 && s.size() > 3))
                return std::nullopt;
            grupo = 0;
        } else if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            // A separator of another format: which one was meant cannot be told.
            return std::nullopt;
        }
    }
    // The same check for a text that ends inside a group, such as "1.23" with dot as thousands
    // separator.
    if (grupo >= 0 && !decimal && grupo != 3) return std::nullopt;
    // A text with no digits counts as empty and gives 0, not a refusal.
    if (s.isEmpty() || s == QLatin1String(".")) return qz::Currency();
    // Completes what people leave out: ",5" becomes "0.5" and, below, "5," becomes "5".
    if (s.startsWith(QLatin1Char('.'))) s.prepend(QLatin1Char('0'));
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return qz::Currency::tryFromString(s);
}

std::optional<qz::Currency> LeValorDigitadoEstrito(const QString &aTexto) {
    const qz::FormatSettings f = qz::programFormat();
    return LeValorDigitadoEstrito(aTexto, f.decimalSeparator, f.thousandSeparator);
}

qz::Currency LeValorDigitado(const QString &aTexto, QChar aDecimal, QChar aMilhar) {
    return LeValorDigitadoEstrito(aTexto, aDecimal, aMilhar).value_or(qz::Currency());
}

qz::Currency LeValorDigitado(const QString &aTexto) {
    return LeValorDigitadoEstrito(aTexto).value_or(qz::Currency());
}

QString MsgValorIlegivel(const QString &aTexto) {
    const qz::FormatSettings f = qz::programFormat();
    const QString exemplo = f.thousandSeparator.isNull()
                                ? QStringLiteral("1234") + f.decimalSeparator + QStringLiteral("56")
                                : QStringLiteral("1") + f.thousandSeparator + QStringLiteral("234") +
                                      f.decimalSeparator + QStringLiteral("56");
    // Both texts go in one arg call, so a "%2" typed by the user is not taken for the example's
    // place.
    return QStringLiteral("Valor inválido: \"%1\". Digite o valor como em %2.").arg(aTexto, exemplo);
}
