#include "platform/db/StatementText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include <QStringEncoder>

namespace qz::db {

void StatementText::grow(size_t n) {
    m_bytes.resize(std::max(2 * m_bytes.size(), m_used + n + 256));
}

void StatementText::appendInteger(std::int64_t n) {
    char *p = room(24);
    m_used = size_t(std::to_chars(p, p + 24, n).ptr - m_bytes.data());
}

void StatementText::appendUnsigned(std::uint64_t n) {
    char *p = room(24);
    m_used = size_t(std::to_chars(p, p + 24, n).ptr - m_bytes.data());
}

void StatementText::appendDouble(double d) {
    // Whole numbers of up to five digits (quantities, days) print as their digits, which is also the
    // shortest form's text; the general conversion costs many times more.
    if (d > -100000 && d < 100000 && d == double(std::int64_t(d)) && !(d == 0 && std::signbit(d)))
        return appendInteger(std::int64_t(d));
    const char *special = std::isnan(d) ? "NaN" : !std::isinf(d) ? nullptr : d > 0 ? "Infinity" : "-Infinity";
    if (special) {
        const size_t length = std::strlen(special);
        std::memcpy(room(length), special, length);
        m_used += length;
        return;
    }
    // A row's times and dates come back for each of its columns and each row of a posting: the last one's
    // text is kept.
    if (std::memcmp(&d, &m_lastDouble, sizeof d) != 0) {
        m_lastDouble = d;
        m_lastDoubleLength =
            size_t(std::to_chars(m_lastDoubleText, m_lastDoubleText + 32, d).ptr - m_lastDoubleText);
    }
    std::memcpy(room(m_lastDoubleLength), m_lastDoubleText, m_lastDoubleLength);
    m_used += m_lastDoubleLength;
}

void StatementText::appendUtf8(const QString &text) {
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const size_t start = m_used;
    char *p = room(size_t(encoder.requiredSpace(text.size())));
    m_used = size_t(encoder.appendToBuffer(p, text) - m_bytes.data());
    // A lone surrogate: spelt as QString::toUtf8 spells it ("?"), which the encoder does not.
    if (encoder.hasError()) {
        m_used = start;
        const QByteArray utf8 = text.toUtf8();
        std::memcpy(room(size_t(utf8.size())), utf8.constData(), size_t(utf8.size()));
        m_used += size_t(utf8.size());
    }
}

void StatementText::appendBytea(const QByteArray &bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    char *p = room(2 + 2 * size_t(bytes.size()));
    *p++ = '\\';
    *p++ = 'x';
    for (const char c : bytes) {
        *p++ = digits[uchar(c) >> 4];
        *p++ = digits[uchar(c) & 0xf];
    }
    m_used = size_t(p - m_bytes.data());
}

} // namespace qz::db
