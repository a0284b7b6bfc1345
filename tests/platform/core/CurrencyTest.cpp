/*
 * Fixes the behaviour of a money type held as a 64-bit count of ten-thousandths, where raw 125000
 * is 12.5. The first tables pair raw inputs with raw results for parsing, printing, rounding and
 * the operators; later ones use decimal text and choose the rounding mode. Rounding defaults to
 * half-to-even, and a Currency result outside the 64-bit range must raise CurrencyError rather
 * than wrap. Errors are caught and turned into text, so the tests can compare messages and not
 * just the exception type.
 */
#include "platform/core/Currency.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using qz::Currency;
using qz::CurrencyError;

namespace {

// Takes the count of ten-thousandths directly, so expectations depend neither on the parser nor on
// doubles: raw(15) is 0.0015.
Currency raw(std::int64_t r) {
    return Currency::fromRaw(r);
}

// Gives the message of the CurrencyError that f throws, or a marker text when nothing is thrown,
// so a missing error fails the comparison. The message is returned as a std::string copy because
// what() points into an exception that is gone after the handler. Other exception types are not
// caught here.
template <typename F> std::string errorOf(F f) {
    try {
        f();
    } catch (const CurrencyError &e) {
        return e.what();
    }
    return "(no error)";
}

const std::string Overflow = "Valor monetário fora do limite";

} // namespace

TEST(CurrencyTest, FromStringReadsSignSeparatorsAndRoundsExtraDecimalsHalfToEven) {
    // Comma and point both work as the decimal separator. Digits past the fourth decimal all
    // count: 0.00025 is a tie at 2.5 units and gives 2, but 0.000250001 is 2.50001 units and gives
    // 3. The minimum must parse too, although its magnitude does not fit a positive int64.
    struct Case {
        const char *text;
        std::int64_t raw;
    } cases[] = {
        {"-12,5", -125000},
        {"12.50", 125000},
        {"  3 ", 30000},
        {"+7", 70000},
        {".5", 5000},
        {"12.", 120000},
        {"0,0001", 1},
        {"-0", 0},
        {"0.00005", 0},     // tie, 0 is even
        {"0.00015", 2},     // tie, up to even
        {"0.00025", 2},     // tie, down to even
        {"0.000250001", 3}, // above the tie
        {"0.00024999999", 2},
        {"-0.00015", -2},
        {"-0.00025", -2},
        {"1.23456", 12346},
        {"922337203685477.5807", INT64_MAX},
        {"-922337203685477.5808", INT64_MIN},
        {"000000000000000000000000012.3", 123000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Currency::fromString(QString::fromUtf8(c.text)).raw(), c.raw);
        // The throwing and the optional form must agree on each text.
        EXPECT_EQ(Currency::tryFromString(QString::fromUtf8(c.text)), raw(c.raw));
    }
}

TEST(CurrencyTest, FromStringRejectsMalformedTextNamingIt) {
    // A comma together with a point is refused, not read as digit grouping, and digits outside
    // ASCII are refused as well. The message quotes the text exactly as given, blanks included.
    for (const char *text :
         {"", "   ", "1e5", "12.3.4", "abc", "-", "+-1", ".", "1,234.50", "12 3", "12a", "١٢"}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(errorOf([&] { Currency::fromString(t); }),
                  QStringLiteral("\"%1\" não é um valor monetário válido").arg(t).toStdString());
        EXPECT_FALSE(Currency::tryFromString(t).has_value());
    }
}

// 922337203685477.58075 is 9223372036854775807.5 units, a tie whose lower neighbour is odd. It
// goes up to the even ...808, one past the maximum, so the range has to be checked after rounding
// as well.
TEST(CurrencyTest, FromStringOutOfRangeIsAnError) {
    // The last one rounds up past the maximum.
    for (const char *text : {"922337203685477.5808", "-922337203685477.5809",
                             "99999999999999999999999999999999", "922337203685477.58075"}) {
        SCOPED_TRACE(text);
        // Searching backwards from index 0 can only match at the start, so this is a prefix test:
        // the parser's message may continue after the shared wording.
        EXPECT_EQ(errorOf([&] { Currency::fromString(QString::fromUtf8(text)); }).rfind(Overflow, 0), 0u);
        EXPECT_FALSE(Currency::tryFromString(QString::fromUtf8(text)).has_value());
    }
}

// The shortest form drops trailing zeros, while a fixed count keeps them, as in 1.000. Rounding
// for print happens outside the amount's range, so the maximum prints as 922337203685478 although
// rounded(0) refuses that same amount.
TEST(CurrencyTest, ToStringGivesShortestAndFixedForms) {
    struct Case {
        std::int64_t raw;
        int decimals; // -1: shortest form
        const char *text;
    } cases[] = {
        {125000, -1, "12.5"},
        {-1, -1, "-0.0001"},
        {30000, -1, "3"},
        {0, -1, "0"},
        {INT64_MAX, -1, "922337203685477.5807"},
        {INT64_MIN, -1, "-922337203685477.5808"},
        {150, 2, "0.02"}, // 0.015: tie, up to even
        {250, 2, "0.02"}, // 0.025: tie, down to even
        {251, 2, "0.03"},
        {-150, 2, "-0.02"},
        {-250, 2, "-0.02"},
        {-49, 2, "0.00"}, // no negative zero
        {25000, 0, "2"},
        {35000, 0, "4"},
        {-25001, 0, "-3"},
        {12345678, 4, "1234.5678"},
        {10000, 3, "1.000"},
        {INT64_MAX, 0, "922337203685478"}, // rounds past the range without failing
        {INT64_MIN, 2, "-922337203685477.58"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw);
        // The -1 in the table only selects the overload without an argument. Passed on as a count
        // it would throw, as the checks below show.
        const QString text = c.decimals < 0 ? raw(c.raw).toString() : raw(c.raw).toString(c.decimals);
        EXPECT_EQ(text.toStdString(), c.text);
    }
    // Four decimals is all an amount stores, so a fifth is refused instead of being padded with a
    // zero.
    EXPECT_THROW(raw(1).toString(5), CurrencyError);
    EXPECT_THROW(raw(1).toString(-1), CurrencyError);
}

TEST(CurrencyTest, RoundedTiesGoToEvenAndTruncatedCutsTowardZero) {
    // Two decimals means steps of 100 raw units. 12350 lies midway between 12300 and 12400 and
    // rounds to 12400 because 124 is even, while truncating gives 12300. Below zero truncation
    // moves up: -12399 becomes -12300.
    struct Case {
        std::int64_t raw;
        int decimals;
        std::int64_t rounded;
        std::int64_t truncated;
    } cases[] = {
        {12350, 2, 12400, 12300},
        {12450, 2, 12400, 12400},
        {12451, 2, 12500, 12400},
        {-12350, 2, -12400, -12300},
        {-12399, 2, -12400, -12300},
        {25000, 0, 20000, 20000},
        {35000, 0, 40000, 30000},
        {-15000, 0, -20000, -10000},
        {12345, 4, 12345, 12345},
        {5, 3, 0, 0},
        {15, 3, 20, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << " to " << c.decimals);
        EXPECT_EQ(raw(c.raw).rounded(c.decimals).raw(), c.rounded);
        EXPECT_EQ(raw(c.raw).truncated(c.decimals).raw(), c.truncated);
    }
    // The maximum ends in .5807, so the nearest whole amount lies above the range and rounding
    // must fail. Truncating only moves toward zero and cannot leave the range.
    EXPECT_EQ(errorOf([] { Currency::max().rounded(0); }), Overflow);
    EXPECT_EQ(Currency::max().truncated(0).raw(), 9223372036854770000);
    EXPECT_THROW(raw(1).rounded(5), CurrencyError);
    EXPECT_THROW(raw(1).truncated(-1), CurrencyError);
}

TEST(CurrencyTest, AdditionAndSubtractionAreExactAndRefuseOverflow) {
    EXPECT_EQ((raw(1) + raw(2)).raw(), 3);
    // The result is -1, not 0, because the negative side holds one value more than the positive
    // side.
    EXPECT_EQ((Currency::max() + Currency::min()).raw(), -1);
    EXPECT_EQ((Currency::min() - Currency::min()).raw(), 0);
    EXPECT_EQ(errorOf([] { Currency::max() + raw(1); }), Overflow);
    EXPECT_EQ(errorOf([] { Currency::min() + raw(-1); }), Overflow);
    EXPECT_EQ(errorOf([] { Currency::min() - raw(1); }), Overflow);
    // Subtracting a negative amount grows the result, so subtraction has to guard the upper end as
    // well as the lower.
    EXPECT_EQ(errorOf([] { Currency::max() - raw(-1); }), Overflow);
    Currency c = Currency::max();
    EXPECT_THROW(c += raw(1), CurrencyError);
    EXPECT_EQ(c, Currency::max()); // unchanged after the refusal
    c = Currency::min();
    EXPECT_THROW(c -= raw(1), CurrencyError);
}

// The minimum has no positive counterpart in 64 bits, so both operations must refuse it, while the
// maximum negates without trouble.
TEST(CurrencyTest, NegationAndAbsRefuseTheMinimum) {
    EXPECT_EQ((-raw(5)).raw(), -5);
    EXPECT_EQ(raw(-5).abs().raw(), 5);
    EXPECT_EQ((-Currency::max()).raw(), -INT64_MAX);
    EXPECT_EQ(errorOf([] { -Currency::min(); }), Overflow);
    EXPECT_EQ(errorOf([] { Currency::min().abs(); }), Overflow);
}

TEST(CurrencyTest, MultiplyByIntegerIsExact) {
    EXPECT_EQ((raw(123456) * std::int64_t(3)).raw(), 370368);
    EXPECT_EQ((raw(-7) * std::int64_t(-3)).raw(), 21);
    EXPECT_EQ((Currency::min() * std::int64_t(1)).raw(), INT64_MIN);
    EXPECT_EQ(errorOf([] { Currency::max() * std::int64_t(2); }), Overflow);
    EXPECT_EQ(errorOf([] { Currency::min() * std::int64_t(-1); }), Overflow);
    EXPECT_EQ(errorOf([] { raw(2) * INT64_MAX; }), Overflow);
}

TEST(CurrencyTest, OtherIntegerTypesTakeTheExactIntegerPath) {
    // 2^53 + 1 is not a double: through the double path the product would be off by one.
    EXPECT_EQ((raw(1) * 9007199254740993LL).raw(), 9007199254740993);
    // Plain int, qsizetype and unsigned operands must give exact integer results as well. The
    // quotients round like any other: 5 / 2 is 2.5 and goes to 2, 7 / 2 is 3.5 and goes to 4.
    EXPECT_EQ((raw(5) * 3).raw(), 15);
    EXPECT_EQ((raw(5) * qsizetype(3)).raw(), 15);
    EXPECT_EQ((raw(5) / 2).raw(), 2);
    EXPECT_EQ((raw(7) / 2u).raw(), 4);
    EXPECT_EQ((raw(5) * std::uint64_t(2)).raw(), 10);
    // 2^63 is one more than INT64_MAX. It must be refused as too large, not wrapped into a
    // negative factor.
    EXPECT_EQ(errorOf([] { raw(1) * (std::uint64_t(1) << 63); }), Overflow);
}

TEST(CurrencyTest, DivideByIntegerRoundsHalfToEven) {
    // Signs do not change how ties fall: -5 / 2 is -2.5 and gives -2, -7 / 2 is -3.5 and gives -4.
    // The INT64_MIN divisor is an edge of its own, because its magnitude does not fit a signed
    // 64-bit value.
    struct Case {
        std::int64_t raw;
        std::int64_t divisor;
        std::int64_t result;
    } cases[] = {
        {10000, 3, 3333},
        {20000, 3, 6667},
        {5, 2, 2},
        {7, 2, 4},
        {-5, 2, -2},
        {-7, 2, -4},
        {5, -2, -2},
        {-6, -4, 2},
        {INT64_MIN, 2, INT64_MIN / 2},
        {INT64_MAX, INT64_MAX, 1},
        {INT64_MIN, INT64_MAX, -1},
        {1, INT64_MIN, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << " / " << c.divisor);
        EXPECT_EQ((raw(c.raw) / c.divisor).raw(), c.result);
    }
    // The quotient would be 2^63, one above the maximum. Plain int64 division is undefined for
    // this pair, so it needs its own check.
    EXPECT_EQ(errorOf([] { Currency::min() / std::int64_t(-1); }), Overflow);
    EXPECT_THROW(raw(1) / std::int64_t(0), CurrencyError);
}

TEST(CurrencyTest, MultiplyByDoubleWorksOnTheFactorsDecimalValue) {
    // The factor counts as the short decimal it is written as, not as its binary value. The two
    // would part at ties: 45 × 0.7 gives 32 but would give 31 from the binary product, and 55 ×
    // 1.1 gives 60 but would give 61.
    struct Case {
        std::int64_t raw;
        double factor;
        std::int64_t result;
    } cases[] = {
        {123456, 1.5, 185184}, // 12.3456 × 1.5 = 18.5184
        {1, 0.5, 0},           // 0.00005: tie to even
        {3, 0.5, 2},
        {1, 1.5, 2},
        {-3, 0.5, -2},
        {-1, 0.5, 0},
        {45, 0.7, 32}, // 31.5 exactly; the binary product is 31.4999…
        {55, 1.1, 60}, // 60.5 exactly; the binary product is 60.5000…1
        {10000, 0.1, 1000},
        {10000, 1.0 / 3.0, 3333},
        {-20000, -0.25, 5000},
        {Currency::max().raw(), 1.0, INT64_MAX},
        {Currency::max().raw(), 1e-300, 0},
        {5, 0.0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << " * " << c.factor);
        EXPECT_EQ((raw(c.raw) * c.factor).raw(), c.result);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(errorOf([] { Currency::max() * 1.0001; }), Overflow);
    EXPECT_EQ(errorOf([] { Currency::min() * -1.0; }), Overflow);
    EXPECT_EQ(errorOf([] { raw(1) * 1e300; }), Overflow);
    // Infinity counts as out of range and carries the shared message. For NaN only the exception
    // type is fixed.
    EXPECT_EQ(errorOf([&] { raw(1) * inf; }), Overflow);
    EXPECT_THROW(raw(1) * nan, CurrencyError);
}

TEST(CurrencyTest, DivideByDoubleRoundsHalfToEven) {
    // The divisor is taken as its decimal too: 3 / 0.4 is 7.5 and goes to 8. The double 0.4 lies
    // slightly above 0.4, so its exact value would put the quotient below the tie and give 7.
    struct Case {
        std::int64_t raw;
        double divisor;
        std::int64_t result;
    } cases[] = {
        {10000, 0.3, 33333}, {1, 2.0, 0},           {3, 2.0, 2},   {1, 0.4, 2},           {3, 0.4, 8},
        {-3, 0.4, -8},       {30000, -1.5, -20000}, {1, 1e300, 0}, {185184, 1.5, 123456},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << " / " << c.divisor);
        EXPECT_EQ((raw(c.raw) / c.divisor).raw(), c.result);
    }
    EXPECT_EQ(errorOf([] { Currency::max() / 0.5; }), Overflow);
    EXPECT_EQ(errorOf([] { raw(1) / 1e-300; }), Overflow);
    EXPECT_EQ(errorOf([] { Currency::min() / -1.0; }), Overflow);
    EXPECT_THROW(raw(1) / 0.0, CurrencyError);
    EXPECT_THROW(raw(1) / std::numeric_limits<double>::quiet_NaN(), CurrencyError);
}

TEST(CurrencyTest, FromIntAndFromDoubleRefuseWhatDoesNotFit) {
    // The largest whole amount that fits. One more would need 9223372036854780000 raw units, above
    // the limit of 9223372036854775807.
    EXPECT_EQ(Currency::fromInt(922337203685477).raw(), 9223372036854770000);
    EXPECT_EQ(Currency::fromInt(-922337203685477).raw(), -9223372036854770000);
    EXPECT_EQ(errorOf([] { Currency::fromInt(922337203685478); }), Overflow);
    EXPECT_EQ(errorOf([] { Currency::fromInt(-922337203685478); }), Overflow);

    // These ties also depend on the decimal reading of the double: 1.23455 is 12345.5 units and
    // goes to 12346, 1.23445 is 12344.5 units and goes to 12344.
    struct Case {
        double value;
        std::int64_t raw;
    } cases[] = {
        {0.1, 1000},      {12.3456, 123456}, {-12.3456, -123456},
        {0.00005, 0},     {0.00015, 2}, // binary 0.00015 × 10^4 is 1.4999…
        {-0.00015, -2},   {0.00025, 2},      {1.23455, 12346},
        {1.23445, 12344}, {-0.0, 0},         {922337203685477.5, 9223372036854775000},
        {1e-300, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Currency::fromDouble(c.value).raw(), c.raw);
    }
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e20,
                     -1e20, 922337203685478.0}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(errorOf([&] { Currency::fromDouble(v); }), Overflow);
    }
    EXPECT_THROW(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()), CurrencyError);
}

TEST(CurrencyTest, ToDoubleIsTheNearestDouble) {
    EXPECT_EQ(raw(1000).toDouble(), 0.1);
    EXPECT_EQ(raw(-123456).toDouble(), -12.3456);
    EXPECT_EQ(Currency::max().toDouble(), 922337203685477.5807);
    EXPECT_EQ(Currency::min().toDouble(), -922337203685477.5808);
    // This raw count is 2^53 + 1, which no double holds. Turning it into a double before dividing
    // by 10000 could round twice, so the result is compared with the literal, which is rounded
    // once.
    EXPECT_EQ(raw(9007199254740993).toDouble(), 900719925474.0993); // past 2^53 raw counts
}

TEST(CurrencyTest, RatioDividesAmountsAndRefusesZero) {
    // Both amounts have the same scale, so it cancels out: 10 / 4 is 2.5. The result is a plain
    // double and is not rounded to four decimals.
    EXPECT_DOUBLE_EQ(raw(100000).ratio(raw(40000)), 2.5);
    EXPECT_DOUBLE_EQ(raw(-1).ratio(raw(3)), -1.0 / 3.0);
    EXPECT_THROW(raw(1).ratio(Currency()), CurrencyError);
}

namespace {

// Goes through the parser, so digits past the fourth decimal would be rounded here, before the
// operation under test. Keep the texts to four decimals.
Currency money(const char *text) {
    return Currency::fromString(QString::fromLatin1(text));
}

// For factors and percentages that need more decimals than an amount can store, such as
// 0.99999999995.
qz::Decimal dec(const char *text) {
    return qz::Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

TEST(CurrencyTest, ProductsAndQuotientsRoundOnceOnTheExactDecimalValue) {
    using qz::Rounding;
    // 26.50 × 1.6483 ties at the fifth decimal: half-to-even gives 43.6800, TowardZero 43.6799.
    // scaled multiplies by its first argument and divides by its second, so 10.00 × 1 / 3 cut to
    // cents is 3.33. Cut and TowardZero are not interchangeable, since only Cut gains from the
    // pre-rounding shown near the end of the table.
    struct Case {
        Currency result;
        const char *expected;
    } cases[] = {
        // 485.05 × 19.9 % is exactly 96.52495: the tie goes to the even 96.5250
        {money("485.05").percent(dec("19.9")), "96.525"},
        {money("485.05").percent(qz::Decimal::fromDouble(19.9)), "96.525"},
        {money("-485.05").percent(dec("19.9")), "-96.525"},
        {money("485.05").percent(dec("19.9"), Rounding::TowardZero), "96.5249"},
        // straight to cents it is below the half; the stored 96.5250 rounds to 96.53 in the summary
        {money("485.05").percent(dec("19.9"), Rounding::HalfAwayFromZero, 2), "96.52"},
        {money("485.05").percent(dec("19.9")).rounded(2, Rounding::HalfAwayFromZero), "96.53"},
        {money("96.525").rounded(2, Rounding::HalfEven), "96.52"},
        // 26.50 × 1.6483 is 43.679950
        {money("26.50").times(dec("1.6483")), "43.68"},
        {money("26.50").times(dec("1.6483"), Rounding::TowardZero), "43.6799"},
        {money("100").dividedBy(dec("1.1")), "90.9091"},
        {money("0.0005").rounded(3, Rounding::HalfEven), "0"},
        {money("0.0015").rounded(3, Rounding::HalfEven), "0.002"},
        {money("-0.0015").rounded(3, Rounding::HalfAwayFromZero), "-0.002"},
        {money("10.00").scaled(money("1"), money("3"), Rounding::Cut, 2), "3.33"},
        {money("-10.00").scaled(money("2"), money("3"), Rounding::HalfEven, 2), "-6.67"},
        // 0.0001 × 0.99999999995 reaches 0.0001 only through the pre-rounding at 10 decimals
        {money("0.0001").times(dec("0.99999999995"), Rounding::Cut), "0.0001"},
        {money("0.0001").times(dec("0.99999999995"), Rounding::TowardZero), "0"},
        {money("0.0001").times(dec("0.000000001")), "0"},
    };
    // Results are compared in their shortest form, so a stored 43.6800 has to be listed as 43.68.
    for (const Case &c : cases)
        EXPECT_EQ(c.result.toString().toStdString(), c.expected);
    EXPECT_THROW(money("1").dividedBy(qz::Decimal()), CurrencyError);
    EXPECT_THROW(money("1").scaled(money("1"), Currency()), CurrencyError);
}

TEST(CurrencyTest, ProductsReachTheEndsOfTheRangeAndRefuseToPassThem) {
    const Currency top = Currency::max();
    EXPECT_EQ(top.times(dec("1")), top);
    EXPECT_EQ(top.percent(dec("100")), top);
    // The product of the two raw counts is close to 2^126 before the division brings it back. Only
    // the final result may be held to the 64-bit range, not the value in between.
    EXPECT_EQ(top.scaled(top, top), top);
    EXPECT_EQ(Currency::min().scaled(Currency::min(), Currency::min()), Currency::min());
    // The maximum raw count is odd, so its half ends in .5. TowardZero drops that, just as the
    // integer division on the right does.
    EXPECT_EQ(top.percent(dec("50"), qz::Rounding::TowardZero).raw(), INT64_MAX / 2);
    EXPECT_EQ(errorOf([&] { top.times(dec("1.0001")); }), Overflow);
    EXPECT_EQ(errorOf([&] { top.scaled(top, money("0.9999")); }), Overflow);
    EXPECT_EQ(Currency::fromDecimal(top.toDecimal()), top);
}

TEST(CurrencyTest, ShareOutGivesTheRestToTheNamedShare) {
    using qz::Rounding;
    const Currency thirds[] = {money("1"), money("1"), money("1")};
    // Each share is amount × weight / total, rounded with the given mode; the share at index rest
    // then takes whatever is left. For 100 over three equal weights, two shares are 33.33 and the
    // named one gets 100 - 66.66 = 33.34. With 0.02 the others are cut to 0 and it takes the whole
    // amount. An index of -1 names no share, so the three add up to 99.99 only.
    struct Case {
        Currency amount;
        qsizetype rest;
        Rounding mode;
        int decimals;
        std::vector<const char *> expected;
    } cases[] = {
        {money("100"), 2, Rounding::Cut, 2, {"33.33", "33.33", "33.34"}},
        {money("100"), 0, Rounding::Cut, 2, {"33.34", "33.33", "33.33"}},
        {money("100"), 2, Rounding::HalfEven, 4, {"33.3333", "33.3333", "33.3334"}},
        {money("-100"), 2, Rounding::Cut, 2, {"-33.33", "-33.33", "-33.34"}},
        {money("0.02"), 2, Rounding::Cut, 2, {"0", "0", "0.02"}},
        {money("100"), -1, Rounding::Cut, 2, {"33.33", "33.33", "33.33"}},
    };
    for (const Case &c : cases) {
        const auto shares = Currency::shareOut(c.amount, money("3"), thirds, c.rest, c.mode, c.decimals);
        // Fatal, because the loop uses the same index for both lists.
        ASSERT_EQ(shares.size(), c.expected.size());
        for (size_t i = 0; i < shares.size(); ++i)
            EXPECT_EQ(shares[i].toString().toStdString(), c.expected[i]) << c.amount.toString().toStdString();
    }
}

TEST(CurrencyTest, PercentualDeReadsTheStoredPercentageAsItsDecimal) {
    // The percentage may be a double or a Currency. As a double it counts as the decimal 3.3, so
    // 10.00 × 3.3 / 100 is exactly 0.33.
    EXPECT_EQ(PercentualDe(money("10.00"), 3.3), money("0.33"));
    EXPECT_EQ(PercentualDe(money("0.50"), money("2.5")), money("0.0125"));
    EXPECT_EQ(PercentualDe(money("0.01"), 0.5), money("0")); // 0.00005 ties to the even 0
    // 0.03 × 0.5 / 100 is 0.00015, a tie between 0.0001 and 0.0002, and the even 0.0002 wins.
    EXPECT_EQ(PercentualDe(money("0.03"), 0.5), money("0.0002"));
}
