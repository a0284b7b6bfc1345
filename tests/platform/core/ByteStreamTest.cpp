/*
 * Checks reading, writing and positioning on a byte stream over two backings, memory and disk. A
 * parameterized fixture hands out fresh streams, so one TEST_P body runs once with a MemoryStream
 * and once with a FileStream in read-write mode. Those bodies mostly write or preload bytes, move
 * the position, then compare what is read back. The plain TESTs after them cover what belongs to
 * one class alone: taking the data out of memory, and how the file modes treat existing, missing
 * and unreachable files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include "platform/core/ByteStream.h"
#include "tests/support/TestHelpers.h"

using qz::test::readFile;
using qz::test::writeFile;

using namespace qz;

namespace {

QByteArray hex(const char *h) {
    return QByteArray::fromHex(h);
}

// The same behaviour is checked on a memory stream and on a file stream.
class StreamTest : public ::testing::TestWithParam<bool> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no file stream is tried in a
    // directory that could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The bool parameter picks the backing: false for memory, true for a file first filled with
    // the initial bytes. Tests that pass initial bytes set the position before anything else, so
    // none relies on where a new stream starts.
    std::unique_ptr<ByteStream> make(const QByteArray &initial = {}) {
        if (!GetParam()) return std::make_unique<MemoryStream>(initial);
        // The counter gives each call its own name, s0.bin, s1.bin and so on, so a test that calls
        // make in a loop does not reopen an earlier file.
        const QString path = m_dir.filePath(QStringLiteral("s%1.bin").arg(m_files++));
        writeFile(path, initial);
        return std::make_unique<FileStream>(path, FileStream::Mode::ReadWrite);
    }

    // Rewinds and reads the whole stream, which leaves the position at the end. Check the position
    // before calling this, not after.
    QByteArray contents(ByteStream &s) {
        s.setPosition(0);
        return s.readBytes(s.size());
    }

    // Removed with the fixture, after the streams local to the test body have been destroyed and
    // their files closed.
    QTemporaryDir m_dir;
    int m_files = 0;
};

} // namespace

TEST_P(StreamTest, WritesIntegersAndFloatsLittleEndian) {
    struct Case {
        std::function<void(ByteStream &)> write;
        const char *bytes;
    };
    // The expected bytes are hex, lowest byte first: 0x1234 becomes 3412, and -9356 is 0xFFFFDB74
    // in two's complement, hence 74dbffff.
    const Case cases[] = {
        {[](ByteStream &s) { s.writeU8(0xAB); }, "ab"},
        {[](ByteStream &s) { s.writeI8(-2); }, "fe"},
        {[](ByteStream &s) { s.writeU16(0x1234); }, "3412"},
        {[](ByteStream &s) { s.writeI16(-2); }, "feff"},
        {[](ByteStream &s) { s.writeU32(0x12345678); }, "78563412"},
        {[](ByteStream &s) { s.writeI32(-9356); }, "74dbffff"},
        {[](ByteStream &s) { s.writeU64(0x0102030405060708ULL); }, "0807060504030201"},
        {[](ByteStream &s) { s.writeI64(std::numeric_limits<std::int64_t>::min()); }, "0000000000000080"},
        {[](ByteStream &s) { s.writeDouble(1.0); }, "000000000000f03f"},
        {[](ByteStream &s) { s.writeDouble(-2.5); }, "00000000000004c0"},
        {[](ByteStream &s) { s.writeFloat(1.0f); }, "0000803f"},
    };
    for (const Case &c : cases) {
        auto s = make();
        c.write(*s);
        EXPECT_EQ(s->position(), s->size());
        EXPECT_EQ(contents(*s).toHex(), QByteArray(c.bytes));
    }
}

// The reads must repeat the order and widths of the writes, since nothing in the bytes marks where
// one value ends. The extremes of each width would expose a lost sign or a narrowed value.
TEST_P(StreamTest, ReadsBackWhatWasWritten) {
    auto s = make();
    s->writeU8(255);
    s->writeI8(std::numeric_limits<std::int8_t>::min());
    s->writeU16(65535);
    s->writeI16(std::numeric_limits<std::int16_t>::min());
    s->writeU32(std::numeric_limits<std::uint32_t>::max());
    s->writeI32(std::numeric_limits<std::int32_t>::min());
    s->writeU64(std::numeric_limits<std::uint64_t>::max());
    s->writeI64(-1234567890123456789LL);
    s->writeDouble(0.1);
    s->writeDouble(-std::numeric_limits<double>::infinity());
    s->writeFloat(3.25f);
    s->writeBytes("xyz");
    s->setPosition(0);
    EXPECT_EQ(s->readU8(), 255);
    EXPECT_EQ(s->readI8(), std::numeric_limits<std::int8_t>::min());
    EXPECT_EQ(s->readU16(), 65535);
    EXPECT_EQ(s->readI16(), std::numeric_limits<std::int16_t>::min());
    EXPECT_EQ(s->readU32(), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(s->readI32(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s->readU64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(s->readI64(), -1234567890123456789LL);
    EXPECT_EQ(s->readDouble(), 0.1);
    EXPECT_EQ(s->readDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(s->readFloat(), 3.25f);
    // writeBytes adds no length and no terminator: after these three bytes the stream is at its
    // end, so a reader has to know the count.
    EXPECT_EQ(s->readBytes(3), QByteArray("xyz"));
    EXPECT_TRUE(s->atEnd());
}

// From position 2 of five bytes three remain, and each read wants four or eight. A failed read
// must consume nothing, which the last readBytes(3) proves by still getting 030405.
TEST_P(StreamTest, ReadPastTheEndThrowsAndMovesNothing) {
    const std::function<void(ByteStream &)> reads[] = {
        [](ByteStream &s) { s.readU32(); },
        [](ByteStream &s) { s.readU64(); },
        [](ByteStream &s) { s.readDouble(); },
        [](ByteStream &s) { s.readBytes(4); },
        [](ByteStream &s) {
            char buf[8];
            s.readExact(buf, 4);
        },
    };
    for (const auto &read : reads) {
        auto s = make(hex("0102030405"));
        s->setPosition(2);
        // EXPECT_THROW cannot compare the message, hence the explicit try. ADD_FAILURE is not
        // fatal, so the position checks below run even when no error came.
        try {
            read(*s);
            ADD_FAILURE() << "no error";
        } catch (const StreamError &e) {
            EXPECT_STREQ(e.what(), "Erro de leitura: fim do fluxo");
        }
        EXPECT_EQ(s->position(), 2);
        EXPECT_EQ(s->remaining(), 3);
        EXPECT_EQ(s->readBytes(3), hex("030405"));
    }
}

TEST_P(StreamTest, PositionBeyondTheEndIsRefused) {
    auto s = make(hex("010203"));
    s->setPosition(3); // the end itself is a position
    EXPECT_TRUE(s->atEnd());
    EXPECT_THROW(s->setPosition(4), StreamError);
    EXPECT_THROW(s->setPosition(-1), StreamError);
    EXPECT_EQ(s->position(), 3);
    s->setPosition(1);
    // skip is relative but keeps the same bounds: from 1, three forward would be 4 in a three-byte
    // stream, so it throws and stays at 1. A negative count moves back.
    EXPECT_THROW(s->skip(3), StreamError);
    EXPECT_EQ(s->position(), 1);
    s->skip(2);
    EXPECT_EQ(s->position(), 3);
    s->skip(-3);
    EXPECT_EQ(s->position(), 0);
}

TEST_P(StreamTest, WriteInTheMiddleOverwritesAndAtTheEndGrows) {
    auto s = make(hex("0102030405"));
    s->setPosition(1);
    // Stored as aa bb over the 02 03 at positions 1 and 2, so the size stays 5 while the position
    // moves on by two.
    s->writeU16(0xBBAA);
    EXPECT_EQ(s->position(), 3);
    EXPECT_EQ(s->size(), 5);
    s->setPosition(4);
    s->writeU32(0xDDCCBBAA); // one byte over, three past the old end
    EXPECT_EQ(s->size(), 8);
    EXPECT_EQ(contents(*s), hex("01aabb04aabbccdd"));
}

// Without this instantiation the TEST_P bodies would not run at all. The lambda makes the backing
// readable in the test names.
INSTANTIATE_TEST_SUITE_P(MemoryAndFile, StreamTest, ::testing::Values(false, true),
                         [](const auto &p) { return p.param ? "File" : "Memory"; });

// Taking the data also resets the stream: size and position return to 0, and the next read fails
// instead of giving old bytes.
TEST(MemoryStream, TakeDataEmptiesTheStream) {
    MemoryStream s;
    s.writeBytes("abc");
    EXPECT_EQ(s.takeData(), QByteArray("abc"));
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.position(), 0);
    EXPECT_THROW(s.readU8(), StreamError);
}

TEST(FileStream, ReadModeNeedsAnExistingFileAndTheErrorNamesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("nao-existe.dat");
    try {
        FileStream s(path, FileStream::Mode::Read);
        FAIL() << "opened a missing file";
    } catch (const StreamError &e) {
        // Only the path has to appear in the message; the rest of the wording is left open.
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(path), -1) << e.what();
    }
    // A failed open for reading must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(FileStream, ReadModeRefusesWrites) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.dat");
    writeFile(path, "abc");
    FileStream s(path, FileStream::Mode::Read);
    // The refused write must also leave the position at 0, since the next read still gets all of
    // "abc".
    EXPECT_THROW(s.writeU8(1), StreamError);
    EXPECT_EQ(s.readBytes(3), QByteArray("abc"));
    EXPECT_EQ(readFile(path), QByteArray("abc"));
}

TEST(FileStream, CreateTruncatesAndReadWriteKeepsContents) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.dat");
    writeFile(path, "old contents");
    {
        // The inner scope destroys the stream before readFile looks at the disk, because no flush
        // is called here.
        FileStream s(path, FileStream::Mode::ReadWrite);
        EXPECT_EQ(s.size(), 12);
        // A stream opened with ReadWrite starts at position 0, so these bytes replace the first
        // three of twelve and the rest survives.
        s.writeBytes("OLD");
    }
    EXPECT_EQ(readFile(path), QByteArray("OLD contents"));
    {
        FileStream s(path, FileStream::Mode::Create);
        EXPECT_EQ(s.size(), 0);
        s.writeI32(7);
    }
    EXPECT_EQ(readFile(path), hex("07000000"));
}

TEST(FileStream, CreateAndReadWriteMakeAMissingFile) {
    QTemporaryDir dir;
    // The mode's number goes into the file name, so the second pass also starts from a file that
    // does not exist.
    for (const auto mode : {FileStream::Mode::Create, FileStream::Mode::ReadWrite}) {
        const QString path = dir.filePath(QStringLiteral("novo%1.dat").arg(int(mode)));
        {
            FileStream s(path, mode);
            s.writeU16(0x0201);
            // After flush the bytes must be visible to a separate reader while the stream is still
            // open. The check behind the scope shows that closing changes nothing more.
            s.flush();
            EXPECT_EQ(readFile(path), hex("0102"));
        }
        EXPECT_EQ(readFile(path), hex("0102"));
    }
}

// Create makes a missing file but not a missing parent folder: "sem" does not exist in the fresh
// directory, so opening must fail.
TEST(FileStream, CreateInAMissingFolderThrowsNamingTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sem/pasta.dat");
    try {
        FileStream s(path, FileStream::Mode::Create);
        FAIL() << "created a file in a missing folder";
    } catch (const StreamError &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(path), -1) << e.what();
    }
}
