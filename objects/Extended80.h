#pragma once
// The x87 80-bit extended float of the object stream (64-bit mantissa with an explicit integer bit, 15-bit
// exponent biased by 16383, sign), converted with integer arithmetic only, so no platform's long double is
// assumed.
#include <array>
#include <cstdint>
#include <optional>

#include <QByteArrayView>

#include "platform/core/Currency.h"

namespace qz {

class Extended80 {
public:
    static constexpr int Size = 10;

    constexpr Extended80() = default;
    // Exact: every double and single is an extended.
    static Extended80 fromDouble(double value);
    static Extended80 fromFloat(float value) { return fromDouble(double(value)); }
    // The money value itself (12.5 for 125000 units), rounded to the nearest extended as the x87 divide does.
    static Extended80 fromCurrency(Currency value);
    // The 10 stored bytes, little-endian; any bit pattern is accepted.
    static Extended80 fromBytes(const std::array<std::uint8_t, Size> &bytes);
    std::array<std::uint8_t, Size> toBytes() const;

    std::uint64_t mantissa() const { return m_mantissa; }
    std::uint16_t signExponent() const { return m_signExp; }
    bool isNaN() const;
    bool isInfinite() const;
    // Patterns the x87 refuses to load (an exponent without the integer bit): they convert to nothing.
    bool isInvalid() const;

    // Rounded to nearest, ties to even. Nothing for an invalid pattern or a finite value beyond the type's
    // range; NaN and infinities carry over.
    std::optional<double> toDouble() const;
    std::optional<float> toFloat() const;
    // value x 10000 rounded to 64 bits, then to the nearest integer (ties to even), as the x87 does when a
    // Currency is assigned; nothing for NaN, infinities, invalid patterns and values outside the money range.
    std::optional<Currency> toCurrency() const;

    // Numeric equality: +0 equals -0, a NaN equals nothing.
    bool operator==(const Extended80 &other) const;

private:
    constexpr Extended80(std::uint64_t mantissa, std::uint16_t signExp)
        : m_mantissa(mantissa), m_signExp(signExp) {}
    std::optional<double> toBinary(int precision, int maxExponent, int minUlpExponent) const;

    std::uint64_t m_mantissa = 0;
    std::uint16_t m_signExp = 0;
};

} // namespace qz
