#pragma once
// An exact decimal number, ±mantissa × 10^exponent: a rate, a percentage or a quantity as its decimal text
// reads, so that 19.9 % is 199/10 and not the binary neighbour of 19.9.
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include <QString>

#include "platform/core/Rounding.h"

namespace qz {

// A failure of money or decimal arithmetic: a value out of range, a division by zero, a text that is not a
// number.
class CurrencyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Decimal {
public:
    // Up to 19 significant digits, so that an amount times a mantissa stays within 128 bits and every
    // Currency reads exactly.
    static constexpr std::uint64_t MaxMantissa = 9999999999999999999ULL;

    constexpr Decimal() = default;
    static Decimal fromInt(std::int64_t value);
    // Optional sign, digits, "." or "," as decimal point; at most 19 significant digits.
    static Decimal fromString(const QString &text);
    static std::optional<Decimal> tryFromString(const QString &text);
    // The shortest decimal text that reads back as the same double (19.9, not 19.899999999999998578…);
    // NaN and infinities throw.
    static Decimal fromDouble(double value);
    // mantissa × 10^exponent (the mantissa at most MaxMantissa once trailing zeros are dropped).
    static Decimal of(bool negative, std::uint64_t mantissa, int exponent);

    constexpr bool isNegative() const { return m_negative; }
    constexpr bool isZero() const { return m_mantissa == 0; }
    constexpr std::uint64_t mantissa() const { return m_mantissa; }
    constexpr int exponent() const { return m_exponent; }

    double toDouble() const;
    // Plain decimal text with "." ("19.9", "-0.005", "1200").
    QString toString() const;

    // Brought to a number of decimals (0 to 19) by the given mode.
    Decimal rounded(int decimals, Rounding mode = Rounding::HalfEven) const;

    Decimal operator-() const;
    // Exact sum; throws when it needs more than 19 significant digits.
    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const { return *this + -other; }

    bool operator==(const Decimal &other) const;
    std::strong_ordering operator<=>(const Decimal &other) const;

private:
    bool m_negative = false;
    std::uint64_t m_mantissa = 0;
    int m_exponent = 0;
};

} // namespace qz
