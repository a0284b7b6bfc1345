/*
 * Fixes the conversions between QString and Windows-1252, little-endian UTF-16, and text files
 * whose byte order mark selects the encoding. The single-byte tests run through all 256 values,
 * one at a time against a small local table and then all together. The other cases settle what
 * happens to characters the code page cannot hold, to an odd trailing byte and to an incomplete
 * mark.
 */
#include <gtest/gtest.h>

#include "platform/core/CodePage.h"

using namespace qz;

namespace {

// Bytes 0x80..0x9F written as the characters Windows shows for them; the five undefined bytes are C1
// controls.
const QString kUpperControls = QStringLiteral(u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");

// Outside 0x80..0x9F a byte equals its code point, so the table covers just those 32: 0x80 reads
// index 0 and gives €, while 0xE7 stays ç.
char16_t expectedCodePoint(int byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kUpperControls.at(byte - 0x80).unicode();
    return char16_t(byte);
}

QByteArray allBytes() {
    QByteArray bytes;
    // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

} // namespace

TEST(Win1252, EveryByteDecodesToItsCodePointAndEncodesBack) {
    // The table is indexed up to 31, so a character missing from the literal would shift the
    // expectations or run past its end.
    ASSERT_EQ(kUpperControls.size(), 32);
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const QString decoded = Win1252::decode(byte);
        // Fatal, because at(0) below needs a character to be there.
        ASSERT_EQ(decoded.size(), 1) << "byte " << b;
        EXPECT_EQ(decoded.at(0).unicode(), expectedCodePoint(b)) << "byte " << b;
        EXPECT_TRUE(Win1252::canEncode(decoded)) << "byte " << b;
        EXPECT_EQ(Win1252::encode(decoded), byte) << "byte " << b;
    }
}

TEST(Win1252, AllBytesAtOnceRoundTrip) {
    const QString text = Win1252::decode(allBytes());
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Win1252::encode(text), allBytes());
}

TEST(Win1252, PortugueseTextUsesLatin1Bytes) {
    // The literal is split before the 5 because a hex escape takes in every hex digit that follows
    // it: \x805 would be read as one escape.
    EXPECT_EQ(Win1252::encode(QStringLiteral(u"Ação é €5")), QByteArray("A\xE7\xE3o \xE9 \x80"
                                                                        "5"));
    EXPECT_EQ(Win1252::decode("Cora\xE7\xE3o \x93x\x94"), QStringLiteral(u"Coração “x”"));
}

TEST(Win1252, UnmappableCharactersBecomeQuestionMarks) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral(u"\u0080"), "?"},     // a C1 control that the code page does not hold
        {QStringLiteral(u"\u009F"), "?"},     // its byte 0x9F is Ÿ, not this control
        {QStringLiteral(u"a\u0100b"), "a?b"}, // Ā, just past Latin-1
        {QStringLiteral(u"日本"), "??"},
        {QStringLiteral(u"x\U0001F600y"), "x?y"}, // a surrogate pair is one character
        {QString(QChar(0xD800)), "?"},            // lone high surrogate
        {QString(QChar(0xDC00)) + u'z', "?z"},    // lone low surrogate
    };
    // Encoding does not fail on such text, it silently loses characters. canEncode must return
    // false for the same rows, so a caller can find out beforehand.
    for (const Case &c : cases) {
        EXPECT_EQ(Win1252::encode(c.text), c.bytes) << c.text.toStdString();
        EXPECT_FALSE(Win1252::canEncode(c.text)) << c.text.toStdString();
    }
    EXPECT_TRUE(Win1252::canEncode(QString()));
}

TEST(Utf16Le, EncodesLowByteFirstAndRoundTrips) {
    const QString text = QStringLiteral(u"Aé€\U0001F600");
    // The explicit length is needed because the bytes contain zeros, where a plain C string would
    // stop. U+1F600 is the pair D83D DE00, each half stored low byte first.
    const QByteArray expected("A\x00\xE9\x00\xAC\x20\x3D\xD8\x00\xDE", 10);
    EXPECT_EQ(Utf16Le::encode(text), expected);
    EXPECT_EQ(Utf16Le::decode(expected), text);
    EXPECT_TRUE(Utf16Le::encode(QString()).isEmpty());
}

TEST(Utf16Le, OddTrailingByteIsIgnored) {
    // Three bytes hold one whole unit, 61 00, and a leftover that is dropped without an error. A
    // single byte therefore gives empty text.
    EXPECT_EQ(Utf16Le::decode(QByteArray("a\x00"
                                         "b",
                                         3)),
              QStringLiteral("a"));
    EXPECT_EQ(Utf16Le::decode(QByteArray("x", 1)), QString());
}

TEST(TextFile, ByteOrderMarkChoosesTheEncoding) {
    struct Case {
        QByteArray bytes;
        TextEncoding encoding;
        QString text;
    };
    // The mark does not show up in the decoded text, and encode must put it back, so each row has
    // to hold in both directions.
    const Case cases[] = {
        {QByteArray("a\xE7\x80"), TextEncoding::Win1252, QStringLiteral(u"aç€")},
        {QByteArray("\xEF\xBB\xBF"
                    "a\xC3\xA7\xE2\x82\xAC"),
         TextEncoding::Utf8Bom, QStringLiteral(u"aç€")},
        {QByteArray("\xFF\xFE"
                    "a\x00\xE7\x00\xAC\x20",
                    8),
         TextEncoding::Utf16LeBom, QStringLiteral(u"aç€")},
        // Only a whole mark counts: these are code-page bytes.
        {QByteArray("\xEF\xBB"
                    "x"),
         TextEncoding::Win1252, QStringLiteral(u"ï»x")},
        {QByteArray(), TextEncoding::Win1252, QString()},
    };
    for (const Case &c : cases) {
        // Starts as something other than Win1252, so a decode that left it untouched for unmarked
        // or empty input would fail the check below.
        TextEncoding found = TextEncoding::Utf8Bom;
        EXPECT_EQ(TextFile::decode(c.bytes, &found), c.text) << c.bytes.toHex().toStdString();
        EXPECT_EQ(found, c.encoding) << c.bytes.toHex().toStdString();
        EXPECT_EQ(TextFile::encode(c.text, c.encoding), c.bytes) << c.bytes.toHex().toStdString();
    }
}
