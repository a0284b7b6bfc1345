/*
 * Converts text to bytes and back for three file encodings. On reading, the byte-order mark
 * selects the decoder and is cut off before that decoder runs; on writing, the caller names the
 * encoding, so passing back the one reported on reading keeps the file's form. A single 32-entry
 * table serves both directions of the code page: decoding indexes it, encoding searches it. No
 * state is kept between calls.
 */
#include "platform/core/CodePage.h"

#include <array>

namespace qz {

namespace {

// Bytes 0x80..0x9F; every other byte is the code point of the same value (ASCII and Latin-1).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for a code point, or -1 when the code page has none.
int byteFor(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    // The table lists the five undefined bytes under their own values, so U+0081 is found at index
    // 1 and goes back to 0x81, while U+0080 is absent and gives -1.
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c) return int(0x80 + i);
    }
    return -1;
}

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeBom[] = "\xFF\xFE";

} // namespace

namespace Win1252 {

QString decode(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed; without the cast, byte 0x80 could become negative and miss the
        // table range.
        const auto b = static_cast<unsigned char>(bytes[i]);
        dst[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QByteArray encode(const QString &text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character outside the basic plane is one unknown character, not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        // After a skipped pair c still holds the high surrogate, which has no byte, so the pair
        // yields one '?'.
        const int b = byteFor(c.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

bool canEncode(const QString &text) {
    for (const QChar c : text) {
        if (byteFor(c.unicode()) < 0) return false;
    }
    return true;
}

} // namespace Win1252

namespace Utf16Le {

QByteArray encode(const QString &text) {
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Low byte first: the euro sign U+20AC is stored as AC 20. Surrogate pairs need no special
        // case, since their two units are written in turn.
        out[2 * i] = char(c & 0xFF);
        out[2 * i + 1] = char(c >> 8);
    }
    return out;
}

QString decode(QByteArrayView bytes) {
    const qsizetype n = bytes.size() / 2;
    QString out(n, Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        dst[i] = QChar(char16_t(lo | (hi << 8)));
    }
    return out;
}

} // namespace Utf16Le

namespace TextFile {

QString decode(QByteArrayView bytes, TextEncoding *found) {
    TextEncoding enc = TextEncoding::Win1252;
    QString text;
    if (bytes.startsWith(QByteArrayView(kUtf8Bom))) {
        enc = TextEncoding::Utf8Bom;
        text = QString::fromUtf8(bytes.sliced(3));
    } else if (bytes.startsWith(QByteArrayView(kUtf16LeBom))) {
        enc = TextEncoding::Utf16LeBom;
        text = Utf16Le::decode(bytes.sliced(2));
    } else {
        text = Win1252::decode(bytes);
    }
    if (found) *found = enc;
    return text;
}

QByteArray encode(const QString &text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return QByteArray(kUtf8Bom) + text.toUtf8();
    case TextEncoding::Utf16LeBom:
        return QByteArray(kUtf16LeBom) + Utf16Le::encode(text);
    case TextEncoding::Win1252:
        break;
    }
    // Characters without a byte are lost as '?' here; canEncode tells beforehand whether that
    // would happen.
    return Win1252::encode(text);
}

} // namespace TextFile

} // namespace qz
