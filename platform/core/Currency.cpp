/*
 * Does money arithmetic on a 64-bit count of 1/10000 by splitting each rounded operation into a
 * sign and a 128-bit magnitude. The magnitudes are multiplied or divided exactly, rounded once,
 * and then toRaw restores the sign and checks the range. Doubles are first turned into the decimal
 * they print as, so they follow the same integer path. The operations that take a rounding mode
 * meet in the two scaled overloads and quotientRaw, while the plain operators round half to even
 * directly. Failures are reported by throwing CurrencyError, except in tryFromString, which
 * returns an empty optional.
 */
#include "platform/core/Currency.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/DecimalMath.h"

namespace qz {

namespace {

using detail::MaxPow10;
using detail::pow10;
using detail::U128;

[[noreturn]] void failOverflow() {
    throw CurrencyError("Valor monetário fora do limite");
}

[[noreturn]] void throwDivisionByZero() {
    throw CurrencyError("Divisão de valor monetário por zero");
}

void checkDecimals(int decimals) {
    if (decimals < 0 || decimals > 4)
        throw CurrencyError(
            QStringLiteral("Número de casas decimais inválido: %1").arg(decimals).toStdString());
}

U128 magnitude(std::int64_t raw) {
    const auto u = static_cast<std::uint64_t>(raw);
    return raw < 0 ? U128(std::uint64_t(0) - u) : U128(u); // the 64-bit negation also covers INT64_MIN
}

// n / d rounded half to even (d > 0).
U128 divideHalfEven(U128 n, U128 d) {
    return detail::divideRounded(n, d, Rounding::HalfEven, 1);
}

// Puts the sign back on a magnitude and enforces the 64-bit range, which reaches one further on
// the negative side: 2^63 is accepted as INT64_MIN but refused as a positive count.
std::int64_t toRaw(bool negative, U128 mag) {
    constexpr U128 limit = U128(1) << 63;
    if (negative) {
        if (mag > limit) failOverflow();
        return static_cast<std::int64_t>(U128(0) - mag); // two's complement wrap gives INT64_MIN for 2^63
    }
    if (mag >= limit) failOverflow();
    return static_cast<std::int64_t>(mag);
}

// The raw count of ±n / d brought to a step of 10^(4 - decimals) by the mode.
std::int64_t quotientRaw(bool negative, U128 n, U128 d, Rounding mode, int decimals) {
    // With 2 decimals the unit is 100: raw 12350 over 1 is 123.5 steps, which half to even makes
    // 124, and multiplying by the unit gives raw 12400.
    const U128 unit = pow10(4 - decimals);
    const auto den = detail::mulChecked(d, unit);
    // n < 2^126 in every caller; a denominator past 2^128 leaves a quotient well below half a step.
    if (!den) return 0;
    // The cut's pre-rounding is at 10 decimals, counted in steps of 10^-decimals.
    const U128 count = detail::divideRounded(n, *den, mode, pow10(10 - decimals));
    const auto mag = detail::mulChecked(count, unit);
    if (!mag) failOverflow();
    return toRaw(negative, *mag);
}

// value × 10^exp10 rounded half to even; nullopt when the result leaves 128 bits.
std::optional<U128> scaleByPow10(U128 value, int exp10) {
    // Zero leaves first, because with a large exponent it would otherwise be reported as out of
    // range.
    if (value == 0) return U128(0);
    if (exp10 >= 0) {
        if (exp10 > MaxPow10) return std::nullopt;
        U128 result;
        if (__builtin_mul_overflow(value, pow10(exp10), &result)) return std::nullopt;
        return result;
    }
    if (-exp10 > MaxPow10) return U128(0); // value < 2^128 < 10^39 / 2, so the quotient rounds to 0
    return divideHalfEven(value, pow10(-exp10));
}

// A finite double as the decimal it prints as (shortest round-trip form): ±mantissa × 10^exponent. Working
// from that decimal keeps 1.5 or 0.1 exact instead of carrying the binary error into the rounding.
struct Digits {
    bool negative = false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

// NaN and infinity have no decimal digits, so they are turned away before the conversion.
Digits checkedDecimal(double value) {
    if (std::isnan(value)) throw CurrencyError("Valor monetário inválido (NaN)");
    if (std::isinf(value)) failOverflow();
    const Decimal d = Decimal::fromDouble(value);
    return {d.isNegative(), d.mantissa(), d.exponent()};
}

struct Parsed {
    bool valid = false;
    bool overflow = false;
    std::int64_t raw = 0;
};

// Reads the text in one pass without throwing, and keeps "not a number" apart from "too large" so
// that fromString can word its message accordingly. Thousands separators are not understood:
// "1.234,56" stops at the comma and is invalid, while "1.234" is read as one and 234 thousandths.
Parsed parseCurrencyText(const QString &text) {
    Parsed out;
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    U128 units = 0;
    bool bigUnits = false;
    int digits = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++digits) {
        // Accumulation stops once the units pass 2^64, which is already beyond the money range, so
        // the 128-bit value cannot wrap on a very long number. The remaining digits are still
        // scanned, so that stray characters after them make the text invalid rather than too
        // large.
        if (!bigUnits) units = units * 10 + static_cast<unsigned>(t[i].unicode() - u'0');
        if (units > U128(1) << 64) bigUnits = true;
    }
    std::int64_t frac = 0; // first four decimals
    int fracDigits = 0;
    int roundDigit = 0;      // fifth decimal
    bool stickyRest = false; // any non-zero decimal after the fifth
    if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
        for (++i; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++fracDigits) {
            const int digit = t[i].unicode() - u'0';
            if (fracDigits < 4)
                frac = frac * 10 + digit;
            else if (fracDigits == 4)
                roundDigit = digit;
            else if (digit != 0)
                stickyRest = true;
        }
    }
    // Leftover characters or a total lack of digits make the text invalid. One side of the decimal
    // point is enough: ".5" and "5." pass, while "", "-" and "." do not.
    if (i != t.size() || digits + fracDigits == 0) return out;
    out.valid = true;
    // Brings short fractions to four places: "1.5" has frac 5, which becomes 5000, giving raw
    // 15000.
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;
    if (bigUnits) {
        out.overflow = true;
        return out;
    }
    U128 mag = units * Currency::Scale + static_cast<U128>(frac);
    // Half to even on the digits that were cut: "0.00005" stays 0, "0.00015" goes up to raw 2
    // because 1 is odd, and "0.000051" goes up to 1 because of the non-zero rest. A carry can
    // reach the units, as "0.99999" becomes 1.
    if (roundDigit > 5 || (roundDigit == 5 && (stickyRest || (mag & 1) != 0))) ++mag;
    try {
        out.raw = toRaw(negative, mag);
    } catch (const CurrencyError &) {
        out.overflow = true;
    }
    return out;
}

// Writes a magnitude counted in 10^-decimals as fixed text.
QString formatFixed(bool negative, U128 mag, int decimals) {
    const U128 unit = pow10(decimals);
    QString text = QString::number(static_cast<quint64>(mag / unit));
    if (decimals > 0)
        text += u'.' + QString::number(static_cast<quint64>(mag % unit)).rightJustified(decimals, u'0');
    // A negative amount that rounded to zero loses its sign: -0.004 with two decimals prints
    // "0.00".
    if (negative && mag != 0) text.prepend(u'-');
    return text;
}

} // namespace

void Currency::throwOverflow() {
    failOverflow();
}

Currency Currency::fromInt(std::int64_t units) {
    std::int64_t raw;
    if (__builtin_mul_overflow(units, Scale, &raw)) failOverflow();
    return Currency(raw);
}

Currency Currency::fromDouble(double value) {
    const Digits d = checkedDecimal(value);
    // The exponent grows by 4 because the result counts 1/10000: 1.5 is 15 × 10^-1, so 15 × 10^3
    // gives raw 15000.
    const auto mag = scaleByPow10(d.mantissa, d.exponent + 4);
    if (!mag) failOverflow();
    return Currency(toRaw(d.negative, *mag));
}

Currency Currency::fromString(const QString &text) {
    const Parsed p = parseCurrencyText(text);
    if (!p.valid)
        throw CurrencyError(QStringLiteral("\"%1\" não é um valor monetário válido").arg(text).toStdString());
    if (p.overflow)
        throw CurrencyError(QStringLiteral("Valor monetário fora do limite: \"%1\"").arg(text).toStdString());
    return Currency(p.raw);
}

// Malformed and out-of-range text both give an empty result here; callers that must tell them
// apart need parseCurrencyText's flags.
std::optional<Currency> Currency::tryFromString(const QString &text) {
    const Parsed p = parseCurrencyText(text);
    if (!p.valid || p.overflow) return std::nullopt;
    return Currency(p.raw);
}

double Currency::toDouble() const {
    // Up to 2^53 a double holds the count exactly, which covers amounts up to 900719925474.0992.
    constexpr std::int64_t exactLimit = std::int64_t(1) << 53;
    if (m_raw >= -exactLimit && m_raw <= exactLimit)
        return static_cast<double>(m_raw) /
               static_cast<double>(Scale); // both exact: one correctly rounded step
    // Beyond 2^53 the raw count is not exact as a double: read the decimal text instead.
    const QByteArray text = toString().toLatin1();
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

QString Currency::toString() const {
    const U128 mag = magnitude(m_raw);
    QString text = QString::number(static_cast<quint64>(mag / Scale));
    // The fraction is padded to four digits before trailing zeros go: raw 125000 leaves 5000 and
    // gives "12.5", raw 1 gives "0.0001". Whole amounts skip this block, as stripping "0000" would
    // leave a bare point.
    if (const auto frac = static_cast<int>(mag % Scale); frac != 0) {
        QString digits = QString::number(frac).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    if (m_raw < 0) text.prepend(u'-');
    return text;
}

QString Currency::toString(int decimals) const {
    checkDecimals(decimals);
    const U128 mag = divideHalfEven(magnitude(m_raw), pow10(4 - decimals));
    return formatFixed(m_raw < 0, mag, decimals);
}

// The smallest amount has no positive counterpart, so the negation throws for it.
Currency Currency::abs() const {
    return m_raw < 0 ? -*this : *this;
}

Currency Currency::rounded(int decimals) const {
    checkDecimals(decimals);
    const U128 unit = pow10(4 - decimals);
    // Rounding is on the magnitude, so both signs behave alike: 1.2250 to two decimals is 1.22 and
    // 1.2350 is 1.24. Near the range limit rounding up can overflow, which toRaw catches.
    return Currency(toRaw(m_raw < 0, divideHalfEven(magnitude(m_raw), unit) * unit));
}

Currency Currency::truncated(int decimals) const {
    checkDecimals(decimals);
    const std::int64_t unit = static_cast<std::int64_t>(pow10(4 - decimals));
    // Integer division drops the remainder toward zero, so -1.2399 to two decimals gives -1.23.
    // The result is no larger in size than the input and needs no range check.
    return Currency(m_raw / unit * unit);
}

Currency Currency::operator-() const {
    if (m_raw == INT64_MIN) failOverflow();
    return Currency(-m_raw);
}

Currency Currency::operator+(Currency other) const {
    std::int64_t raw;
    if (__builtin_add_overflow(m_raw, other.m_raw, &raw)) failOverflow();
    return Currency(raw);
}

Currency Currency::operator-(Currency other) const {
    std::int64_t raw;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &raw)) failOverflow();
    return Currency(raw);
}

Currency &Currency::operator+=(Currency other) {
    // The sum is computed before the assignment, so an overflow leaves this amount unchanged.
    return *this = *this + other;
}

Currency &Currency::operator-=(Currency other) {
    return *this = *this - other;
}

Currency Currency::operator*(std::int64_t factor) const {
    std::int64_t raw;
    // The factor is a plain number rather than a raw count, so no division by Scale follows and
    // the product is exact.
    if (__builtin_mul_overflow(m_raw, factor, &raw)) failOverflow();
    return Currency(raw);
}

Currency Currency::operator*(double factor) const {
    const Digits d = checkedDecimal(factor);
    // |raw| < 2^63 and the mantissa < 10^17 < 2^57: the product fits in 128 bits.
    const auto mag = scaleByPow10(magnitude(m_raw) * d.mantissa, d.exponent);
    if (!mag) failOverflow();
    return Currency(toRaw((m_raw < 0) != d.negative, *mag));
}

Currency Currency::operator/(std::int64_t divisor) const {
    if (divisor == 0) throwDivisionByZero();
    // Taking the divisor's magnitude separately also covers INT64_MIN. One divided by 3 gives raw
    // 3333, and raw 1 divided by 2 is a tie that goes to 0.
    const U128 mag = divideHalfEven(magnitude(m_raw), magnitude(divisor));
    return Currency(toRaw((m_raw < 0) != (divisor < 0), mag));
}

Currency Currency::operator/(double divisor) const {
    // This test also catches -0.0. NaN passes it and is refused by checkedDecimal, as is an
    // infinite divisor, which throws instead of giving zero.
    if (divisor == 0.0) throwDivisionByZero();
    const Digits d = checkedDecimal(divisor);
    const U128 mag = magnitude(m_raw);
    U128 quotient = 0;
    if (d.exponent >= 0) {
        // raw / (m × 10^e); a divisor past 128 bits leaves a quotient below 1/2.
        U128 den;
        if (d.exponent <= MaxPow10 && !__builtin_mul_overflow(U128(d.mantissa), pow10(d.exponent), &den))
            quotient = divideHalfEven(mag, den);
    } else {
        // raw × 10^-e / m; a numerator past 128 bits over m < 2^57 is past the range anyway.
        const auto num = scaleByPow10(mag, -d.exponent);
        if (!num) failOverflow();
        quotient = divideHalfEven(*num, d.mantissa);
    }
    return Currency(toRaw((m_raw < 0) != d.negative, quotient));
}

double Currency::ratio(Currency divisor) const {
    if (divisor.m_raw == 0) throwDivisionByZero();
    // Both counts have the same scale, so it cancels and the raw values can be divided as they
    // are.
    return static_cast<double>(static_cast<long double>(m_raw) / static_cast<long double>(divisor.m_raw));
}

// Multiplies an amount of plus or minus one by the decimal's magnitude, so the conversion shares
// the rounding and range checks of scaled.
Currency Currency::fromDecimal(const Decimal &value, Rounding mode) {
    return fromInt(value.isNegative() ? -1 : 1)
        .times(Decimal::of(false, value.mantissa(), value.exponent()), mode);
}

Decimal Currency::toDecimal() const {
    // The unsigned 64-bit mantissa has room for 2^63, so even the smallest amount converts
    // exactly.
    return Decimal::of(m_raw < 0, static_cast<std::uint64_t>(magnitude(m_raw)), -4);
}

Currency Currency::rounded(int decimals, Rounding mode) const {
    checkDecimals(decimals);
    return Currency(quotientRaw(m_raw < 0, magnitude(m_raw), 1, mode, decimals));
}

Currency Currency::times(const Decimal &factor, Rounding mode, int decimals) const {
    return scaled(factor, Decimal::fromInt(1), mode, decimals);
}

Currency Currency::dividedBy(const Decimal &divisor, Rounding mode, int decimals) const {
    return scaled(Decimal::fromInt(1), divisor, mode, decimals);
}

Currency Currency::percent(const Decimal &rate, Rounding mode, int decimals) const {
    // 19.9 % of 200 is raw 2000000 × 19.9 / 100 = 398000, or 39.8. Dividing inside scaled avoids a
    // second rounding after the product.
    return scaled(rate, Decimal::fromInt(100), mode, decimals);
}

// The scales of numerator and denominator cancel, leaving the result in this amount's scale. 100 ×
// 1 / 3 is 1000000 × 10000 / 30000, which rounds to raw 333333, or to 333300 with two decimals.
Currency Currency::scaled(Currency numerator, Currency denominator, Rounding mode, int decimals) const {
    checkDecimals(decimals);
    if (denominator.m_raw == 0) throwDivisionByZero();
    // |raw| < 2^63 each: the product stays below 2^126.
    return Currency(quotientRaw(((m_raw < 0) != (numerator.m_raw < 0)) != (denominator.m_raw < 0),
                                magnitude(m_raw) * magnitude(numerator.m_raw), magnitude(denominator.m_raw),
                                mode, decimals));
}

Currency Currency::scaled(const Decimal &numerator, const Decimal &denominator, Rounding mode,
                          int decimals) const {
    checkDecimals(decimals);
    if (denominator.isZero()) throwDivisionByZero();
    // The result is negative when an odd number of the three operands is negative.
    const bool negative = ((m_raw < 0) != numerator.isNegative()) != denominator.isNegative();
    // |raw| × mantissa < 2^63 × 10^19 < 2^127; the exponents' difference moves to one side of the quotient.
    U128 n = magnitude(m_raw) * numerator.mantissa();
    U128 d = denominator.mantissa();
    const int shift = numerator.exponent() - denominator.exponent();
    // Must come before the shift, where a zero amount with a large exponent would be taken for an
    // overflow. The divisor has already been checked, so zero over zero still throws.
    if (n == 0) return Currency();
    if (shift > 0) {
        const auto big = shift <= MaxPow10 ? detail::mulChecked(n, pow10(shift)) : std::nullopt;
        if (!big) failOverflow();
        n = *big;
    } else if (shift < 0) {
        // A numerator 15 × 10^-2 over a divisor with exponent 0 gives a shift of -2, so the
        // divisor is multiplied by 100 and both sides stay whole numbers.
        const auto big = -shift <= MaxPow10 ? detail::mulChecked(d, pow10(-shift)) : std::nullopt;
        if (!big) return Currency(); // n < 2^123 over a divisor past 2^128: below half a step
        d = *big;
    }
    return Currency(quotientRaw(negative, n, d, mode, decimals));
}

std::vector<Currency> Currency::shareOut(Currency amount, Currency base, std::span<const Currency> weights,
                                         qsizetype restIndex, Rounding mode, int decimals) {
    std::vector<Currency> shares;
    shares.reserve(weights.size());
    Currency given;
    for (qsizetype i = 0; i < qsizetype(weights.size()); ++i) {
        // The rest position holds zero for now, so that it adds nothing to the running sum.
        shares.push_back(i == restIndex ? Currency()
                                        : amount.scaled(weights[size_t(i)], base, mode, decimals));
        given += shares.back();
    }
    // The rest is not rounded: it absorbs the rounding differences of the other shares and
    // whatever finer decimals the amount has.
    if (restIndex >= 0 && restIndex < qsizetype(shares.size())) shares[size_t(restIndex)] = amount - given;
    return shares;
}

} // namespace qz

qz::Currency PercentualDe(qz::Currency aValor, qz::Currency aPerc) {
    // The rate stays in whole percents: an aPerc of 2.5 has raw 25000, becomes 25000 × 10^-4, and
    // on 200 gives 5.
    return aValor.percent(aPerc.toDecimal());
}

qz::Currency PercentualDe(qz::Currency aValor, double aPerc) {
    return aValor.percent(qz::Decimal::fromDouble(aPerc));
}
