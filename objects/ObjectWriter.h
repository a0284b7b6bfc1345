#pragma once
// Writes the values of the object stream at the position of a byte stream; nothing is buffered, so the stream
// is always right after the last byte written.
#include <cstdint>

#include <QString>

#include "objects/Extended80.h"
#include "objects/ValueType.h"
#include "platform/core/ByteStream.h"
#include "platform/core/Variant.h"

namespace qz {

class ObjectWriter {
public:
    explicit ObjectWriter(ByteStream &stream) : m_stream(stream) {}

    ByteStream &stream() { return m_stream; }

    void writeValue(TValueType tag) { m_stream.writeU8(tag); }
    void writeListBegin() { writeValue(vaList); }
    void writeListEnd() { writeValue(vaNull); }
    // The smallest of vaInt8, vaInt16 and vaInt32; vaInt64 only outside the 32-bit range.
    void writeInteger(std::int64_t value);
    void writeExtended(const Extended80 &value);
    void writeFloat(double value) { writeExtended(Extended80::fromDouble(value)); }
    // vaUTF8String, vaLString, vaString or vaWString, whichever is shortest by the system's rule.
    void writeString(const QString &text);
    void writeBoolean(bool value) { writeValue(value ? vaTrue : vaFalse); }
    void writeVariant(const Variant &value);

private:
    ByteStream &m_stream;
};

} // namespace qz
