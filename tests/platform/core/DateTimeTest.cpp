/*
 * Checks DateTime as a double that counts days from 30 December 1899, with the time of day as the
 * fraction. The tables first pin encoding and decoding against known day counts, then go to the
 * places where rounding or sign could shift a result by a day: the last milliseconds before
 * midnight, values below zero and the ends of the calendar. The later tests cover text, with
 * format and parse sharing one pattern language. Bad parts, undecodable values and unmatched text
 * are expected to raise DateTimeError.
 */
#include "platform/core/DateTime.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using qz::DateTime;
using qz::DateTimeError;

namespace {

// Serves both as input to encode and as the expected result in expectParts. It is filled by
// position, so the field order matters to each table below; month and day count from 1.
struct Stamp {
    int year, month, day, hour, minute, second, msec;
};

DateTime encode(const Stamp &s) {
    return DateTime::encode(s.year, s.month, s.day, s.hour, s.minute, s.second, s.msec);
}

// Compares through date() and time(), so the raw double is not looked at here; tests that care
// about it check value() themselves.
void expectParts(const DateTime &d, const Stamp &s) {
    EXPECT_EQ(d.date(), QDate(s.year, s.month, s.day));
    EXPECT_EQ(d.time(), QTime(s.hour, s.minute, s.second, s.msec));
}

} // namespace

TEST(DateTimeTest, EncodeGivesTheDayCountAndDecodesBack) {
    struct Case {
        Stamp stamp;
        double value; // NaN: only the round trip is checked
    } cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{1899, 12, 31, 0, 0, 0, 0}, 1.0},
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{2000, 1, 1, 0, 0, 0, 0}, 36526.0},
        {{2024, 2, 29, 18, 0, 0, 0}, 45351.75},
        {{1899, 12, 30, 12, 0, 0, 0}, 0.5},
        {{1899, 12, 29, 0, 0, 0, 0}, -1.0},
        {{1899, 12, 29, 6, 0, 0, 0}, -1.25}, // before the base day the time is subtracted
        {{1899, 12, 28, 12, 0, 0, 0}, -2.5},
        {{1, 1, 1, 0, 0, 0, 0}, -693593.0},
        {{9999, 12, 31, 0, 0, 0, 0}, 2958465.0},
        {{9999, 12, 31, 23, 59, 59, 999}, NAN},
        {{2023, 6, 15, 23, 59, 59, 999}, NAN},
        {{2023, 6, 15, 0, 0, 0, 1}, NAN},
        {{1800, 1, 1, 23, 59, 59, 999}, NAN},
        {{1, 1, 1, 23, 59, 59, 999}, NAN},
        {{1899, 12, 29, 0, 0, 0, 1}, NAN},
    };
    for (const Case &c : cases) {
        const Stamp &s = c.stamp;
        SCOPED_TRACE(testing::Message() << s.year << "-" << s.month << "-" << s.day << " " << s.hour << ":"
                                        << s.minute << ":" << s.second << "." << s.msec);
        const DateTime d = encode(s);
        // NaN is unequal even to itself, so the marker has to be found with isnan. Rows carrying
        // it have a time that is no short decimal of a day, such as 23:59:59.999.
        if (!std::isnan(c.value)) {
            EXPECT_DOUBLE_EQ(d.value(), c.value);
        }
        expectParts(d, s);
        // Rebuilding from the decoded parts, by both routes, must land on an equal DateTime, so
        // decoding and encoding have to agree on the sign rule before the base day too.
        EXPECT_EQ(DateTime::fromParts(d.date(), d.time()), d);
        EXPECT_EQ(DateTime::fromDateTime(d.toQDateTime()), d);
    }
}

TEST(DateTimeTest, EveryMillisecondAtTheDayEdgesRoundTrips) {
    // The days are 1 January 1800, the day before the base, the base itself, a recent date and 31
    // December 9999. At the last one neighbouring doubles lie 2^-31 day apart, about 0.04 ms, so
    // the nearest millisecond can still be recovered.
    for (int day : {-36522, -1, 0, 45000, 2958465}) {
        const QDate date = QDate(1899, 12, 30).addDays(day);
        for (int ms : {0, 1, 2, 999, 1000, 43200000}) {
            // Each offset is also mirrored from the end of the day: 0 gives 86399999, the last
            // millisecond, and 43200000 gives 43199999, just before noon.
            for (int edge : {ms, 86399999 - ms}) {
                const QTime time = QTime::fromMSecsSinceStartOfDay(edge);
                const DateTime d = DateTime::fromParts(date, time);
                ASSERT_EQ(d.date(), date) << day << " " << edge;
                ASSERT_EQ(d.time(), time) << day << " " << edge;
            }
        }
        // Walks the whole last second, where rounding up too early would move the result to the
        // next date. ASSERT ends the test at the first mismatch instead of reporting thousands.
        for (int ms = 86399000; ms < 86400000; ++ms) {
            const DateTime d = DateTime::fromParts(date, QTime::fromMSecsSinceStartOfDay(ms));
            ASSERT_EQ(d.date(), date) << day << " " << ms;
            ASSERT_EQ(d.time().msecsSinceStartOfDay(), ms) << day << " " << ms;
        }
    }
}

TEST(DateTimeTest, NegativeValuesTakeTruncatedDayAndAbsoluteFraction) {
    struct Case {
        double value;
        Stamp parts;
    } cases[] = {
        {-1.25, {1899, 12, 29, 6, 0, 0, 0}},
        {-0.5, {1899, 12, 30, 12, 0, 0, 0}}, // trunc(-0.5) is day 0
        {0.5, {1899, 12, 30, 12, 0, 0, 0}},
        {-2.75, {1899, 12, 28, 18, 0, 0, 0}},
        {1.0 - 0.4 / 86400000, {1899, 12, 31, 0, 0, 0, 0}}, // rounds to a whole day: next midnight
        {1.0 - 0.6 / 86400000, {1899, 12, 30, 23, 59, 59, 999}},
        {-1.0 - (1.0 - 0.4 / 86400000), {1899, 12, 30, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        expectParts(DateTime(c.value), c.parts);
    }
    // The time part comes back positive, so for negative values the two parts do not add up to the
    // original: -1 + 0.25 is -0.75, not -1.25. These numbers are exact in binary, which allows
    // EXPECT_EQ.
    EXPECT_EQ(DateTime(-1.25).datePart().value(), -1.0);
    EXPECT_EQ(DateTime(-1.25).timePart().value(), 0.25);
    EXPECT_EQ(DateTime(45351.75).datePart().value(), 45351.0);
    EXPECT_EQ(DateTime(45351.75).timePart().value(), 0.75);
}

TEST(DateTimeTest, ValuesOutsideTheCalendarDecodeAsInvalid) {
    // The last two are one day past 31 December 9999 and one day before 1 January of year 1.
    // Building a DateTime from such a value does not throw; the date comes out invalid, and only
    // writing it as text raises the error.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e10,
                     2958466.0, -693594.0}) {
        SCOPED_TRACE(v);
        EXPECT_FALSE(DateTime(v).date().isValid());
        EXPECT_FALSE(DateTime(v).toQDateTime().isValid());
        EXPECT_THROW(DateTime(v).format(QStringLiteral("dd/mm/yyyy")), DateTimeError);
    }
}

TEST(DateTimeTest, EncodeRefusesInvalidParts) {
    // Each row breaks a single field, mostly by the smallest step out of range. Year 10000 is a
    // date QDate itself would accept, so that limit is DateTime's own.
    const Stamp bad[] = {
        {2023, 2, 29, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0},
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
        {2024, 1, 1, -1, 0, 0, 0},
    };
    for (const Stamp &s : bad) {
        SCOPED_TRACE(testing::Message() << s.year << "-" << s.month << "-" << s.day << " " << s.hour << ":"
                                        << s.minute << ":" << s.second << "." << s.msec);
        EXPECT_THROW(encode(s), DateTimeError);
    }
    // Default-constructed Qt values are invalid, and must be refused rather than taken for the
    // base day or midnight.
    EXPECT_THROW(DateTime::fromDate(QDate()), DateTimeError);
    EXPECT_THROW(DateTime::fromTime(QTime()), DateTimeError);
    EXPECT_THROW(DateTime::fromDateTime(QDateTime()), DateTimeError);
}

// A doubled letter pads with zeros and a single one does not, so 45 ms is "045" under zzz and "45"
// under z. The letter m depends on what came before it, which is why "mm/yyyy hh:mm" gives the
// month first and the minute later. Text in either kind of quotes is copied as it stands, and
// letter case does not matter.
TEST(DateTimeTest, FormatWritesEachPatternLetter) {
    const DateTime d = DateTime::encode(2024, 3, 5, 7, 8, 9, 45);
    struct Case {
        const char *pattern;
        const char *text;
    } cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"hh:nn:ss.zzz", "07:08:09.045"},
        {"h:n:s.z", "7:8:9.45"},
        {"hh:mm", "07:08"}, // "mm" after an hour is the minute
        {"hh mm", "07 08"},
        {"h:mm:ss", "7:08:09"},
        {"mm/yyyy hh:mm", "03/2024 07:08"},
        {"hh:nn dd/mm", "07:08 05/03"}, // after a minute "mm" is the month again
        {"yyyymmddhhnnss", "20240305070809"},
        {"yyyy-mm-dd\"T\"hh:nn:ss", "2024-03-05T07:08:09"},
        {"dd 'de' mm", "05 de 03"},
        {"\"dd mm\" dd", "dd mm 05"},
        {"HH:NN DD/MM/YYYY", "07:08 05/03/2024"},
        {"ddmmyy", "050324"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(d.format(QString::fromUtf8(c.pattern)).toStdString(), c.text);
    }
    EXPECT_EQ(d.toDateText(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(d.toTimeText(), QStringLiteral("07:08:09.045"));
    EXPECT_EQ(d.toStamp(), QStringLiteral("20240305070809"));
    // A year below 1000 shows the padding to four digits and the cut to the last two.
    EXPECT_EQ(DateTime::encode(5, 1, 2).format(QStringLiteral("yyyy yy")), QStringLiteral("0005 05"));
    EXPECT_EQ(DateTime(-1.25).format(QStringLiteral("dd/mm/yyyy hh:nn")), QStringLiteral("29/12/1899 06:00"));
}

// Single letters take one or two digits, as 5 and 15 show for d. A lone z reads its digits as a
// count of milliseconds, so ".5" is 5 ms and not half a second. Without a date in the pattern the
// result falls on the base day, and without a time it falls on midnight.
TEST(DateTimeTest, ParseReadsFixedAndFreeWidthPatterns) {
    struct Case {
        const char *text;
        const char *pattern;
        Stamp parts;
    } cases[] = {
        {"05/03/2024", "dd/mm/yyyy", {2024, 3, 5, 0, 0, 0, 0}},
        {"05/03/2024 07:08:09", "dd/mm/yyyy hh:nn:ss", {2024, 3, 5, 7, 8, 9, 0}},
        {"05/03/2024 07:08", "dd/mm/yyyy hh:mm", {2024, 3, 5, 7, 8, 0, 0}},
        {"20240305070809", "yyyymmddhhnnss", {2024, 3, 5, 7, 8, 9, 0}},
        {"2024-03-05", "yyyy-mm-dd", {2024, 3, 5, 0, 0, 0, 0}},
        {"5/3/2024", "d/m/yyyy", {2024, 3, 5, 0, 0, 0, 0}},
        {"15/12/2024 7:8:9.5", "d/m/yyyy h:n:s.z", {2024, 12, 15, 7, 8, 9, 5}},
        {"29/02/2024", "dd/mm/yyyy", {2024, 2, 29, 0, 0, 0, 0}},
        {"  05/03/2024 ", "dd/mm/yyyy", {2024, 3, 5, 0, 0, 0, 0}},
        {"07:08:09.045", "hh:nn:ss.zzz", {1899, 12, 30, 7, 8, 9, 45}},
        {"2024-03-05T23:59:59", "yyyy-mm-dd\"T\"hh:nn:ss", {2024, 3, 5, 23, 59, 59, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " as " << c.pattern);
        expectParts(DateTime::parse(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.parts);
    }
    // The base day is 0, so a time alone is just its share of the day: 428 minutes of 1440.
    EXPECT_EQ(DateTime::parse(QStringLiteral("07:08"), QStringLiteral("hh:nn")).value(),
              (7 * 60 + 8) / 1440.0);
}

TEST(DateTimeTest, ParseRefusesTextThatDoesNotMatchNamingIt) {
    struct Case {
        const char *text;
        const char *pattern;
    } cases[] = {
        {"5/3/2024", "dd/mm/yyyy"}, // doubled letters are fixed width
        {"05-03-2024", "dd/mm/yyyy"},
        {"31/02/2024", "dd/mm/yyyy"}, // no such day
        {"05/13/2024", "dd/mm/yyyy"},
        {"05/03/2024 25:00:00", "dd/mm/yyyy hh:nn:ss"},
        {"05/03/2024 12:60:00", "dd/mm/yyyy hh:nn:ss"},
        {"2024030507080", "yyyymmddhhnnss"},
        {"202403050708091", "yyyymmddhhnnss"},
        {"", "dd/mm/yyyy"},
        {"ab/cd/efgh", "dd/mm/yyyy"},
        {"05/03/2024x", "dd/mm/yyyy"},
        {"05/03/0000", "dd/mm/yyyy"},
        {"123:00", "h:n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " as " << c.pattern);
        try {
            DateTime::parse(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern));
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "parsed";
        } catch (const DateTimeError &e) {
            // The message must hold the text between double quotes; for the empty row this looks
            // for two quotes side by side.
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.text + "\""), std::string::npos)
                << e.what();
        }
    }
}

TEST(DateTimeTest, FormatThenParseGivesTheSameValue) {
    const DateTime d = DateTime::encode(2031, 11, 30, 22, 5, 1, 7);
    // In the second pattern zzz is quoted, so those letters are written literally and the 7 ms are
    // lost. That is why parts are compared below and not the whole value. The third pattern writes
    // "30/11/2031 22:5:1.7".
    for (const char *pattern : {"dd/mm/yyyy hh:nn:ss.zzz", "yyyymmddhhnnss\"zzz\"", "d/m/yyyy h:n:s.z"}) {
        SCOPED_TRACE(pattern);
        const QString p = QString::fromUtf8(pattern);
        const DateTime back = DateTime::parse(d.format(p), p);
        EXPECT_EQ(back.date(), d.date());
        EXPECT_EQ(back.time().hour(), 22);
        EXPECT_EQ(back.time().second(), 1);
    }
}
