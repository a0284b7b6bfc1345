#pragma once
// Reads the values of the object stream from the position of a byte stream. Every length is checked against
// what the stream holds before anything is read, so a damaged stream gives ObjectReadError and never an
// over-read; the stream is left right after the last byte consumed.
#include <cstdint>

#include <QString>

#include "objects/Extended80.h"
#include "objects/ValueType.h"
#include "platform/core/ByteStream.h"
#include "platform/core/Variant.h"

namespace qz {

class ObjectReadError : public StreamError {
public:
    explicit ObjectReadError(const QString &message);
};

class ObjectReader {
public:
    explicit ObjectReader(ByteStream &stream);

    ByteStream &stream() { return m_stream; }

    // The tag of the next value, consumed or not.
    TValueType readValue();
    TValueType nextValue();
    bool endOfList() { return nextValue() == vaNull; }
    void readListBegin() { expect(vaList); }
    void readListEnd() { expect(vaNull); }

    // vaInt8, vaInt16 or vaInt32.
    std::int32_t readInteger();
    // Any integer tag, vaInt64 included.
    std::int64_t readInt64();
    Extended80 readExtended();
    // vaString and vaLString bytes are Windows-1252; vaWString is UTF-16LE; vaUTF8String is UTF-8.
    QString readString();
    // The bytes of a vaString value, for a caller that can match them without making a text; valid until the
    // next read. Any other tag leaves the stream where it was and gives false.
    bool readAnsiBytes(QByteArrayView &bytes);
    Variant readVariant();
    // Steps over one value of any tag the stream has, nested lists included.
    void skipValue();

    [[noreturn]] static void fail(const QString &detail);

private:
    void expect(TValueType tag);
    void need(std::int64_t bytes);
    QString readStringPayload(TValueType tag);
    void skipValue(int depth);
    // The next n bytes, checked with need() before: in place when the stream is in memory, else through a
    // buffer of the reader.
    QByteArrayView take(std::int64_t n);
    // Where the next n bytes lie when the stream is in memory and holds them, else nullptr: the usual values
    // are then read there, and anything else takes the general road with its checks and messages.
    const char *emMemoria(std::int64_t n) const;

    ByteStream &m_stream;
    const MemoryStream *m_memoria;
    QByteArray m_buffer;
};

} // namespace qz
