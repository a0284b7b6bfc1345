/*
 * Checks decimal numbers that keep the digits they were given, from reading text or a double
 * through rounding to addition. Results are mostly compared as text, because a comparison of
 * doubles could hide a digit that is off. Input or sums that cannot be held exactly must be
 * refused, not shortened.
 */
#include "platform/core/Decimal.h"

#include <limits>

#include <gtest/gtest.h>

using qz::CurrencyError;
using qz::Decimal;
using qz::Rounding;

// Either comma or point separates decimals, outer blanks are skipped, trailing zeros are dropped
// and minus zero loses its sign. A double becomes the shortest digits that read back to it, so
// 19.9 stays "19.9" while 0.1 + 0.2 shows its real error.
TEST(DecimalTest, ReadsTextAndDoublesAsTheirDecimalDigits) {
    struct Case {
        Decimal value;
        const char *text;
    } cases[] = {
        {Decimal::fromString(QStringLiteral("19,90")), "19.9"},
        {Decimal::fromString(QStringLiteral(" -0.0050 ")), "-0.005"},
        {Decimal::fromString(QStringLiteral("1200")), "1200"},
        {Decimal::fromString(QStringLiteral("-0")), "0"},
        {Decimal::fromDouble(19.9), "19.9"},
        {Decimal::fromDouble(64.83), "64.83"},
        {Decimal::fromDouble(0.1 + 0.2), "0.30000000000000004"},
        {Decimal::fromDouble(-1e-7), "-0.0000001"},
        {Decimal::fromInt(-9223372036854775807LL), "-9223372036854775807"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value.toString().toStdString(), c.text);
    EXPECT_EQ(Decimal::fromString(QStringLiteral("64.83")).toDouble(), 64.83);
    EXPECT_FALSE(Decimal::tryFromString(QStringLiteral("1.2.3")));
    EXPECT_FALSE(Decimal::tryFromString(QStringLiteral("")));
    // The 21 significant digits are too many, so the try form reports failure instead of rounding.
    EXPECT_FALSE(Decimal::tryFromString(QStringLiteral("12345678901234567890.1")));
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()), CurrencyError);
}

// Values come from text so that 2.345 is a true tie, which it would not be as a double. Cut first
// rounds to ten decimals: 1.99999999999 has eleven nines, becomes 2 and stays 2, while TowardZero
// drops the digits directly and gives 1.99.
TEST(DecimalTest, RoundsByEachModeAndCutsAfterTheTenDecimalPreRounding) {
    struct Case {
        const char *value;
        int decimals;
        Rounding mode;
        const char *expected;
    } cases[] = {
        {"2.345", 2, Rounding::HalfEven, "2.34"},
        {"2.355", 2, Rounding::HalfEven, "2.36"},
        {"2.345", 2, Rounding::HalfAwayFromZero, "2.35"},
        {"-2.345", 2, Rounding::HalfAwayFromZero, "-2.35"},
        {"-2.349", 2, Rounding::TowardZero, "-2.34"},
        {"1.999", 2, Rounding::Cut, "1.99"},
        {"1.99999999999", 2, Rounding::Cut, "2"},
        {"1.99999999999", 2, Rounding::TowardZero, "1.99"},
        {"-3.7", 0, Rounding::Cut, "-3"},
        {"2.99987", 3, Rounding::TowardZero, "2.999"},
        {"1.2", 3, Rounding::HalfEven, "1.2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decimal::fromString(QString::fromLatin1(c.value))
                      .rounded(c.decimals, c.mode)
                      .toString()
                      .toStdString(),
                  c.expected)
            << c.value << " to " << c.decimals;
}

TEST(DecimalTest, AddsExactlyAcrossExponents) {
    EXPECT_EQ((Decimal::fromInt(100) + Decimal::fromDouble(19.9)).toString(), QStringLiteral("119.9"));
    EXPECT_EQ(
        (Decimal::fromString(QStringLiteral("0.1")) - Decimal::fromString(QStringLiteral("0.30"))).toString(),
        QStringLiteral("-0.2"));
    // In tenths this sum is 10^19 + 1, above the signed 64-bit limit of about 9.22 * 10^18, so it
    // must throw rather than lose the 0.1.
    EXPECT_THROW(Decimal::fromString(QStringLiteral("1000000000000000000")) +
                     Decimal::fromString(QStringLiteral("0.1")),
                 CurrencyError);
}
