#pragma once
// Date and time as a day count since 1899-12-30 (the integral part is the day, the fraction the time of day).
#include <compare>
#include <stdexcept>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace qz {

class DateTimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : m_value(days) {}

    static DateTime now();
    static DateTime today();
    static DateTime fromDate(const QDate &date);
    static DateTime fromTime(const QTime &time);
    static DateTime fromDateTime(const QDateTime &dateTime);
    static DateTime fromParts(const QDate &date, const QTime &time);
    // Invalid parts throw.
    static DateTime encode(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                           int msec = 0);

    constexpr double value() const { return m_value; }
    bool isZero() const { return m_value == 0.0; }
    QDate date() const;
    QTime time() const;
    QDateTime toQDateTime() const;
    DateTime datePart() const;
    DateTime timePart() const;
    DateTime addDays(double days) const { return DateTime(m_value + days); }

    // Patterns as the system writes them: d dd m mm yy yyyy h hh n nn s ss z zzz; "mm" right after an hour
    // means minutes; any other character and text between double quotes is copied.
    QString format(const QString &pattern) const;
    // Reads text written with a pattern of the same letters (fixed widths for the doubled letters).
    static DateTime parse(const QString &text, const QString &pattern);

    QString toDateText() const { return format(QStringLiteral("dd/mm/yyyy")); }
    QString toTimeText() const { return format(QStringLiteral("hh:nn:ss.zzz")); }
    QString toStamp() const { return format(QStringLiteral("yyyymmddhhnnss")); }

    constexpr auto operator<=>(const DateTime &) const = default;

private:
    double m_value = 0.0;
};

} // namespace qz
