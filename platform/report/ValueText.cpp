/*
 * Turns a value into display text by the first rule that fits: null gives an empty text, money and
 * formatted numbers go through qz::layOutDecimal, dates with a format string through their own
 * format, and what remains is decided by type. parseFormat reduces a numeric format to a count of
 * decimals and grouping on or off.
 */
#include "platform/report/ValueText.h"

#include <QRegularExpression>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/DecimalText.h"

namespace qz::report {

namespace {

struct NumericFormat {
    int decimals = 2;
    bool grouping = true;
};

// "%0.3n" gives 3 decimals with grouping, "%1.2f" gives 2 without, "%.6f" stops at 4. A text that
// does not match keeps the defaults of NumericFormat.
NumericFormat parseFormat(const QString &f) {
    static const QRegularExpression re(QStringLiteral("^%-?\\d*(?:\\.(\\d+))?([mnfdgMNFDG])$"));
    NumericFormat n;
    const QRegularExpressionMatch m = re.match(f.trimmed());
    if (!m.hasMatch()) return n;
    if (m.capturedLength(1)) n.decimals = std::min(m.captured(1).toInt(), 4);
    const QChar kind = m.captured(2).at(0).toLower();
    n.grouping = kind == u'm' || kind == u'n';
    if (kind == u'd') n.decimals = 0;
    return n;
}

} // namespace

QString ValueText::money(Currency value, const DisplayFormat &format) {
    if (!format.numeric) return qz::layOutDecimal(value.toString(), format.decimalSeparator, false);
    const NumericFormat n = parseFormat(format.formatString);
    return qz::layOutDecimal(value.toString(n.decimals), format.decimalSeparator, n.grouping);
}

QString ValueText::text(const qz::db::Field &field, const DisplayFormat &format) {
    using T = qz::db::FieldType;
    if (field.isNull()) return {};
    const T type = field.type();
    // Comes before the numeric branch, so that money never passes through asDouble.
    if (type == T::Money) return money(field.asCurrency(), format);
    if (format.numeric && (type == T::Double || qz::db::isIntegerType(type))) {
        const NumericFormat n = parseFormat(format.formatString);
        // Whole numbers get their zeros as text, 7 becoming "7.00", so large ones are not rounded
        // by a double.
        QString plain;
        if (type == T::Double) // a quantity or a percentage: the column's own float
            plain = QString::number(field.asDouble(), 'f', n.decimals);
        else
            plain = QString::number(field.asInt64()) +
                    (n.decimals ? u'.' + QString(n.decimals, u'0') : QString());
        return qz::layOutDecimal(plain, format.decimalSeparator, n.grouping);
    }
    if ((type == T::DateTime || type == T::Date) && !format.formatString.isEmpty())
        return field.asDateTime().format(format.formatString);
    switch (type) {
    case T::Double:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
        return qz::layOutDecimal(QString::number(field.asDouble(), 'g', 15), format.decimalSeparator, false);
    case T::Bool:
        return field.asBool() ? QStringLiteral("True") : QStringLiteral("False");
    case T::Blob:
        return {};
    default:
        break;
    }
    return field.asString();
}

} // namespace qz::report
