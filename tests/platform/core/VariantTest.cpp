/*
 * Pins down how a Variant of each kind is classified, compared and converted. Tables pair values
 * with expected results, and describe labels the failing row through SCOPED_TRACE. Across the
 * conversions, Empty acts as zero, false or empty text, Null throws, and a Boolean counts as -1 or
 * 0 where a number is wanted. Text is parsed for the type asked for, and VariantError is thrown
 * when it cannot be read or the result does not fit.
 */
#include "platform/core/Variant.h"

#include <functional>

#include <gtest/gtest.h>

using qz::Currency;
using qz::DateTime;
using qz::Variant;
using qz::VariantError;

namespace {

// Parsing decimal text gives the exact amount, with no double in between. The text must be plain
// Latin-1, as the literals here are.
Variant moneyVariant(const char *text) {
    return Variant(Currency::fromString(QString::fromLatin1(text)));
}

// The names are indexed by the numeric value of the kind, so their order must match Variant::Kind;
// a kind added to the enum needs its entry here too.
std::string describe(const Variant &v) {
    static const char *kinds[] = {"Empty",    "Null", "Integer", "Int64",  "Double",
                                  "Currency", "Date", "String",  "Boolean"};
    std::string s = kinds[int(v.kind())];
    // Null has to be skipped because its toString throws, which would end the test while it is
    // only building a label.
    if (!v.isEmptyOrNull()) s += "(" + v.toString().toStdString() + ")";
    return s;
}

} // namespace

TEST(VariantTest, EachConstructorGivesItsKind) {
    // isNumeric tells the kind, not whether a conversion would work: the text "12", a Date and a
    // Boolean are all non-numeric here, yet each of them converts to a number.
    struct Case {
        Variant value;
        Variant::Kind kind;
        bool numeric;
    } cases[] = {
        {Variant(), Variant::Kind::Empty, false},
        {Variant::null(), Variant::Kind::Null, false},
        {Variant(5), Variant::Kind::Integer, true},
        {Variant(std::int64_t(5)), Variant::Kind::Int64, true},
        {Variant(qint64(5)), Variant::Kind::Int64, true},
        {Variant(1.5), Variant::Kind::Double, true},
        {moneyVariant("1.5"), Variant::Kind::Currency, true},
        {Variant(DateTime(1.5)), Variant::Kind::Date, false},
        {Variant("x"), Variant::Kind::String, false},
        {Variant(QStringLiteral("12")), Variant::Kind::String, false},
        {Variant(true), Variant::Kind::Boolean, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.value));
        EXPECT_EQ(c.value.kind(), c.kind);
        EXPECT_EQ(c.value.isNumeric(), c.numeric);
    }
    EXPECT_TRUE(Variant().isEmptyOrNull());
    EXPECT_TRUE(Variant::null().isEmptyOrNull());
    EXPECT_FALSE(Variant(0).isEmptyOrNull());
}

TEST(VariantTest, EqualityFollowsTheSystemRules) {
    // Above 2^53 a double cannot hold every integer, and 9007199254740993 would round to this
    // value. The rows that use it show that an Int64 is not turned into a double for the
    // comparison. INT64_MAX against 2^63 checks the same at the top of the range.
    const double twoTo53 = 9007199254740992.0;
    // Equality is symmetric but not transitive: True equals both the text "True" and the text
    // "-1", while those two texts differ from each other. A Currency of 0.1 equals the double 0.1,
    // yet 0.1234 does not equal 0.12345, so the double is not cut to four decimals first.
    struct Case {
        Variant a;
        Variant b;
        bool equal;
    } cases[] = {
        // Null and Empty equal only themselves.
        {Variant::null(), Variant::null(), true},
        {Variant::null(), Variant(), false},
        {Variant::null(), Variant(0), false},
        {Variant::null(), Variant(""), false},
        {Variant(), Variant(), true},
        {Variant(), Variant(0), false},
        {Variant(), Variant(""), false},
        {Variant(), Variant(false), false},
        // Numbers by value across kinds, exactly.
        {Variant(5), Variant(std::int64_t(5)), true},
        {Variant(5), Variant(5.0), true},
        {Variant(5), Variant(5.5), false},
        {Variant(5), moneyVariant("5"), true},
        {Variant(5), moneyVariant("5.0001"), false},
        {moneyVariant("12.5"), Variant(12.5), true},
        {moneyVariant("0.1"), Variant(0.1), true},
        {moneyVariant("0.1234"), Variant(0.12345), false},
        {Variant(std::int64_t(9007199254740993)), Variant(twoTo53), false},
        {Variant(std::int64_t(9007199254740992)), Variant(twoTo53), true},
        {Variant(INT64_MAX), Variant(9223372036854775808.0), false},
        {Variant(DateTime(45351.75)), Variant(45351.75), true},
        {Variant(DateTime(45351.0)), Variant(45351), true},
        {Variant(DateTime(1.5)), moneyVariant("1.5"), true},
        // Text against a number goes through its numeric value; text that is not a number equals no number.
        {Variant("12"), Variant(12), true},
        {Variant(" 12,50 "), moneyVariant("12.5"), true},
        {Variant("12.5"), Variant(12.5), true},
        {Variant("1e3"), Variant(std::int64_t(1000)), true},
        {Variant("0.1"), moneyVariant("0.1"), true},
        {Variant("9223372036854775807"), Variant(INT64_MAX), true},
        {Variant("abc"), Variant(0), false},
        {Variant(""), Variant(0), false},
        {Variant("12abc"), Variant(12), false},
        // Text against text is case-sensitive and literal.
        {Variant("abc"), Variant(QStringLiteral("abc")), true},
        {Variant("abc"), Variant("ABC"), false},
        {Variant("12"), Variant("12.0"), false},
        {Variant(""), Variant(""), true},
        // Booleans: True is -1, False is 0 against numbers; "True"/"False" in any case against text.
        {Variant(true), Variant(true), true},
        {Variant(true), Variant(false), false},
        {Variant(true), Variant(-1), true},
        {Variant(true), Variant(1), false},
        {Variant(false), Variant(0), true},
        {Variant(false), Variant(0.0), true},
        {Variant(true), moneyVariant("-1"), true},
        {Variant(true), Variant("True"), true},
        {Variant(true), Variant("TRUE"), true},
        {Variant(false), Variant("false"), true},
        {Variant(false), Variant("True"), false},
        {Variant(true), Variant("-1"), true},
        {Variant(true), Variant("1"), false},
        {Variant(true), Variant("sim"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.a) + " vs " + describe(c.b));
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal); // symmetric
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(VariantTest, NullConvertsToNothing) {
    const Variant n = Variant::null();
    // The same message is expected from each conversion, whatever the target type. This is where
    // Null parts from Empty, which converts to zero, false or an empty string.
    const std::function<void()> conversions[] = {
        [&] { n.toInt(); },      [&] { n.toInt64(); },  [&] { n.toDouble(); }, [&] { n.toCurrency(); },
        [&] { n.toDateTime(); }, [&] { n.toString(); }, [&] { n.toBool(); },
    };
    for (const auto &convert : conversions) {
        try {
            convert();
            // Reached only when the conversion returned normally. ADD_FAILURE records the failure
            // and the loop goes on to the next conversion.
            ADD_FAILURE() << "converted";
        } catch (const VariantError &e) {
            EXPECT_STREQ(e.what(), "Variante nula não pode ser convertida");
        }
    }
}

TEST(VariantTest, ToIntegerRoundsHalfToEvenAndChecksRange) {
    // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -3.5 gives -4. Just past
    // the half, -2.5001 gives -3. Text follows the same rule and takes a comma or a point as the
    // decimal mark, so "12,5" gives 12 and "13.5" gives 14.
    struct Case {
        Variant value;
        std::int64_t expected;
    } cases[] = {
        {Variant(), 0},
        {Variant(7), 7},
        {Variant("12"), 12},
        {Variant(" -7 "), -7},
        {Variant("12,5"), 12},
        {Variant("13.5"), 14},
        {Variant(2.5), 2},
        {Variant(3.5), 4},
        {Variant(-2.5), -2},
        {moneyVariant("2.5"), 2},
        {moneyVariant("3.5"), 4},
        {moneyVariant("-3.5"), -4},
        {moneyVariant("-2.5001"), -3},
        {Variant(true), -1},
        {Variant(false), 0},
        {Variant(DateTime(1.5)), 2},
        {Variant("1e3"), 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.value));
        EXPECT_EQ(c.value.toInt64(), c.expected);
        // The table serves both widths, so its expected values must fit in 32 bits; larger ones
        // are checked separately below.
        EXPECT_EQ(c.value.toInt(), c.expected);
    }
    EXPECT_EQ(Variant("9223372036854775807").toInt64(), INT64_MAX); // exact, not through a double
    // The largest amount ends in .5807, so it rounds up to ...478.
    EXPECT_EQ(Variant(Currency::max()).toInt64(), 922337203685478);
    // One more than the largest 32-bit integer, so toInt throws where a plain cast would wrap to a
    // negative number.
    EXPECT_THROW(Variant(std::int64_t(2147483648)).toInt(), VariantError);
    EXPECT_THROW(Variant(1e20).toInt64(), VariantError);
    EXPECT_THROW(Variant("abc").toInt(), VariantError);
    // Empty text is not a number and throws, unlike an Empty variant, which gives 0.
    EXPECT_THROW(Variant("").toInt(), VariantError);
    EXPECT_THROW(Variant("1.2.3").toInt64(), VariantError);
}

TEST(VariantTest, ToDoubleAndToCurrencyReadNumbersAndText) {
    EXPECT_EQ(Variant("12,5").toDouble(), 12.5);
    EXPECT_EQ(Variant("-1e-3").toDouble(), -0.001);
    EXPECT_EQ(moneyVariant("0.1").toDouble(), 0.1);
    EXPECT_EQ(Variant(true).toDouble(), -1.0);
    EXPECT_EQ(Variant(DateTime(45351.75)).toDouble(), 45351.75);
    // The value is beyond the range of a double, and the result is an error, not infinity.
    EXPECT_THROW(Variant("1e400").toDouble(), VariantError);
    EXPECT_THROW(Variant("x").toDouble(), VariantError);

    // raw counts ten-thousandths, so "12,3456" is 123456 and 7 is 70000. "0.00015" is one and a
    // half units and rounds to 2.
    struct Case {
        Variant value;
        std::int64_t raw;
    } cases[] = {
        {Variant("12,3456"), 123456}, {Variant("0.00015"), 2}, // decimal text rounds on its digits
        {Variant("1e2"), 1000000},    {Variant(0.1), 1000},    {Variant(7), 70000},
        {Variant(false), 0},          {Variant(), 0},          {moneyVariant("-3.21"), -32100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.value));
        EXPECT_EQ(c.value.toCurrency().raw(), c.raw);
    }
    // The number fits in 64 bits, but its raw amount would be 10000 times larger and does not.
    EXPECT_THROW(Variant(INT64_MAX).toCurrency(), VariantError);
    EXPECT_THROW(Variant("1e20").toCurrency(), VariantError);
    EXPECT_THROW(Variant("abc").toCurrency(), VariantError);
}

TEST(VariantTest, ToDateTimeReadsNumbersAndDateText) {
    // The day comes before the month, so this is 5 March. The next line shows that leading zeros
    // may be left out.
    EXPECT_EQ(Variant("05/03/2024").toDateTime(), DateTime::encode(2024, 3, 5));
    EXPECT_EQ(Variant("5/3/2024 07:08:09").toDateTime(), DateTime::encode(2024, 3, 5, 7, 8, 9));
    // A time alone falls on 30 December 1899, the day numbered zero, so the value holds only the
    // fraction of the day.
    EXPECT_EQ(Variant("07:08").toDateTime(), DateTime::encode(1899, 12, 30, 7, 8));
    // Text that is a plain number is taken as a count of days, the fraction being the time: ,75 is
    // 18:00.
    EXPECT_EQ(Variant("45351,75").toDateTime().value(), 45351.75);
    EXPECT_EQ(Variant(1.5).toDateTime().value(), 1.5);
    EXPECT_EQ(Variant().toDateTime().value(), 0.0);
    // A day that the month lacks is refused, not carried over into March.
    EXPECT_THROW(Variant("31/02/2024").toDateTime(), VariantError);
    EXPECT_THROW(Variant("ontem").toDateTime(), VariantError);
}

TEST(VariantTest, ToStringWritesEachKind) {
    // In double arithmetic 0.1 + 0.2 is slightly above 0.3, and the text hides that, so writing a
    // Double as text and reading it back may not restore the same value. A Currency loses its
    // trailing zeros, and a Date at midnight is written without its time.
    struct Case {
        Variant value;
        const char *text;
    } cases[] = {
        {Variant(), ""},
        {Variant(5), "5"},
        {Variant(std::int64_t(-9000000000)), "-9000000000"},
        {Variant(0.1), "0.1"},
        {Variant(0.1 + 0.2), "0.3"},
        {Variant(-2.5), "-2.5"},
        {moneyVariant("12.50"), "12.5"},
        {Variant(DateTime::encode(2024, 3, 5)), "05/03/2024"},
        {Variant(DateTime::encode(2024, 3, 5, 7, 8, 9)), "05/03/2024 07:08:09"},
        {Variant("x"), "x"},
        {Variant(true), "True"},
        {Variant(false), "False"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.toString().toStdString(), c.text);
    }
    EXPECT_EQ(Variant(QStringLiteral("çã")).toString(), QStringLiteral("çã"));
    // So many days lie far beyond any four-digit year, and toString throws instead of writing a
    // wrong date.
    EXPECT_THROW(Variant(DateTime(1e10)).toString(), VariantError);
}

TEST(VariantTest, ToBoolReadsTrueFalseTextOrANumber) {
    // Any value other than zero is true, with no rounding first: 0.0001 and a Date of 0.5 are true
    // although both would round to 0 as integers. The words are matched in any case, with blanks
    // around them allowed.
    struct Case {
        Variant value;
        bool expected;
    } cases[] = {
        {Variant("True"), true}, {Variant("false"), false},
        {Variant("TRUE"), true}, {Variant(" true "), true},
        {Variant("0"), false},   {Variant("2"), true},
        {Variant("0,0"), false}, {Variant(0), false},
        {Variant(-1), true},     {moneyVariant("0.0001"), true},
        {Variant(0.0), false},   {Variant(), false},
        {Variant(true), true},   {Variant(DateTime(0.5)), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.value));
        EXPECT_EQ(c.value.toBool(), c.expected);
    }
    // A word other than true or false must read as a number, so "sim" throws and does not count as
    // false. Empty text throws as well, while an Empty variant gives false.
    EXPECT_THROW(Variant("sim").toBool(), VariantError);
    EXPECT_THROW(Variant("").toBool(), VariantError);
}
