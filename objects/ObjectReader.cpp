/*
 * Decodes a stream of tagged values, each a type byte followed by its payload. Streams held in
 * memory are read by peeking at their bytes and skipping once. Other streams, and values too close
 * to the end for the peek, go through the step-by-step path, which checks the remaining length
 * before each read and raises the errors. Peeking at a tag leaves the position alone, so a method
 * can choose the reader for a value that still has its tag.
 */
#include "objects/ObjectReader.h"

#include <cstring>

#include <QtEndian>

#include "platform/core/CodePage.h"

namespace qz {

namespace {

// Deeper lists than this are not something the writer makes; refusing them keeps a crafted stream from
// exhausting the stack.
constexpr int MaxListDepth = 32;

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. A text with no byte from 0x80 to 0xBF (looked for
// eight bytes at a time: bit 7 set and bit 6 clear) takes the library's Latin-1 decoding, which gives the
// same characters without a table look-up per byte.
QString decodificaAnsi(QByteArrayView bytes) {
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    std::uint64_t fora = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        // Copied with memcpy because the text may start at any address, aligned or not.
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        // The shift brings bit 6 of each byte under its bit 7, so bit 7 survives only for 0x80 to
        // 0xBF: 0x93 keeps it and 0xE9 loses it. The other bits are noise that the mask below
        // removes.
        fora |= w & ~(w << 1);
    }
    for (; i < n; ++i) {
        const std::uint64_t c = std::uint8_t(p[i]);
        fora |= c & ~(c << 1);
    }
    if (n > 0 && (fora & 0x8080808080808080ull) == 0) return QString::fromLatin1(bytes);
    return Win1252::decode(bytes);
}

bool isStringTag(TValueType tag) {
    return tag == vaString || tag == vaLString || tag == vaWString || tag == vaUTF8String;
}

} // namespace

ObjectReadError::ObjectReadError(const QString &message) : StreamError(message.toStdString()) {}

// The cast gives null for any other kind of stream, and that null selects the slower path
// throughout. Otherwise both members refer to the same object, so skipping on one moves the other.
ObjectReader::ObjectReader(ByteStream &stream)
    : m_stream(stream), m_memoria(dynamic_cast<const MemoryStream *>(&stream)) {}

// Peeks at n bytes without moving. Null means either that the stream is not in memory or that
// fewer than n bytes are left, so callers must fall back to the checked path and not treat it as
// an error.
const char *ObjectReader::emMemoria(std::int64_t n) const {
    if (!m_memoria) return nullptr;
    const std::int64_t pos = m_memoria->position();
    if (n > m_memoria->size() - pos) return nullptr;
    return m_memoria->data().constData() + pos;
}

// Call need(n) first, as the memory branch does not check the length itself.
QByteArrayView ObjectReader::take(std::int64_t n) {
    // An empty value still points somewhere, as a copied empty value did.
    if (n == 0) return QByteArrayView("", 0);
    if (m_memoria) {
        const QByteArrayView bytes(m_memoria->data().constData() + m_stream.position(), qsizetype(n));
        m_stream.skip(n);
        return bytes;
    }
    // The buffer is reused, so a view returned from here holds only until the next take.
    m_buffer.resize(qsizetype(n));
    m_stream.readExact(m_buffer.data(), n);
    return m_buffer;
}

void ObjectReader::fail(const QString &detail) {
    throw ObjectReadError(QStringLiteral("Erro de leitura do stream: %1").arg(detail));
}

// Lengths read from the stream pass through here before take sizes its buffer, so a false length
// of 4 GB ends in an error and not in a huge allocation.
void ObjectReader::need(std::int64_t bytes) {
    if (bytes < 0 || bytes > m_stream.remaining())
        fail(QStringLiteral("fim inesperado dos dados na posição %1").arg(m_stream.position()));
}

TValueType ObjectReader::readValue() {
    need(1);
    return TValueType(m_stream.readU8());
}

TValueType ObjectReader::nextValue() {
    if (const char *p = emMemoria(1)) return TValueType(std::uint8_t(*p));
    const TValueType tag = readValue();
    // Steps back over the tag just read, so this path needs a stream whose position can be set.
    m_stream.setPosition(m_stream.position() - 1);
    return tag;
}

void ObjectReader::expect(TValueType tag) {
    // The position is noted before the tag is consumed, so that the message points at the tag.
    const std::int64_t at = m_stream.position();
    const TValueType found = readValue();
    if (found != tag)
        fail(QStringLiteral("esperado o tipo %1 e encontrado %2 na posição %3")
                 .arg(int(tag))
                 .arg(int(found))
                 .arg(at));
}

std::int32_t ObjectReader::readInteger() {
    // Five bytes cover the longest form, a tag and 32 bits. A vaInt8 in the last two bytes of the
    // data fails this test although it is complete, and is read by the path below.
    if (const char *p = emMemoria(5)) {
        switch (TValueType(std::uint8_t(p[0]))) {
        case vaInt8:
            m_stream.skip(2);
            // The signed type extends the sign: the byte 0xFF comes back as -1.
            return std::int8_t(p[1]);
        case vaInt16:
            m_stream.skip(3);
            return qFromLittleEndian<std::int16_t>(p + 1);
        case vaInt32:
            m_stream.skip(5);
            return qFromLittleEndian<std::int32_t>(p + 1);
        default:
            break;
        }
    }
    const std::int64_t at = m_stream.position();
    switch (const TValueType tag = readValue()) {
    case vaInt8:
        need(1);
        return m_stream.readI8();
    case vaInt16:
        need(2);
        return m_stream.readI16();
    case vaInt32:
        need(4);
        return m_stream.readI32();
    default:
        fail(QStringLiteral("valor inteiro esperado e encontrado o tipo %1 na posição %2")
                 .arg(int(tag))
                 .arg(at));
    }
}

std::int64_t ObjectReader::readInt64() {
    // Narrower integers are accepted too and widened; their tag is still unread, as readInteger
    // expects.
    if (nextValue() != vaInt64) return readInteger();
    readValue();
    need(8);
    return m_stream.readI64();
}

Extended80 ObjectReader::readExtended() {
    if (const char *p = emMemoria(1 + Extended80::Size); p && TValueType(std::uint8_t(p[0])) == vaExtended) {
        std::array<std::uint8_t, Extended80::Size> bytes{};
        std::memcpy(bytes.data(), p + 1, Extended80::Size);
        m_stream.skip(1 + Extended80::Size);
        return Extended80::fromBytes(bytes);
    }
    expect(vaExtended);
    need(Extended80::Size);
    std::array<std::uint8_t, Extended80::Size> bytes{};
    m_stream.readExact(reinterpret_cast<char *>(bytes.data()), Extended80::Size);
    return Extended80::fromBytes(bytes);
}

// Expects the tag to be consumed already. A vaString has a one-byte length, so at most 255 bytes,
// and the other three have a 32-bit one.
QString ObjectReader::readStringPayload(TValueType tag) {
    switch (tag) {
    case vaString: {
        need(1);
        const std::uint8_t n = m_stream.readU8();
        need(n);
        return decodificaAnsi(take(n));
    }
    case vaLString: {
        need(4);
        const std::uint32_t n = m_stream.readU32();
        need(n);
        return decodificaAnsi(take(n));
    }
    case vaWString: {
        need(4);
        // The length counts UTF-16 units of two bytes each. It is doubled in 64 bits, because
        // 0xFFFFFFFF x 2 = 8589934590 would wrap in 32.
        const std::int64_t n = std::int64_t(m_stream.readU32()) * 2;
        need(n);
        return Utf16Le::decode(take(n));
    }
    case vaUTF8String: {
        need(4);
        const std::uint32_t n = m_stream.readU32();
        need(n);
        return QString::fromUtf8(take(n));
    }
    default:
        fail(QStringLiteral("texto esperado e encontrado o tipo %1").arg(int(tag)));
    }
}

QString ObjectReader::readString() {
    if (const char *p = emMemoria(2); p && TValueType(std::uint8_t(p[0])) == vaString) {
        const std::uint8_t n = std::uint8_t(p[1]);
        // The length is known only after the first peek, so a second one covers tag, length and
        // text together: 5 bytes for a text of 3.
        if (emMemoria(2 + n)) {
            m_stream.skip(2 + n);
            return decodificaAnsi(n == 0 ? QByteArrayView("", 0) : QByteArrayView(p + 2, n));
        }
    }
    const std::int64_t at = m_stream.position();
    const TValueType tag = readValue();
    if (!isStringTag(tag))
        fail(QStringLiteral("texto esperado e encontrado o tipo %1 na posição %2").arg(int(tag)).arg(at));
    return readStringPayload(tag);
}

// Returns false with the position unchanged when the next value has another tag, so the caller can
// still read it by other means. The bytes are a view into the stream's memory or the reader's
// buffer and must be used or copied before either changes.
bool ObjectReader::readAnsiBytes(QByteArrayView &bytes) {
    if (const char *p = emMemoria(2)) {
        if (TValueType(std::uint8_t(p[0])) != vaString) return false;
        const std::uint8_t n = std::uint8_t(p[1]);
        if (emMemoria(2 + n)) {
            m_stream.skip(2 + n);
            bytes = n == 0 ? QByteArrayView("", 0) : QByteArrayView(p + 2, n);
            return true;
        }
    }
    if (nextValue() != vaString) return false;
    readValue();
    need(1);
    const std::uint8_t n = m_stream.readU8();
    need(n);
    bytes = take(n);
    return true;
}

Variant ObjectReader::readVariant() {
    const std::int64_t at = m_stream.position();
    // Only peeks, because readInteger, readInt64, readExtended and readString consume the tag
    // themselves. The cases without such a reader must call readValue first, or they would take
    // the tag for payload.
    switch (const TValueType tag = nextValue()) {
    case vaNull:
        readValue();
        return Variant::null();
    case vaNil:
        readValue();
        return Variant();
    case vaInt8:
    case vaInt16:
    case vaInt32:
        return Variant(int(readInteger()));
    case vaInt64:
        return Variant(readInt64());
    case vaExtended: {
        // The stream keeps float properties as 80-bit values.
        const auto value = readExtended().toDouble();
        if (!value) fail(QStringLiteral("número fora da faixa na posição %1").arg(at));
        return Variant(*value);
    }
    case vaSingle:
        readValue();
        need(4);
        return Variant(double(m_stream.readFloat()));
    case vaCurrency:
        readValue();
        need(8);
        return Variant(Currency::fromRaw(m_stream.readI64()));
    case vaDate:
        readValue();
        need(8);
        return Variant(DateTime(m_stream.readDouble()));
    case vaFalse:
    case vaTrue:
        readValue();
        return Variant(tag == vaTrue);
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
        return Variant(readString());
    default:
        fail(QStringLiteral("tipo %1 inválido para uma variante na posição %2").arg(int(tag)).arg(at));
    }
}

void ObjectReader::skipValue() {
    skipValue(0);
}

void ObjectReader::skipValue(int depth) {
    const std::int64_t at = m_stream.position();
    const TValueType tag = readValue();
    std::int64_t payload = 0;
    switch (tag) {
    case vaNull:
    case vaNil:
    case vaFalse:
    case vaTrue:
        return;
    case vaList:
        // The outermost list has depth 0, so 32 nested levels pass and a list inside the 32nd is
        // refused.
        if (depth >= MaxListDepth) fail(QStringLiteral("listas aninhadas demais na posição %1").arg(at));
        while (!endOfList())
            skipValue(depth + 1);
        readListEnd();
        return;
    case vaInt8:
        payload = 1;
        break;
    case vaInt16:
        payload = 2;
        break;
    case vaInt32:
    case vaSingle:
        payload = 4;
        break;
    case vaInt64:
    case vaCurrency:
    case vaDate:
        payload = 8;
        break;
    case vaExtended:
        payload = Extended80::Size;
        break;
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
        // Texts carry their own length, so they are read in full and the result dropped; this
        // keeps the length rules in one place.
        readStringPayload(tag);
        return;
    default:
        fail(QStringLiteral("tipo de valor desconhecido %1 na posição %2").arg(int(tag)).arg(at));
    }
    // Checked before the skip, so that a truncated value is reported here and the position stays
    // within the data.
    need(payload);
    m_stream.skip(payload);
}

} // namespace qz
