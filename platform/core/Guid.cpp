/*
 * Converts a GUID between its fields, its 16 bytes and its braced text, and creates random ones.
 * Bytes are put together and taken apart by shifts, so the result does not depend on the machine's
 * byte order. The text shows the integers with their highest digit first, so its first three
 * groups run opposite to the stored bytes. Parsing and printing rely on fixed positions within 38
 * characters.
 */
#include "platform/core/Guid.h"

#include <QUuid>

namespace qz {

namespace {

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// Reads `count` hex digits from `pos`; false on any other character.
template <typename T> bool readHex(const QString &text, qsizetype pos, int count, T &out) {
    // Holds at most eight digits. The index is not checked against the text here, so the caller
    // must have checked the length.
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const int v = hexValue(text[pos + i]);
        if (v < 0) return false;
        value = (value << 4) | std::uint32_t(v);
    }
    out = static_cast<T>(value);
    return true;
}

std::uint32_t readLE(QByteArrayView b, qsizetype pos, int size) {
    std::uint32_t value = 0;
    // Starts at the last byte, the most significant: 78 56 34 12 gives 0x12345678. The cast to an
    // unsigned byte stops values from 0x80 up from spreading their sign into the higher bits.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(b[pos + i]);
    return value;
}

void writeLE(QByteArray &out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

Guid Guid::create() {
    Guid g;
    // Draws again on an all-zero result, because isEmpty treats that value as no GUID.
    do {
        const QUuid u = QUuid::createUuid(); // version 4 from the system's random source
        g.data1 = u.data1;
        g.data2 = u.data2;
        g.data3 = u.data3;
        for (int i = 0; i < 8; ++i)
            g.data4[i] = u.data4[i];
    } while (g.isEmpty());
    return g;
}

Guid Guid::fromBytes(QByteArrayView bytes) {
    // The reads below use fixed offsets up to byte 15 and depend on this check.
    if (bytes.size() != 16)
        throw GuidError(QStringLiteral("Um GUID tem 16 bytes, não %1").arg(bytes.size()).toStdString());
    Guid g;
    g.data1 = readLE(bytes, 0, 4);
    g.data2 = std::uint16_t(readLE(bytes, 4, 2));
    g.data3 = std::uint16_t(readLE(bytes, 6, 2));
    for (int i = 0; i < 8; ++i)
        g.data4[i] = std::uint8_t(bytes[8 + i]);
    return g;
}

QByteArray Guid::toBytes() const {
    QByteArray out;
    out.reserve(16);
    writeLE(out, data1, 4);
    writeLE(out, data2, 2);
    writeLE(out, data3, 2);
    for (std::uint8_t b : data4)
        out.append(char(b));
    return out;
}

std::optional<Guid> Guid::tryParse(const QString &text) {
    // The length comes first so that the fixed indexes after it stay within the text.
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' ||
        text[19] != u'-' || text[24] != u'-')
        return std::nullopt;
    Guid g;
    // The fourth group is the first two bytes of data4; the other six form the last group, at
    // positions 25 to 36.
    if (!readHex(text, 1, 8, g.data1) || !readHex(text, 10, 4, g.data2) || !readHex(text, 15, 4, g.data3) ||
        !readHex(text, 20, 2, g.data4[0]) || !readHex(text, 22, 2, g.data4[1]))
        return std::nullopt;
    for (int i = 0; i < 6; ++i)
        if (!readHex(text, 25 + 2 * i, 2, g.data4[2 + i])) return std::nullopt;
    return g;
}

Guid Guid::parse(const QString &text) {
    if (auto g = tryParse(text)) return *g;
    throw GuidError(QStringLiteral("\"%1\" não é um GUID válido").arg(text).toStdString());
}

QString Guid::toString() const {
    // Filled in place: every row written carries a few of these, and piecewise text building was a hot spot.
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    // The characters start out undefined, so each must be written: 32 digits, four hyphens and two
    // braces make the 38.
    QString s(38, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    qsizetype at = 0;
    auto hex = [&](std::uint32_t v, int width) {
        // Starting from the highest digit keeps leading zeros: 0x1A at width 4 is "001A".
        for (int shift = 4 * (width - 1); shift >= 0; shift -= 4)
            out[at++] = digits[(v >> shift) & 0xF];
    };
    out[at++] = u'{';
    hex(data1, 8);
    out[at++] = u'-';
    hex(data2, 4);
    out[at++] = u'-';
    hex(data3, 4);
    out[at++] = u'-';
    for (int i = 0; i < 8; ++i) {
        if (i == 2) out[at++] = u'-';
        hex(data4[i], 2);
    }
    out[at++] = u'}';
    return s;
}

} // namespace qz
