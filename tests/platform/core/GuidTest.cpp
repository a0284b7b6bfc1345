/*
 * Checks a GUID in its three forms: the numeric fields, sixteen raw bytes and the braced text.
 * Known values fix the byte order and the spelling, and a list of near misses fixes how strict
 * parsing is. Random GUIDs are then sent through both conversions and back.
 */
#include "platform/core/Guid.h"

#include <set>

#include <gtest/gtest.h>

using qz::Guid;
using qz::GuidError;

// The first three fields are stored with their low byte first and the last eight bytes in reading
// order. Bytes 00 01 02 03 therefore print as 03020100 and 04 05 as 0504, while 08 to 0F keep
// their order.
TEST(GuidTest, KnownValueHasLittleEndianBytesAndBracedUpperCaseText) {
    struct Case {
        const char *hexBytes;
        const char *text;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "{03020100-0504-0706-0809-0A0B0C0D0E0F}"},
        {"ff19966f868b11d0b42d00c04fc964ff", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
        {"00000000000000000000000000000000", "{00000000-0000-0000-0000-000000000000}"},
        {"ffffffffffffffffffffffffffffffff", "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray bytes = QByteArray::fromHex(c.hexBytes);
        const Guid g = Guid::fromBytes(bytes);
        EXPECT_EQ(g.toString().toStdString(), c.text);
        EXPECT_EQ(g.toBytes(), bytes);
        EXPECT_EQ(Guid::parse(QString::fromLatin1(c.text)), g);
        // Lower case is accepted when reading, although toString writes upper case.
        EXPECT_EQ(Guid::parse(QString::fromLatin1(c.text).toLower()), g);
    }
    const Guid g = Guid::parse(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    // The fields hold the numbers as the text shows them, not as the bytes lie in storage.
    EXPECT_EQ(g.data1, 0x6F9619FFu);
    EXPECT_EQ(g.data2, 0x8B86u);
    EXPECT_EQ(g.data3, 0xD011u);
    EXPECT_EQ(g.data4, (std::array<std::uint8_t, 8>{0xB4, 0x2D, 0x00, 0xC0, 0x4F, 0xC9, 0x64, 0xFF}));
}

TEST(GuidTest, ParseAcceptsOnlyTheBraced38CharacterForm) {
    // Most rows differ from a valid GUID in one respect. Outer blanks are an error here, so
    // callers must trim the text before parsing it.
    const char *bad[] = {
        "6F9619FF-8B86-D011-B42D-00C04FC964FF",    // no braces
        "(6F9619FF-8B86-D011-B42D-00C04FC964FF)",  // other brackets
        "{6F9619FF-8B86-D011-B42D-00C04FC964F}",   // 37 characters
        "{6F9619FF-8B86-D011-B42D-00C04FC964FF0}", // 39 characters
        "{6F9619FG-8B86-D011-B42D-00C04FC964FF}",  // bad hex digit
        "{6F9619FF-8B86-D011-B42D-00C04FC964F }",  // blank in place of a digit
        "{6F9619FF8-B86-D011-B42D-00C04FC964FF}",  // dash in the wrong place
        "{6F9619FF-8B86-D011-B42D+00C04FC964FF}",
        "{+F9619FF-8B86-D011-B42D-00C04FC964FF}", // a sign is not a digit
        " {6F9619FF-8B86-D011-B42D-00C04FC964FF}", "{6F9619FF-8B86-D011-B42D-00C04FC964FF} ", "", "{}",
    };
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        const QString t = QString::fromLatin1(text);
        // Both entry points must refuse the same text: tryParse with an empty optional, parse with
        // an exception.
        EXPECT_FALSE(Guid::tryParse(t).has_value());
        try {
            Guid::parse(t);
            ADD_FAILURE() << "parsed";
        } catch (const GuidError &e) {
            // The whole message is compared, so changing its wording or its quotes breaks this
            // test.
            EXPECT_EQ(std::string(e.what()), "\"" + std::string(text) + "\" não é um GUID válido");
        }
    }
    // Full-width digits are not hex digits.
    EXPECT_FALSE(Guid::tryParse(QStringLiteral("{６F9619FF-8B86-D011-B42D-00C04FC964FF}")).has_value());
}

TEST(GuidTest, FromBytesNeedsExactlySixteenBytes) {
    // One byte too few, one too many and none at all: short input is not padded and long input is
    // not cut.
    EXPECT_THROW(Guid::fromBytes(QByteArray(15, '\0')), GuidError);
    EXPECT_THROW(Guid::fromBytes(QByteArray(17, '\0')), GuidError);
    EXPECT_THROW(Guid::fromBytes(QByteArray()), GuidError);
}

TEST(GuidTest, EmptyGuidIsAllZero) {
    EXPECT_TRUE(Guid::empty().isEmpty());
    EXPECT_EQ(Guid::empty().toString(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(Guid::empty().toBytes(), QByteArray(16, '\0'));
    Guid g;
    // Only the very last byte is set, so isEmpty has to look through to the end of data4.
    g.data4[7] = 1;
    EXPECT_FALSE(g.isEmpty());
}

TEST(GuidTest, CreateGivesDistinctRandomGuidsThatRoundTrip) {
    // Keeps the text form, since QString already has the ordering a std::set needs.
    std::set<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const Guid g = Guid::create();
        ASSERT_FALSE(g.isEmpty());
        // The top four bits of data3 carry the version, so a value such as 0x4ABC shifts down to
        // 4.
        EXPECT_EQ(g.data3 >> 12, 4u); // random (version 4) layout
        EXPECT_EQ(Guid::parse(g.toString()), g);
        EXPECT_EQ(Guid::fromBytes(g.toBytes()), g);
        seen.insert(g.toString());
    }
    // A set drops repeats, so the size reaches 1000 only if no GUID came up twice.
    EXPECT_EQ(seen.size(), 1000u);
}
