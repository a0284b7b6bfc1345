/*
 * Stores a moment as a double, with the day count from 1899-12-30 in the integral part and the
 * time of day in the fraction, and converts it to and from Qt dates and pattern text. The
 * factories build the number through compose, and the readers take it apart through decode, which
 * rounds to the millisecond. Formatting and parsing share tokenize, so a pattern means the same in
 * both directions. The plain Qt getters return invalid values for an undecodable number, while
 * formatting and splitting off a part throw.
 */
#include "platform/core/DateTime.h"

#include <cmath>
#include <optional>
#include <vector>

namespace qz {

namespace {

constexpr qint64 BaseJulianDay = 2415019; // 1899-12-30
constexpr qint64 MsPerDay = 86400000;
constexpr qint64 MinDay = -693593; // 0001-01-01
constexpr qint64 MaxDay = 2958465; // 9999-12-31

struct Decoded {
    qint64 day = 0; // days since 1899-12-30
    int msec = 0;   // of that day
};

// The integral part is the day even for negative values; the time is the absolute fraction, rounded to the
// millisecond (a fraction that rounds to a whole day moves to the next day's midnight).
std::optional<Decoded> decode(double value) {
    // Has to come before the cast below, since converting NaN or infinity to an integer is
    // undefined.
    if (!std::isfinite(value)) return std::nullopt;
    const double whole = std::trunc(value);
    if (whole < double(MinDay) || whole > double(MaxDay)) return std::nullopt;
    Decoded d;
    d.day = static_cast<qint64>(whole);
    // -1.25 has whole part -1 and fraction 0.25, so it is 06:00 on 1899-12-29. On day 0 the sign
    // vanishes: -0.25 and 0.25 are both 06:00 on 1899-12-30.
    qint64 ms = std::llround(std::abs(value - whole) * double(MsPerDay));
    if (ms >= MsPerDay) {
        ms -= MsPerDay;
        ++d.day;
        // The last day's range check looked at the unrounded value, so rounding up to midnight can
        // still step past 9999-12-31.
        if (d.day > MaxDay) return std::nullopt;
    }
    d.msec = static_cast<int>(ms);
    return d;
}

Decoded checkedDecode(double value) {
    const auto d = decode(value);
    if (!d)
        throw DateTimeError(QStringLiteral("Data fora do limite: %1").arg(value, 0, 'g', 17).toStdString());
    return *d;
}

QDate dateOf(const Decoded &d) {
    return QDate::fromJulianDay(BaseJulianDay + d.day);
}

QTime timeOf(const Decoded &d) {
    return QTime::fromMSecsSinceStartOfDay(d.msec);
}

// Inverse of decode: 06:00 on 1899-12-29 is day -1 with fraction 0.25 and becomes -1.25. Adding
// the fraction instead would give -0.75, which decode reads as 18:00 on the base day.
double compose(const QDate &date, const QTime &time) {
    // An invalid date has no day number to subtract from.
    const qint64 day = date.isValid() ? date.toJulianDay() - BaseJulianDay : 0;
    if (!date.isValid() || day < MinDay || day > MaxDay)
        throw DateTimeError(
            QStringLiteral("Data inválida: %1").arg(date.toString(Qt::ISODate)).toStdString());
    if (!time.isValid()) throw DateTimeError("Hora inválida");
    const double fraction = double(time.msecsSinceStartOfDay()) / double(MsPerDay);
    // Before the base day the time still counts forward from the day's start, so it is subtracted.
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

enum class Field { Literal, Day, Month, Year2, Year4, Hour, Minute, Second, Msec };

struct Token {
    Field field = Field::Literal;
    int width = 0; // digits written; in parsing a width of 1 reads up to maxWidth digits
    QString text;  // literal text
};

int maxWidth(Field f) {
    switch (f) {
    case Field::Year4:
        return 4;
    case Field::Msec:
        return 3;
    default:
        return 2;
    }
}

bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Splits a pattern into fields and literal text, ignoring the case of field letters. Quoted text
// is copied without its quotes, and an unclosed quote runs to the end of the pattern. Neighbouring
// literal pieces are merged into one token.
std::vector<Token> tokenize(const QString &pattern) {
    std::vector<Token> tokens;
    auto literal = [&tokens](const QString &text) {
        if (!tokens.empty() && tokens.back().field == Field::Literal)
            tokens.back().text += text;
        else
            tokens.push_back({Field::Literal, 0, text});
    };
    // Tracks the last letter outside quotes, to decide what "m" means. Separators and quoted text
    // do not reset it, so the "mm" in "hh:mm" is still the minute.
    QChar lastLetter;
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            qsizetype end = pattern.indexOf(c, i + 1);
            if (end < 0) end = n;
            literal(pattern.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (!isLetter(c)) {
            literal(QString(c));
            ++i;
            continue;
        }
        const QChar letter = c.toLower();
        qsizetype run = 1;
        while (i + run < n && pattern[i + run].toLower() == letter)
            ++run;
        Token t;
        // A run longer than its field can use is split, not rejected: "ddd" becomes a two-digit
        // day followed by a one-digit day.
        int used = int(std::min<qsizetype>(run, 2));
        switch (letter.unicode()) {
        case u'd':
            t = {Field::Day, used, {}};
            break;
        case u'm':
            // Right after an hour, "m" is the minute.
            t = {lastLetter == u'h' ? Field::Minute : Field::Month, used, {}};
            break;
        case u'n':
            t = {Field::Minute, used, {}};
            break;
        case u'h':
            t = {Field::Hour, used, {}};
            break;
        case u's':
            t = {Field::Second, used, {}};
            break;
        case u'y':
            // One or two letters mean a two-digit year; three or four mean the full year, so "yyy"
            // acts like "yyyy".
            if (run <= 2) {
                used = int(run);
                t = {Field::Year2, 2, {}};
            } else {
                used = int(std::min<qsizetype>(run, 4));
                t = {Field::Year4, 4, {}};
            }
            break;
        case u'z':
            used = run >= 3 ? 3 : 1;
            t = {Field::Msec, used, {}};
            break;
        default:
            used = 1;
            literal(QString(c));
            break;
        }
        // Letters that name no field were already added as literal text and leave t as an empty
        // literal, which must not be added again.
        if (t.field != Field::Literal) tokens.push_back(t);
        // A minute written with "m" is remembered as "n", so a later "m" is a month again.
        lastLetter = (letter == u'm' && t.field == Field::Minute) ? QChar(u'n') : letter;
        i += used;
    }
    return tokens;
}

QString number(int value, int width) {
    // Pads but does not cut: 7 with width 2 gives "07", and 12 with width 1 stays "12".
    return QString::number(value).rightJustified(width, u'0');
}

// A two-digit year falls in the century window that starts 50 years before the current year.
int expandYear(int yy) {
    const int base = QDate::currentDate().year() - 50;
    // With 2024 as the current year the window is 1974 to 2073: 74 gives 1974, while 73 first
    // gives 1973, falls below the base and moves to 2073.
    int year = base / 100 * 100 + yy;
    if (year < base) year += 100;
    return year;
}

} // namespace

DateTime DateTime::now() {
    return fromDateTime(QDateTime::currentDateTime());
}

DateTime DateTime::today() {
    return fromDate(QDate::currentDate());
}

DateTime DateTime::fromDate(const QDate &date) {
    return DateTime(compose(date, QTime(0, 0)));
}

DateTime DateTime::fromTime(const QTime &time) {
    // The base day has number 0, so a bare time is just its fraction, from 0 up to but not
    // including 1.
    return DateTime(compose(QDate(1899, 12, 30), time));
}

DateTime DateTime::fromDateTime(const QDateTime &dateTime) {
    if (!dateTime.isValid()) throw DateTimeError("Data e hora inválidas");
    // The date and time are taken as the QDateTime shows them; its time zone is not stored.
    return DateTime(compose(dateTime.date(), dateTime.time()));
}

DateTime DateTime::fromParts(const QDate &date, const QTime &time) {
    return DateTime(compose(date, time));
}

DateTime DateTime::encode(int year, int month, int day, int hour, int minute, int second, int msec) {
    // QDate also accepts years before 1, hence the separate year test. Checking here lets the
    // message show the rejected numbers, which an invalid QDate no longer holds.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        throw DateTimeError(QStringLiteral("Data inválida: %1/%2/%3")
                                .arg(number(day, 2), number(month, 2), number(year, 4))
                                .toStdString());
    if (!QTime::isValid(hour, minute, second, msec))
        throw DateTimeError(QStringLiteral("Hora inválida: %1:%2:%3.%4")
                                .arg(number(hour, 2), number(minute, 2), number(second, 2), number(msec, 3))
                                .toStdString());
    return DateTime(compose(QDate(year, month, day), QTime(hour, minute, second, msec)));
}

QDate DateTime::date() const {
    const auto d = decode(m_value);
    return d ? dateOf(*d) : QDate();
}

QTime DateTime::time() const {
    const auto d = decode(m_value);
    return d ? timeOf(*d) : QTime();
}

QDateTime DateTime::toQDateTime() const {
    const auto d = decode(m_value);
    return d ? QDateTime(dateOf(*d), timeOf(*d)) : QDateTime();
}

DateTime DateTime::datePart() const {
    // Goes through decode instead of cutting the fraction, so a value within half a millisecond of
    // midnight gives the next day, in agreement with date().
    return fromDate(dateOf(checkedDecode(m_value)));
}

DateTime DateTime::timePart() const {
    // The result lies on the base day and is not negative: the time part of -1.25 is 0.25.
    return fromTime(timeOf(checkedDecode(m_value)));
}

QString DateTime::format(const QString &pattern) const {
    // Decoding once keeps date and time consistent when rounding carries the value to the next
    // day.
    const Decoded d = checkedDecode(m_value);
    const QDate date = dateOf(d);
    const QTime time = timeOf(d);
    QString out;
    for (const Token &t : tokenize(pattern)) {
        switch (t.field) {
        case Field::Literal:
            out += t.text;
            break;
        case Field::Day:
            out += number(date.day(), t.width);
            break;
        case Field::Month:
            out += number(date.month(), t.width);
            break;
        case Field::Year2:
            out += number(date.year() % 100, 2);
            break;
        case Field::Year4:
            out += number(date.year(), 4);
            break;
        case Field::Hour:
            out += number(time.hour(), t.width);
            break;
        case Field::Minute:
            out += number(time.minute(), t.width);
            break;
        case Field::Second:
            out += number(time.second(), t.width);
            break;
        case Field::Msec:
            out += number(time.msec(), t.width);
            break;
        }
    }
    return out;
}

// Walks text and pattern side by side: literals must match exactly, including case, and fields
// take ASCII digits. Outer spaces are removed from the text but not from the pattern. If a field
// occurs twice, the last value counts.
DateTime DateTime::parse(const QString &text, const QString &pattern) {
    const std::vector<Token> tokens = tokenize(pattern);
    bool hasDate = false;
    bool hasTime = false;
    for (const Token &t : tokens) {
        if (t.field == Field::Day || t.field == Field::Month || t.field == Field::Year2 ||
            t.field == Field::Year4)
            hasDate = true;
        else if (t.field != Field::Literal)
            hasTime = true;
    }
    // Builds the exception for the caller to throw. The wording depends on the kinds of field in
    // the pattern, so the scan above must be finished first.
    auto fail = [&]() -> DateTimeError {
        const char *what = hasDate && hasTime ? "uma data e hora válida"
                           : hasTime          ? "uma hora válida"
                                              : "uma data válida";
        return DateTimeError(
            QStringLiteral("\"%1\" não é %2").arg(text, QLatin1StringView(what)).toStdString());
    };

    const QString s = text.trimmed();
    // Parts absent from the pattern keep these defaults, so "dd/mm" gives a date in the current
    // year and "mm/yyyy" the first of the month.
    int year = QDate::currentDate().year(), month = 1, day = 1, hour = 0, minute = 0, second = 0, msec = 0;
    qsizetype pos = 0;
    for (const Token &t : tokens) {
        if (t.field == Field::Literal) {
            // Matching the literal before advancing keeps pos within the text, which sliced
            // requires.
            if (!QStringView(s).sliced(pos).startsWith(t.text)) throw fail();
            pos += t.text.size();
            continue;
        }
        // Doubled letters are fixed width; a single letter reads as many digits as the field can hold.
        const bool fixed = t.width > 1 || t.field == Field::Year2;
        const int widest = fixed ? t.width : maxWidth(t.field);
        int value = 0;
        int digits = 0;
        // Single-letter fields are greedy: with pattern "dm" the text "512" is read as day 51 and
        // month 2, which fails later. Milliseconds are taken at face value, so "5" for "z" is 5
        // ms, not 500.
        while (digits < widest && pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9') {
            value = value * 10 + (s[pos].unicode() - u'0');
            ++pos;
            ++digits;
        }
        // "dd" refuses "5" and needs "05", whereas "d" takes either form.
        if (digits == 0 || (fixed && digits != widest)) throw fail();
        switch (t.field) {
        case Field::Day:
            day = value;
            break;
        case Field::Month:
            month = value;
            break;
        case Field::Year2:
            year = expandYear(value);
            break;
        case Field::Year4:
            year = value;
            break;
        case Field::Hour:
            hour = value;
            break;
        case Field::Minute:
            minute = value;
            break;
        case Field::Second:
            second = value;
            break;
        case Field::Msec:
            msec = value;
            break;
        case Field::Literal:
            break;
        }
    }
    if (pos != s.size()) throw fail();
    // A pattern without date fields gives a pure time on the base day, the same value fromTime
    // would produce.
    if (!hasDate) {
        year = 1899;
        month = 12;
        day = 30;
    }
    try {
        return encode(year, month, day, hour, minute, second, msec);
    } catch (const DateTimeError &) {
        // Digits can fit the pattern and still form no real date, such as 31/02. The error from
        // encode is replaced so that the message quotes the text as it was passed in.
        throw fail();
    }
}

} // namespace qz
