#pragma once
// Byte streams with a position and little-endian reads and writes. A read past the end throws and moves
// nothing.
#include <cstdint>
#include <memory>
#include <stdexcept>

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace qz {

class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteStream {
public:
    virtual ~ByteStream() = default;

    virtual std::int64_t size() const = 0;
    virtual std::int64_t position() const = 0;
    // Beyond the end is refused.
    virtual void setPosition(std::int64_t pos) = 0;
    std::int64_t remaining() const { return size() - position(); }
    bool atEnd() const { return position() >= size(); }

    // Reads exactly n bytes or throws StreamError (position unchanged).
    virtual void readExact(char *dest, std::int64_t n) = 0;
    // Writes at the position, growing the stream when needed.
    virtual void write(const char *src, std::int64_t n) = 0;

    QByteArray readBytes(std::int64_t n);
    void writeBytes(QByteArrayView bytes);
    void skip(std::int64_t n);

    std::uint8_t readU8();
    std::int8_t readI8();
    std::uint16_t readU16();
    std::int16_t readI16();
    std::uint32_t readU32();
    std::int32_t readI32();
    std::uint64_t readU64();
    std::int64_t readI64();
    double readDouble();
    float readFloat();

    void writeU8(std::uint8_t v);
    void writeI8(std::int8_t v);
    void writeU16(std::uint16_t v);
    void writeI16(std::int16_t v);
    void writeU32(std::uint32_t v);
    void writeI32(std::int32_t v);
    void writeU64(std::uint64_t v);
    void writeI64(std::int64_t v);
    void writeDouble(double v);
    void writeFloat(float v);
};

class MemoryStream : public ByteStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(QByteArray data) : m_data(std::move(data)) {}

    std::int64_t size() const override { return m_data.size(); }
    std::int64_t position() const override { return m_pos; }
    void setPosition(std::int64_t pos) override;
    void readExact(char *dest, std::int64_t n) override;
    void write(const char *src, std::int64_t n) override;

    const QByteArray &data() const { return m_data; }
    QByteArray takeData();
    void clear();

private:
    QByteArray m_data;
    std::int64_t m_pos = 0;
};

class FileStream : public ByteStream {
public:
    enum class Mode { Read, Create, ReadWrite };
    // Throws StreamError naming the file when it cannot be opened.
    FileStream(const QString &path, Mode mode);

    std::int64_t size() const override;
    std::int64_t position() const override;
    void setPosition(std::int64_t pos) override;
    void readExact(char *dest, std::int64_t n) override;
    void write(const char *src, std::int64_t n) override;
    void flush();

private:
    QFile m_file;
};

} // namespace qz
