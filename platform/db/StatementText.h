#pragma once
// The text forms of the values bound to one statement, one after another with their terminating zeros, as
// PostgreSQL's text input reads them. Its room is kept from one run to the next, so that binding allocates
// nothing once it has grown; where each value starts is an offset, since the room may move while it grows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

namespace qz::db {

class StatementText {
public:
    // Where the next value starts.
    size_t size() const { return m_used; }
    const char *at(size_t offset) const { return m_bytes.data() + offset; }
    void clear() { m_used = 0; }

    void appendChar(char c) { *room(1) = c, ++m_used; }
    void appendInteger(std::int64_t n);
    void appendUnsigned(std::uint64_t n);
    // The shortest text that reads back as the same double.
    void appendDouble(double d);
    // UTF-8, spelt as QString::toUtf8 spells it.
    void appendUtf8(const QString &text);
    // bytea's escaped input form.
    void appendBytea(const QByteArray &bytes);

private:
    // At least n free bytes after what is used.
    char *room(size_t n) {
        if (m_bytes.size() - m_used < n) grow(n);
        return m_bytes.data() + m_used;
    }
    void grow(size_t n);

    std::vector<char> m_bytes; // all of it is room: the first m_used bytes hold the values
    size_t m_used = 0;
    double m_lastDouble = 0; // the last double written by the general conversion, and its text
    char m_lastDoubleText[32] = {'0'};
    size_t m_lastDoubleLength = 1;
};

} // namespace qz::db
