#pragma once
// Errors of the database layer. Messages are the system's own, in Portuguese, and name the table, field,
// index or text at fault; they never carry a password.
#include <stdexcept>

#include <QString>

namespace qz::db {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Another connection holds the lock that a transaction start or a write needs; a retry may succeed.
class LockConflict : public Error {
public:
    using Error::Error;
};

// A write would give a unique index a second row with the same key; nothing was written.
class KeyViolation : public Error {
public:
    using Error::Error;
};

// The database cannot be reached: its server refused or dropped the connection, or the database is missing.
// detail() keeps the database's own text (often English) for the log.
class Unavailable : public Error {
public:
    enum class Reason { Unreachable, NoDatabase, Refused, Lost };
    Unavailable(Reason reason, const QString &message, QString detail)
        : Error(message), m_reason(reason), m_detail(std::move(detail)) {}
    Reason reason() const { return m_reason; }
    const QString &detail() const { return m_detail; }

private:
    Reason m_reason;
    QString m_detail;
};

// A filter text that does not parse or names an unknown field.
class FilterError : public Error {
public:
    using Error::Error;
};

// A text longer than a column that identifies its row: cutting it would store the row under another key.
class TextTooLong : public Error {
public:
    using Error::Error;
};

} // namespace qz::db
