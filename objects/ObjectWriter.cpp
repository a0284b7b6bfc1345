/*
 * Turns integers, 80-bit floats, texts and variants into tagged values: the tag byte goes out
 * first, then the payload in the form that tag implies. The variant writer chooses by kind and
 * hands integers, doubles, texts and booleans to the single-value writers, so they take the same
 * compact forms.
 */
#include "objects/ObjectWriter.h"

#include <limits>

#include "platform/core/CodePage.h"

namespace qz {

// The ranges are signed and tried from the narrowest up: 127 takes one payload byte, 128 already
// needs vaInt16.
void ObjectWriter::writeInteger(std::int64_t value) {
    if (value >= -128 && value <= 127) {
        writeValue(vaInt8);
        m_stream.writeI8(std::int8_t(value));
    } else if (value >= -32768 && value <= 32767) {
        writeValue(vaInt16);
        m_stream.writeI16(std::int16_t(value));
    } else if (value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max()) {
        writeValue(vaInt32);
        m_stream.writeI32(std::int32_t(value));
    } else {
        writeValue(vaInt64);
        m_stream.writeI64(value);
    }
}

void ObjectWriter::writeExtended(const Extended80 &value) {
    writeValue(vaExtended);
    const auto bytes = value.toBytes();
    m_stream.write(reinterpret_cast<const char *>(bytes.data()), Extended80::Size);
}

void ObjectWriter::writeString(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    const qsizetype units = text.size();
    // UTF-8 is taken only when strictly shorter than two bytes per UTF-16 unit. "né" is 3 bytes
    // against 4 and goes as UTF-8; "é" ties at 2 and goes as UTF-16, as does an empty text (0
    // against 0).
    if (utf8.size() < 2 * units) {
        const bool ascii =
            std::all_of(utf8.begin(), utf8.end(), [](char c) { return std::uint8_t(c) < 0x80; });
        if (!ascii) {
            writeValue(vaUTF8String);
            m_stream.writeU32(std::uint32_t(utf8.size()));
        } else if (utf8.size() > 255) {
            writeValue(vaLString);
            m_stream.writeU32(std::uint32_t(utf8.size()));
        } else {
            writeValue(vaString);
            m_stream.writeU8(std::uint8_t(utf8.size()));
        }
        m_stream.writeBytes(utf8);
        return;
    }
    writeValue(vaWString);
    // This count is in UTF-16 units, while the other string tags carry a count of bytes.
    m_stream.writeU32(std::uint32_t(units));
    m_stream.writeBytes(Utf16Le::encode(text));
}

void ObjectWriter::writeVariant(const Variant &value) {
    switch (value.kind()) {
    case Variant::Kind::Empty:
        writeValue(vaNil);
        break;
    case Variant::Kind::Null:
        writeValue(vaNull);
        break;
    case Variant::Kind::Integer:
    case Variant::Kind::Int64:
        // A 64-bit value keeps its value (vaInt64) rather than turning into Null.
        writeInteger(value.toInt64());
        break;
    case Variant::Kind::Double:
        // The stream keeps float properties as 80-bit values.
        writeFloat(value.toDouble());
        break;
    case Variant::Kind::Currency:
        // Money goes out as its raw 64-bit integer, without passing through a float.
        writeValue(vaCurrency);
        m_stream.writeI64(value.toCurrency().raw());
        break;
    case Variant::Kind::Date:
        writeValue(vaDate);
        m_stream.writeDouble(value.toDateTime().value());
        break;
    case Variant::Kind::String:
        writeString(value.toString());
        break;
    case Variant::Kind::Boolean:
        writeBoolean(value.toBool());
        break;
    }
}

} // namespace qz
