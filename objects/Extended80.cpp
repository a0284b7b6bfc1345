/*
 * Converts between the ten-byte extended format and double, float and Currency, treating mantissa
 * and exponent as plain integers. Numeric conversions into the format place the leading one of the
 * value at bit 63 and adjust the exponent to match. Conversions out of it normalise the mantissa
 * first, round to nearest even, and return an empty optional when the value does not fit. Double
 * and float share one routine that differs only in its limits, and 128-bit intermediates keep the
 * low bits that rounding has to look at.
 */
#include "objects/Extended80.h"

#include <bit>
#include <cmath>
#include <limits>

namespace qz {

namespace {

constexpr std::uint16_t ExpMask = 0x7FFF;
constexpr std::uint16_t SignBit = 0x8000;
constexpr std::uint64_t IntegerBit = std::uint64_t(1) << 63;
// value = mantissa x 2^(exponent - MantissaBias) for a normal extended.
constexpr int MantissaBias = 16383 + 63;

using u128 = unsigned __int128;

int bitLength(u128 v) {
    const auto high = std::uint64_t(v >> 64);
    return high ? 128 - std::countl_zero(high) : 64 - std::countl_zero(std::uint64_t(v));
}

// Rounds v >> shift to nearest, ties to even (shift from 1 to 127).
u128 shiftRounded(u128 v, int shift) {
    // With v = 10 and shift 2, q is 2 and the remainder 2 is exactly half, so the even 2 stays.
    // With v = 14, q is 3 with the same tie, and the odd quotient goes up to 4.
    const u128 q = v >> shift;
    const u128 rem = v & ((u128(1) << shift) - 1);
    const u128 half = u128(1) << (shift - 1);
    return (rem > half || (rem == half && (q & 1))) ? q + 1 : q;
}

} // namespace

Extended80 Extended80::fromDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint16_t sign = (bits >> 63) ? SignBit : 0;
    const int exp = int((bits >> 52) & 0x7FF);
    const std::uint64_t frac = bits & ((std::uint64_t(1) << 52) - 1);
    if (exp == 0x7FF) {
        // The x87 loads every NaN as a quiet one.
        return frac == 0 ? Extended80(IntegerBit, sign | ExpMask)
                         : Extended80(IntegerBit | (std::uint64_t(1) << 62) | (frac << 11), sign | ExpMask);
    }
    if (exp == 0) {
        if (frac == 0) return Extended80(0, sign);
        // A subnormal double has no implicit leading one, so its top set bit is moved up to bit 63
        // and the exponent lowered by the same count. For frac = 1, lz is 63 and the exponent
        // 15309, which gives 2^63 x 2^-1137 = 2^-1074.
        const int lz = std::countl_zero(frac);
        return Extended80(frac << lz, std::uint16_t(sign | (MantissaBias - 1074 - lz)));
    }
    // 15360 is the difference of the two biases, 16383 - 1023. For 1.0 the double's exponent 1023
    // becomes 16383, and the mantissa is the integer bit alone.
    return Extended80(IntegerBit | (frac << 11), std::uint16_t(sign | (exp + 15360)));
}

Extended80 Extended80::fromCurrency(Currency value) {
    const std::int64_t raw = value.raw();
    if (raw == 0) return {};
    const std::uint16_t sign = raw < 0 ? SignBit : 0;
    // Negating in unsigned arithmetic also works for the lowest int64, whose magnitude 2^63 has no
    // signed counterpart.
    const u128 magnitude = raw < 0 ? u128(~std::uint64_t(raw)) + 1 : u128(std::uint64_t(raw));
    // Smallest shift that puts the quotient in [2^63, 2^64): then (magnitude << s) < 2^78 fits.
    int s = 0;
    // Ends for every non-zero magnitude; zero has returned above and would loop here for ever. For
    // 1.0 (raw 10000) s stops at 63, q is 2^63 and the exponent 16446 - 63 = 16383.
    while (((magnitude << s) / Currency::Scale) < (u128(1) << 63))
        ++s;
    const u128 num = magnitude << s;
    u128 q = num / Currency::Scale;
    const u128 rem = num % Currency::Scale;
    if (rem * 2 > Currency::Scale || (rem * 2 == Currency::Scale && (q & 1))) ++q;
    // Rounding up can carry to 2^64, one bit too many. Halving it loses nothing, and the smaller s
    // raises the exponent by one.
    if (q >> 64) {
        q >>= 1;
        --s;
    }
    return Extended80(std::uint64_t(q), std::uint16_t(sign | (MantissaBias - s)));
}

Extended80 Extended80::fromBytes(const std::array<std::uint8_t, Size> &bytes) {
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[std::size_t(i)];
    return Extended80(mantissa, std::uint16_t(bytes[8] | (bytes[9] << 8)));
}

std::array<std::uint8_t, Extended80::Size> Extended80::toBytes() const {
    std::array<std::uint8_t, Size> out{};
    for (int i = 0; i < 8; ++i)
        out[std::size_t(i)] = std::uint8_t(m_mantissa >> (8 * i));
    out[8] = std::uint8_t(m_signExp & 0xFF);
    out[9] = std::uint8_t(m_signExp >> 8);
    return out;
}

bool Extended80::isInvalid() const {
    const int exp = m_signExp & ExpMask;
    // Exponent 0 is left out because zero and the denormals rightly lack the integer bit.
    return exp != 0 && !(m_mantissa & IntegerBit);
}

bool Extended80::isNaN() const {
    // The shift by one drops the integer bit, so only the fraction decides between a NaN and an
    // infinity.
    return (m_signExp & ExpMask) == ExpMask && (m_mantissa & IntegerBit) && (m_mantissa << 1) != 0;
}

bool Extended80::isInfinite() const {
    return (m_signExp & ExpMask) == ExpMask && m_mantissa == IntegerBit;
}

// Precision counts the significant bits, maxExponent is the highest power of two of a leading bit,
// and minUlpExponent is the weight of the smallest subnormal. For 1.0 as a double, e is -63, lead
// 0, ulpExponent -52 and shift 11, so q is 2^52 and the result 2^52 x 2^-52.
std::optional<double> Extended80::toBinary(int precision, int maxExponent, int minUlpExponent) const {
    if (isInvalid()) return std::nullopt;
    const bool negative = m_signExp & SignBit;
    const int exp = m_signExp & ExpMask;
    if (exp == ExpMask) {
        if (isInfinite())
            return negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
        // A NaN keeps the top of its payload, so that it writes back as it was read.
        const std::uint64_t payload =
            ((m_mantissa >> 11) & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 51);
        return std::bit_cast<double>((negative ? std::uint64_t(1) << 63 : 0) | (std::uint64_t(0x7FF) << 52) |
                                     payload);
    }
    // Zero must leave before the normalising below, where a shift by 64 would be undefined.
    if (m_mantissa == 0) return negative ? -0.0 : 0.0;
    // Pseudo-denormals (exponent 0 with the integer bit) are read as the x87 reads them.
    const int lz = std::countl_zero(m_mantissa);
    const std::uint64_t m = m_mantissa << lz;
    const int e = (exp == 0 ? 1 : exp) - MantissaBias - lz;
    const int lead = e + 63;
    if (lead > maxExponent) return std::nullopt;
    // Near the bottom of the range the lower limit wins, so fewer bits are kept and the result
    // comes out subnormal or zero.
    const int ulpExponent = std::max(lead - (precision - 1), minUlpExponent);
    const int shift = ulpExponent - e;
    std::uint64_t q = 0;
    if (shift < 64) {
        q = std::uint64_t(shiftRounded(m, shift));
    } else if (shift == 64) {
        // Here half a unit is 2^63, which shiftRounded cannot test with a shift of 64. An exact
        // half goes to the even 0 and more than half to 1; a larger shift leaves less than half,
        // so q stays 0.
        q = m > IntegerBit ? 1 : 0;
    }
    const double result = std::ldexp(double(q), ulpExponent);
    // Rounding up may carry into the next power of two. For a float, q = 2^24 with ulpExponent 104
    // means 2^128, which a double still holds, so isinf alone would miss it.
    if (std::isinf(result) || int(std::bit_width(q)) + ulpExponent - 1 > maxExponent) return std::nullopt;
    return negative ? -result : result;
}

std::optional<double> Extended80::toDouble() const {
    return toBinary(53, 1023, -1074);
}

std::optional<float> Extended80::toFloat() const {
    const auto d = toBinary(24, 127, -149);
    if (!d) return std::nullopt;
    // The value already has at most 24 significant bits, so this cast does not round a second
    // time.
    return float(*d);
}

std::optional<Currency> Extended80::toCurrency() const {
    if (isInvalid() || (m_signExp & ExpMask) == ExpMask) return std::nullopt;
    if (m_mantissa == 0) return Currency();
    const bool negative = m_signExp & SignBit;
    const int exp = m_signExp & ExpMask;
    const int lz = std::countl_zero(m_mantissa);
    const std::uint64_t m = m_mantissa << lz;
    int e = (exp == 0 ? 1 : exp) - MantissaBias - lz;

    // The product with 10000, rounded to the 64 bits of an extended.
    u128 p = u128(m) * Currency::Scale;
    const int bits = bitLength(p);
    // For 12.5, m is 12.5 x 2^60 and e is -60. The product 125000 x 2^60 has 77 bits, so 13 are
    // dropped and e becomes -47; the shift below then gives 125000.
    if (bits > 64) {
        const int drop = bits - 64;
        p = shiftRounded(p, drop);
        e += drop;
        if (p >> 64) {
            p >>= 1;
            ++e;
        }
    }
    // Then to an integer.
    u128 whole = 0;
    if (e >= 0) {
        if (bitLength(p) + e > 64) return std::nullopt;
        // The shift stops at 65, within the range of shiftRounded. With a larger one the value is
        // below a quarter of a unit, so whole stays 0.
        whole = p << e;
    } else if (-e < 66) {
        whole = shiftRounded(p, -e);
    }
    // The negative side reaches one unit further, as int64 does.
    const u128 limit = negative ? (u128(1) << 63) : (u128(1) << 63) - 1;
    if (whole > limit) return std::nullopt;
    const auto magnitude = std::uint64_t(whole);
    const std::int64_t raw = negative ? std::int64_t(~magnitude + 1) : std::int64_t(magnitude);
    return Currency::fromRaw(raw);
}

bool Extended80::operator==(const Extended80 &other) const {
    if (isNaN() || other.isNaN()) return false;
    // The exponent is checked too, because a zero mantissa under another exponent is an invalid
    // pattern and not a zero.
    const bool zero = m_mantissa == 0 && (m_signExp & ExpMask) == 0;
    const bool otherZero = other.m_mantissa == 0 && (other.m_signExp & ExpMask) == 0;
    if (zero || otherZero) return zero && otherZero;
    return m_mantissa == other.m_mantissa && m_signExp == other.m_signExp;
}

} // namespace qz
