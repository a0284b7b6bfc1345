/*
 * Holds numbers as a sign, an integer mantissa and a power of ten, and reads, adds, rounds,
 * compares and prints them in that form. Each value has one representation: the mantissa carries
 * no trailing zeros and zero has the default fields, which is what lets equality compare field by
 * field. Scaled mantissas are worked out in 128 bits and then brought back to that form. A result
 * that needs a mantissa above MaxMantissa throws CurrencyError instead of dropping digits.
 */
#include "platform/core/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/DecimalMath.h"

namespace qz {

namespace {

using detail::U128;

[[noreturn]] void failTooManyDigits() {
    throw CurrencyError("Número decimal com dígitos demais");
}

[[noreturn]] void failText(const QString &text) {
    throw CurrencyError(QStringLiteral("\"%1\" não é um número decimal válido").arg(text).toStdString());
}

// Drops trailing zeros; nullopt when the mantissa still needs more than 19 digits.
std::optional<Decimal> normalized(bool negative, U128 mantissa, int exponent) {
    // Zero takes the default fields whatever the sign and exponent, so "-0.00" equals 0. The loop
    // below would also never end on it, as 0 % 10 stays 0.
    if (mantissa == 0) return Decimal();
    while (mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    if (mantissa > Decimal::MaxMantissa) return std::nullopt;
    return Decimal::of(negative, static_cast<std::uint64_t>(mantissa), exponent);
}

// Malformed text gives nullopt while too many digits throws, so fromString can report the two
// differently. "-19,90" collects mantissa 1990 and exponent -2, which normalized turns into 199
// and -1.
std::optional<Decimal> parseDecimalText(const QString &text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    // 2^120 leaves room for one more step: a mantissa at the limit times 10 plus a digit is still
    // far below 2^128, so the check after the multiplication sees a value that has not wrapped.
    constexpr U128 limit = U128(1) << 120;
    U128 mantissa = 0;
    int exponent = 0;
    int digits = 0;
    bool fraction = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // Only the first mark counts as the decimal point. A second one falls to the digit test
        // and fails, so "1.234,5" is refused, not read as grouped thousands.
        if ((c == u'.' || c == u',') && !fraction) {
            fraction = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        ++digits;
        mantissa = mantissa * 10 + static_cast<unsigned>(c.unicode() - u'0');
        if (mantissa > limit) failTooManyDigits();
        if (fraction) --exponent;
    }
    // Empty text, a lone sign or a lone point has no digits; ".5" and "5." pass.
    if (digits == 0) return std::nullopt;
    const auto d = normalized(negative, mantissa, exponent);
    if (!d) failTooManyDigits();
    return d;
}

} // namespace

Decimal Decimal::of(bool negative, std::uint64_t mantissa, int exponent) {
    if (mantissa == 0) return Decimal();
    while (mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    if (mantissa > MaxMantissa) failTooManyDigits();
    Decimal d;
    d.m_negative = negative;
    d.m_mantissa = mantissa;
    d.m_exponent = exponent;
    return d;
}

Decimal Decimal::fromInt(std::int64_t value) {
    const auto u = static_cast<std::uint64_t>(value);
    // Negating as unsigned gives the magnitude even of the smallest int64, whose positive
    // counterpart, 2^63, does not fit the signed type.
    const auto d = normalized(value < 0, value < 0 ? U128(std::uint64_t(0) - u) : U128(u), 0);
    if (!d) failTooManyDigits();
    return *d;
}

Decimal Decimal::fromString(const QString &text) {
    const auto d = parseDecimalText(text);
    if (!d) failText(text);
    return *d;
}

std::optional<Decimal> Decimal::tryFromString(const QString &text) {
    try {
        // The exception for too many digits becomes the same nullopt as malformed text.
        return parseDecimalText(text);
    } catch (const CurrencyError &) {
        return std::nullopt;
    }
}

Decimal Decimal::fromDouble(double value) {
    if (std::isnan(value)) throw CurrencyError("Número decimal inválido (NaN)");
    if (std::isinf(value)) throw CurrencyError("Número decimal fora do limite");
    char buf[64];
    // Without a precision argument to_chars writes the shortest text that reads back the same.
    // 19.9 comes as "1.99e+01": mantissa 199 with two fraction digits and exponent 1, so the power
    // passed on is 1 - 2 = -1.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char *p = buf;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    std::uint64_t mantissa = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        if (inFraction) ++fractionDigits;
    }
    int exp = 0;
    if (p < res.ptr) {
        ++p;
        // from_chars accepts a minus sign but not a plus, so the plus is stepped over first.
        if (*p == '+') ++p;
        std::from_chars(p, res.ptr, exp);
    }
    return of(negative, mantissa, exp - fractionDigits); // at most 17 digits
}

double Decimal::toDouble() const {
    // Reading the decimal text rounds once, to the nearest double; multiplying by a binary power
    // of ten could round more than once.
    const QByteArray text = (QString::number(m_mantissa) + u'e' + QString::number(m_exponent)).toLatin1();
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return m_negative ? -value : value;
}

QString Decimal::toString() const {
    QString digits = QString::number(m_mantissa);
    if (m_exponent >= 0) {
        digits += QString(m_exponent, u'0');
    } else {
        // How many digits stand before the point. 199 with exponent -1 gives 2, hence "19.9"; 5
        // with exponent -3 gives -2, so two zeros are put in and the text is "0.005".
        const qsizetype point = digits.size() + m_exponent;
        digits = point > 0 ? digits.left(point) + u'.' + digits.mid(point)
                           : QStringLiteral("0.") + QString(-point, u'0') + digits;
    }
    if (m_negative) digits.prepend(u'-');
    return digits;
}

Decimal Decimal::rounded(int decimals, Rounding mode) const {
    if (decimals < 0 || decimals > 19)
        throw CurrencyError(
            QStringLiteral("Número de casas decimais inválido: %1").arg(decimals).toStdString());
    const int drop = -m_exponent - decimals;
    // The value already fits in the decimals asked for and is returned unchanged, without padding
    // zeros.
    if (drop <= 0) return *this;
    // A mantissa below 10^19 over 10^39 or more is below 1/2 of the last place kept.
    if (drop > detail::MaxPow10) return Decimal();
    // Only Cut uses this scale, which sets its pre-rounding at ten decimals overall. For 2
    // decimals it is 10^8: 1.99999999999 is 199.999999999 hundredths, pre-rounds to 200 and gives
    // 2, where plain truncation would give 1.99. From 10 decimals on, the scale of 1 leaves plain
    // truncation.
    const U128 cutScale = decimals < 10 ? detail::pow10(10 - decimals) : U128(1);
    const U128 q = detail::divideRounded(m_mantissa, detail::pow10(drop), mode, cutScale);
    return *normalized(m_negative, q, -decimals); // q ≤ mantissa + 1, still 19 digits at most after the cut
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    // Zero keeps its positive sign, otherwise -0 and 0 would differ in operator==.
    if (!d.isZero()) d.m_negative = !d.m_negative;
    return d;
}

Decimal Decimal::operator+(const Decimal &other) const {
    // A zero must not take part in the scaling: its exponent 0 against 10^50 would ask for a shift
    // of 50 and throw.
    if (isZero()) return other;
    if (other.isZero()) return *this;
    // Scaling to the smaller exponent only multiplies, so nothing is lost: 19.9 + 0.05 becomes
    // 1990 + 5 at exponent -2, which is 19.95.
    const int exponent = std::min(m_exponent, other.m_exponent);
    const int shiftA = m_exponent - exponent;
    const int shiftB = other.m_exponent - exponent;
    if (shiftA > detail::MaxPow10 || shiftB > detail::MaxPow10) failTooManyDigits();
    const auto a = detail::mulChecked(m_mantissa, detail::pow10(shiftA));
    const auto b = detail::mulChecked(other.m_mantissa, detail::pow10(shiftB));
    if (!a || !b) failTooManyDigits();
    std::optional<Decimal> sum;
    if (m_negative == other.m_negative) {
        // Tests for overflow by subtracting from the largest U128, since the sum itself would wrap
        // silently.
        if (*a > ~U128(0) - *b) failTooManyDigits();
        sum = normalized(m_negative, *a + *b, exponent);
    } else if (*a >= *b) {
        sum = normalized(m_negative, *a - *b, exponent);
    } else {
        sum = normalized(other.m_negative, *b - *a, exponent);
    }
    if (!sum) failTooManyDigits();
    return *sum;
}

bool Decimal::operator==(const Decimal &other) const {
    return m_negative == other.m_negative && m_mantissa == other.m_mantissa && m_exponent == other.m_exponent;
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const {
    const auto sign = [](const Decimal &d) { return d.isZero() ? 0 : d.m_negative ? -1 : 1; };
    if (sign(*this) != sign(other)) return sign(*this) <=> sign(other);
    if (isZero()) return std::strong_ordering::equal;
    // Same sign: compare the magnitudes on a common exponent; past 10^38 apart the larger exponent wins,
    // as each mantissa is below 10^20.
    const int exponent = std::min(m_exponent, other.m_exponent);
    const int shiftA = m_exponent - exponent;
    const int shiftB = other.m_exponent - exponent;
    std::strong_ordering magnitude = std::strong_ordering::equal;
    // One of the shifts is 0. Up to 19, a product stays below 10^38 and fits in 128 bits; from 20
    // on, even a mantissa of 1 scales above any other mantissa, so the exponents alone decide.
    if (shiftA > 19 || shiftB > 19) {
        magnitude = shiftA <=> shiftB;
    } else {
        const U128 a = U128(m_mantissa) * detail::pow10(shiftA);
        const U128 b = U128(other.m_mantissa) * detail::pow10(shiftB);
        magnitude = a <=> b;
    }
    if (!m_negative) return magnitude;
    // Among negative numbers the larger magnitude is the smaller value, so the order is turned
    // round.
    return 0 <=> magnitude;
}

} // namespace qz
