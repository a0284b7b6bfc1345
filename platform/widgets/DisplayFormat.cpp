/*
 * Turns a field value into text in stages: parsePattern() splits a number pattern into literals,
 * decimal count and grouping, the value is written with "." and those decimals, and
 * qz::layOutDecimal gets that text with the comma and the grouping flag. text() chooses the branch
 * by field type and falls back on defaultPattern() for an empty pattern, while number() starts
 * from digits already written. Nothing is kept between calls.
 */
#include "platform/widgets/DisplayFormat.h"

#include "platform/core/DecimalText.h"

#include <cmath>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

namespace qz::widgets {

using qz::db::FieldType;

namespace {

bool isNumberChar(QChar c) {
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

struct NumberPattern {
    QString prefix, suffix;
    int decimals = -1;
    int optional = 0; // of them, the trailing "#" ones: shown only when not zero
    bool grouping = false;
};

// A pattern may hold a section for negative numbers after ";" ("0.####;-0.####"): the first one lays out
// the number, the second (when given) a negative one's absolute value.
NumberPattern parsePattern(const QString &full, bool negative = false) {
    const qsizetype semi = full.indexOf(u';');
    // An empty second section counts as none. For a negative value "0.00;(0.00)" gives "(0.00)",
    // hence prefix "(" and suffix ")"; "0.00;" still gives "0.00".
    const QString pattern =
        semi < 0 ? full : (negative && semi + 1 < full.size() ? full.mid(semi + 1) : full.left(semi));
    NumberPattern p;
    int first = -1, last = -1;
    // The body runs from the first number character to the last, so a literal must not hold '#',
    // '0', ',' or '.'. "R$ #,##0.00" splits into prefix "R$ " and body "#,##0.00".
    for (int i = 0; i < pattern.size(); ++i)
        if (isNumberChar(pattern[i])) {
            if (first < 0) first = i;
            last = i;
        }
    // Without a number character the defaults stay: decimals -1 and no literals.
    if (first < 0) return p;
    p.prefix = pattern.left(first);
    p.suffix = pattern.mid(last + 1);
    const QString body = pattern.mid(first, last - first + 1);
    const int dot = body.indexOf(u'.');
    p.grouping = body.left(dot < 0 ? body.size() : dot).contains(u',');
    p.decimals = dot < 0 ? 0 : int(body.size() - dot - 1);
    // Counts back from the end and stops at the first "0": "0.0###" has 4 decimals, 3 of them
    // optional.
    for (qsizetype i = body.size() - 1; dot >= 0 && i > dot && body[i] == u'#'; --i)
        ++p.optional;
    return p;
}

// The decimal text with the pattern's optional decimals left out where they are zeros.
QString cutOptional(QString t, const NumberPattern &p) {
    const qsizetype dot = t.indexOf(u'.');
    if (p.optional <= 0 || dot < 0) return t;
    // With "0.0###", "2.5000" keeps 1 + 1 + (4 - 3) = 3 characters and becomes "2.5". With
    // "0.####", "3.0000" is cut to "3." and then loses its point too.
    const qsizetype keep = dot + 1 + (p.decimals - p.optional);
    while (t.size() > keep && t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t;
}

bool hasNegativeSection(const QString &pattern) {
    const qsizetype semi = pattern.indexOf(u';');
    return semi >= 0 && semi + 1 < pattern.size();
}

QString doubleText(double v, int decimals) {
    if (decimals >= 0) return QString::number(v, 'f', decimals);
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 reads "0.3". Very large or small
    // values come out with an exponent, and those are written again with six fixed decimals.
    QString t = QString::number(v, 'g', 15);
    if (t.contains(u'e')) t = QString::number(v, 'f', 6);
    return t;
}

} // namespace

int DisplayFormat::patternDecimals(const QString &pattern) {
    return parsePattern(pattern).decimals;
}

QString DisplayFormat::number(const QString &decimalText, const QString &pattern) {
    const NumberPattern p = parsePattern(pattern);
    return p.prefix + qz::layOutDecimal(decimalText, u',', p.grouping) + p.suffix;
}

QString DisplayFormat::defaultPattern(FieldType type) {
    switch (type) {
    case FieldType::Money:
        return QStringLiteral("#,##0.00");
    case FieldType::Date:
        return QStringLiteral("dd/mm/yyyy");
    case FieldType::DateTime:
        return QStringLiteral("dd/mm/yyyy hh:nn:ss");
    case FieldType::Bool:
        return QStringLiteral("Sim;Não");
    default:
        return {};
    }
}

QString DisplayFormat::text(const QVariant &v, FieldType type, const QString &givenPattern) {
    if (!v.isValid() || v.isNull()) return {};
    const QString pattern = givenPattern.isEmpty() ? defaultPattern(type) : givenPattern;
    switch (type) {
    case FieldType::Money: {
        Currency c = Currency::fromRaw(v.toLongLong());
        // A negative section brings its own sign, so the number is negated first: -5 under
        // "0.00;-0.00" is the prefix "-" and "5,00". Without such a section the sign comes from
        // the number's text.
        const bool own = c.raw() < 0 && hasNegativeSection(pattern);
        if (own) c = Currency::fromRaw(-c.raw());
        const NumberPattern p = parsePattern(pattern, own);
        // At most four decimals are asked of Currency, even when the pattern has more.
        const QString t = p.decimals < 0 ? c.toString() : c.toString(std::min(p.decimals, 4));
        return p.prefix + qz::layOutDecimal(cutOptional(t, p), u',', p.grouping) + p.suffix;
    }
    case FieldType::Double:
    case FieldType::Number: {
        const bool own = v.toDouble() < 0 && hasNegativeSection(pattern);
        const NumberPattern p = parsePattern(pattern, own);
        const double d = own ? -v.toDouble() : v.toDouble();
        // At two decimals -0.004 becomes "-0.00"; nothing but zeros and the point follows the
        // sign, so the sign is dropped below.
        QString t = cutOptional(doubleText(d, p.decimals), p);
        // A value that rounds to nothing shows no sign.
        if (t.startsWith(u'-') && t.mid(1).remove(u'0').remove(u'.').isEmpty()) t.remove(0, 1);
        return p.prefix + qz::layOutDecimal(t, u',', p.grouping) + p.suffix;
    }
    case FieldType::Date:
    case FieldType::DateTime:
        return DateTime(v.toDouble()).format(pattern);
    case FieldType::Bool: {
        const QStringList words = pattern.split(u';');
        // value() gives an empty string past the end, so a pattern without ";" shows nothing for
        // false.
        return v.toBool() ? words.value(0) : words.value(1);
    }
    case FieldType::Blob:
        return {};
    default:
        if (isIntegerType(type)) {
            if (pattern.isEmpty()) return QString::number(v.toLongLong());
            const NumberPattern p = parsePattern(pattern);
            QString t = QString::number(v.toLongLong());
            // An integer has no fraction, so the pattern's decimals are filled with zeros: 7 under
            // "0.00" becomes "7.00" before layout.
            if (p.decimals > 0) t += u'.' + QString(p.decimals, u'0');
            return p.prefix + qz::layOutDecimal(t, u',', p.grouping) + p.suffix;
        }
        return v.toString();
    }
}

} // namespace qz::widgets
