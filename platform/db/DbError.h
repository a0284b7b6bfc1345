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
