/*
 * Checks the codec for the 10-byte extended number against hand-written byte patterns, exact money
 * values and, where the compiler has one, the x87 long double. Bytes and DeBytes carry values
 * between qz::Extended80 and QByteArray, so a test can compare hex text or feed in raw patterns.
 * The bytes are little-endian: eight of mantissa with an explicit integer bit, then two of
 * exponent and sign. Conversions out of the format give an optional, which is empty when the
 * target type cannot hold the value.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "objects/Extended80.h"

namespace {

QByteArray Bytes(const qz::Extended80 &e) {
    const auto b = e.toBytes();
    return QByteArray(reinterpret_cast<const char *>(b.data()), qz::Extended80::Size);
}

// `b` must hold at least Size bytes, because the copy takes that many whatever its length.
qz::Extended80 DeBytes(const QByteArray &b) {
    std::array<std::uint8_t, qz::Extended80::Size> a{};
    std::memcpy(a.data(), b.constData(), a.size());
    return qz::Extended80::fromBytes(a);
}

} // namespace

TEST(Extended80, EncodesDoublesExactly) {
    // Worked through for 12.5: the last two bytes read 4002, which less the bias 3FFF is exponent
    // 3; mantissa C8 over 80 is 1.5625, and 1.5625 × 8 = 12.5.
    const struct {
        double valor;
        const char *bytes;
    } casos[] = {
        {1.0, "00 00 00 00 00 00 00 80 FF 3F"},
        {-2.5, "00 00 00 00 00 00 00 A0 00 C0"},
        {12.5, "00 00 00 00 00 00 00 C8 02 40"},
        {0.0, "00 00 00 00 00 00 00 00 00 00"},
        {-0.0, "00 00 00 00 00 00 00 00 00 80"},
        {0.1, "00 D0 CC CC CC CC CC CC FB 3F"},
        {std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00 00 80 CD 3B"},
        {std::numeric_limits<double>::max(), "00 F8 FF FF FF FF FF FF FE 43"},
        {std::numeric_limits<double>::infinity(), "00 00 00 00 00 00 00 80 FF 7F"},
        {45000.5, "00 00 00 00 00 80 C8 AF 0E 40"},
    };
    for (const auto &c : casos) {
        const auto e = qz::Extended80::fromDouble(c.valor);
        EXPECT_EQ(HexDe(Bytes(e)), HexDe(Hex(c.bytes))) << c.valor;
        const auto volta = DeBytes(Hex(c.bytes)).toDouble();
        ASSERT_TRUE(volta.has_value());
        // -0.0 compares equal to 0.0, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(*volta), std::signbit(c.valor));
        EXPECT_EQ(*volta, c.valor);
    }
    EXPECT_TRUE(std::isnan(*qz::Extended80::fromDouble(std::nan("")).toDouble()));
    // A NaN read from a stream writes back with the same bytes.
    const QByteArray nan = Hex("00 00 00 00 01 00 00 C0 FF 7F");
    EXPECT_EQ(HexDe(Bytes(qz::Extended80::fromDouble(*DeBytes(nan).toDouble()))), HexDe(nan));
}

TEST(Extended80, MoneyIsItsDecimalValueRoundedToNearest) {
    EXPECT_EQ(HexDe(Bytes(qz::Extended80::fromCurrency(qz::Currency::fromRaw(125000)))),
              HexDe(Hex("00 00 00 00 00 00 00 C8 02 40")));
    // 0.1 with all 64 bits of the extended mantissa, not the 53 of a double.
    EXPECT_EQ(HexDe(Bytes(qz::Extended80::fromCurrency(qz::Currency::fromRaw(1000)))),
              HexDe(Hex("CD CC CC CC CC CC CC CC FB 3F")));
    // Both ends of the 64-bit range are included: the mantissa must be wide enough to bring each
    // raw count back unchanged.
    for (const std::int64_t raw :
         {std::int64_t(0), std::int64_t(1), std::int64_t(-1), std::int64_t(1000), std::int64_t(99999999),
          std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
          std::int64_t(-123456789012345)}) {
        const auto c = qz::Extended80::fromCurrency(qz::Currency::fromRaw(raw)).toCurrency();
        ASSERT_TRUE(c.has_value()) << raw;
        EXPECT_EQ(c->raw(), raw);
    }
}

TEST(Extended80, RefusesWhatTheTargetCannotHold) {
    EXPECT_FALSE(DeBytes(Hex("00 00 00 00 00 00 00 80 00 44")).toDouble()) << "2^1025";
    EXPECT_FALSE(DeBytes(Hex("00 00 00 00 00 00 00 80 7F 40")).toFloat()) << "2^128";
    EXPECT_FALSE(DeBytes(Hex("00 00 00 00 00 00 00 40 FF 3F")).toDouble()) << "no integer bit";
    EXPECT_FALSE(DeBytes(Hex("00 00 00 00 00 00 00 80 3E 40")).toCurrency())
        << "2^63 / 10000 is past the range";
    EXPECT_FALSE(DeBytes(Hex("00 00 00 00 00 00 00 C0 FF 7F")).toCurrency()) << "NaN";
    // Too small is not refused as too large is: the value becomes zero.
    EXPECT_EQ(*DeBytes(Hex("00 00 00 00 00 00 00 80 00 00")).toDouble(), 0.0)
        << "far below the smallest double";
}

// Where the compiler's long double is the x87 format, it is an independent oracle for the codec.
TEST(Extended80, AgreesWithTheX87WhereThereIsOne) {
    if constexpr (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "no x87 long double here";
    } else {
        std::mt19937_64 rng(4417);
        for (int i = 0; i < 20000; ++i) {
            // The shift of 0 to 59 bits mixes small and large amounts, and keeps the sign.
            const auto raw = std::int64_t(rng()) >> (rng() % 60);
            const long double x87 = static_cast<long double>(raw) / 10000.0L;
            // A long double takes more than 10 bytes in memory; the rest is padding and must stay
            // out of the comparison.
            QByteArray esperado(reinterpret_cast<const char *>(&x87), 10);
            ASSERT_EQ(Bytes(qz::Extended80::fromCurrency(qz::Currency::fromRaw(raw))), esperado) << raw;

            std::array<std::uint8_t, 10> b{};
            for (auto &x : b)
                x = std::uint8_t(rng());
            b[7] |= 0x80;                              // normal
            b[9] = std::uint8_t((b[9] & 0x80) | 0x3F); // |value| around 1 .. 2^40
            b[8] = std::uint8_t(0xF0 + (b[8] % 0x38));
            long double ld;
            std::memcpy(&ld, b.data(), 10);
            const auto e = qz::Extended80::fromBytes(b);
            ASSERT_EQ(*e.toDouble(), static_cast<double>(ld));
            ASSERT_EQ(*e.toFloat(), static_cast<float>(ld));
            // The volatile store makes the product a finished long double before llrint rounds it,
            // by default to nearest with ties to even.
            volatile long double produto = ld * 10000.0L;
            ASSERT_EQ(e.toCurrency()->raw(), std::llrint(static_cast<long double>(produto)));
        }
    }
}
