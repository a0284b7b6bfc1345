/*
 * Implements typed binary reads and writes over a memory buffer or a file. The typed methods of
 * ByteStream all come down to the virtual readExact and write, so a subclass supplies only raw
 * bytes, size and position. Counts and positions are checked before anything moves, and failures
 * are thrown as StreamError. The position stays between 0 and the size in MemoryStream, which its
 * copying relies on.
 */
#include "platform/core/ByteStream.h"

#include <bit>
#include <cstring>

#include <QtEndian>

namespace qz {

namespace {

[[noreturn]] void throwEndOfStream() {
    throw StreamError("Erro de leitura: fim do fluxo");
}

// A position equal to the size is valid: it is the end, where a write appends.
void checkPosition(std::int64_t pos, std::int64_t size) {
    if (pos < 0 || pos > size)
        throw StreamError(
            QStringLiteral("Posição %1 fora do fluxo de %2 bytes").arg(pos).arg(size).toStdString());
}

// A negative count would turn into a huge unsigned size in memcpy; zero is allowed.
void checkCount(std::int64_t n) {
    if (n < 0) throw StreamError(QStringLiteral("Quantidade de bytes inválida: %1").arg(n).toStdString());
}

// The bytes are assembled in little-endian order whatever the host uses: 34 12 in hex reads as
// 0x1234 for a 16-bit type.
template <typename T> T readLe(ByteStream &s) {
    char buf[sizeof(T)];
    s.readExact(buf, sizeof(T));
    return qFromLittleEndian<T>(buf);
}

template <typename T> void writeLe(ByteStream &s, T v) {
    char buf[sizeof(T)];
    qToLittleEndian<T>(v, buf);
    s.write(buf, sizeof(T));
}

// The three values are substituted in a single arg call, so a percent sign in a file name is not
// taken for a placeholder.
std::string fileError(const QString &what, const QFile &file) {
    return QStringLiteral("%1 \"%2\": %3").arg(what, file.fileName(), file.errorString()).toStdString();
}

} // namespace

// The count is compared with what remains before allocating, so a corrupt length fails without
// reserving memory for it. At position 6 of 10 bytes, asking for 5 throws.
QByteArray ByteStream::readBytes(std::int64_t n) {
    checkCount(n);
    if (n > remaining()) throwEndOfStream();
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    readExact(out.data(), n);
    return out;
}

void ByteStream::writeBytes(QByteArrayView bytes) {
    write(bytes.data(), bytes.size());
}

// A negative count moves backwards; a target outside the stream is refused by setPosition.
void ByteStream::skip(std::int64_t n) {
    setPosition(position() + n);
}

std::uint8_t ByteStream::readU8() {
    return readLe<std::uint8_t>(*this);
}
std::int8_t ByteStream::readI8() {
    return readLe<std::int8_t>(*this);
}
std::uint16_t ByteStream::readU16() {
    return readLe<std::uint16_t>(*this);
}
std::int16_t ByteStream::readI16() {
    return readLe<std::int16_t>(*this);
}
std::uint32_t ByteStream::readU32() {
    return readLe<std::uint32_t>(*this);
}
std::int32_t ByteStream::readI32() {
    return readLe<std::int32_t>(*this);
}
std::uint64_t ByteStream::readU64() {
    return readLe<std::uint64_t>(*this);
}
std::int64_t ByteStream::readI64() {
    return readLe<std::int64_t>(*this);
}
// The bit pattern travels as an integer of the same width, so floating-point values share the byte
// order and NaN payloads are not converted.
double ByteStream::readDouble() {
    return std::bit_cast<double>(readU64());
}
float ByteStream::readFloat() {
    return std::bit_cast<float>(readU32());
}

void ByteStream::writeU8(std::uint8_t v) {
    writeLe(*this, v);
}
void ByteStream::writeI8(std::int8_t v) {
    writeLe(*this, v);
}
void ByteStream::writeU16(std::uint16_t v) {
    writeLe(*this, v);
}
void ByteStream::writeI16(std::int16_t v) {
    writeLe(*this, v);
}
void ByteStream::writeU32(std::uint32_t v) {
    writeLe(*this, v);
}
void ByteStream::writeI32(std::int32_t v) {
    writeLe(*this, v);
}
void ByteStream::writeU64(std::uint64_t v) {
    writeLe(*this, v);
}
void ByteStream::writeI64(std::int64_t v) {
    writeLe(*this, v);
}
void ByteStream::writeDouble(double v) {
    writeU64(std::bit_cast<std::uint64_t>(v));
}
void ByteStream::writeFloat(float v) {
    writeU32(std::bit_cast<std::uint32_t>(v));
}

// MemoryStream

void MemoryStream::setPosition(std::int64_t pos) {
    checkPosition(pos, size());
    m_pos = pos;
}

void MemoryStream::readExact(char *dest, std::int64_t n) {
    checkCount(n);
    if (n > remaining()) throwEndOfStream();
    if (n > 0) std::memcpy(dest, m_data.constData() + m_pos, std::size_t(n));
    m_pos += n;
}

// Overwrites from the position and grows only by what passes the end: 5 bytes written at position
// 2 of a 4-byte buffer give 7 bytes. No gap can arise, since the position is never beyond the end.
void MemoryStream::write(const char *src, std::int64_t n) {
    checkCount(n);
    if (n == 0) return;
    if (m_pos + n > size()) m_data.resize(qsizetype(m_pos + n));
    std::memcpy(m_data.data() + m_pos, src, std::size_t(n));
    m_pos += n;
}

// Leaves an empty, reusable stream; the position must return to 0 with the data, or it would lie
// past the end.
QByteArray MemoryStream::takeData() {
    QByteArray out = std::move(m_data);
    m_data = QByteArray();
    m_pos = 0;
    return out;
}

void MemoryStream::clear() {
    m_data.clear();
    m_pos = 0;
}

// FileStream

FileStream::FileStream(const QString &path, Mode mode) : m_file(path) {
    QIODevice::OpenMode flags;
    switch (mode) {
    case Mode::Read:
        flags = QIODevice::ReadOnly;
        break;
    case Mode::Create:
        flags = QIODevice::ReadWrite | QIODevice::Truncate;
        break;
    case Mode::ReadWrite:
        // Without Truncate the existing content is kept, and writing starts over it at position 0.
        flags = QIODevice::ReadWrite;
        break;
    }
    // ReadOnly on a missing file fails by itself; the other modes create it.
    if (!m_file.open(flags))
        throw StreamError(fileError(QStringLiteral("Não foi possível abrir o arquivo"), m_file));
}

std::int64_t FileStream::size() const {
    return m_file.size();
}

std::int64_t FileStream::position() const {
    return m_file.pos();
}

void FileStream::setPosition(std::int64_t pos) {
    checkPosition(pos, size());
    if (!m_file.seek(pos))
        throw StreamError(fileError(QStringLiteral("Erro ao posicionar no arquivo"), m_file));
}

void FileStream::readExact(char *dest, std::int64_t n) {
    checkCount(n);
    if (n > remaining()) throwEndOfStream();
    const std::int64_t start = position();
    if (m_file.read(dest, n) != n) {
        // A short read may have advanced the file, so the position is put back to keep the promise
        // that a failed read moves nothing.
        m_file.seek(start);
        throw StreamError(fileError(QStringLiteral("Erro de leitura no arquivo"), m_file));
    }
}

void FileStream::write(const char *src, std::int64_t n) {
    checkCount(n);
    // Tested before the empty case, so even a write of zero bytes is refused on a file opened for
    // reading.
    if (!m_file.isWritable())
        throw StreamError(QStringLiteral("Arquivo aberto somente para leitura: \"%1\"")
                              .arg(m_file.fileName())
                              .toStdString());
    if (n == 0) return;
    if (m_file.write(src, n) != n)
        throw StreamError(fileError(QStringLiteral("Erro de gravação no arquivo"), m_file));
}

// QFile buffers writes, so a full disk may show up only here; call it before relying on the data
// being handed to the system.
void FileStream::flush() {
    if (!m_file.flush()) throw StreamError(fileError(QStringLiteral("Erro de gravação no arquivo"), m_file));
}

} // namespace qz
