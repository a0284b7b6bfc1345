/*
 * Checks a named shared-memory text block from two sides: through TqzMMF's own write and get, and
 * through a second mapping that reads or plants raw bytes. The stored form is a character count,
 * '|' and the text in Windows-1252. Each test makes its own random block name, so blocks from
 * other tests or parallel runs cannot mix in.
 */
#include <QUuid>
#include <gtest/gtest.h>

#include "PrintQt.h"

#include "base/qzMMF.h"
#include "platform/os/SharedMemory.h"

namespace {

QString uniqueName() {
    return QStringLiteral("qzMMFTest_") + QUuid::createUuid().toString(QUuid::Id128);
}

// The block's bytes as another process sees them.
QByteArray rawBytes(const QString &name, qsizetype count) {
    qz::os::SharedMemory view(name);
    // Size 0 only attaches, so a wrong name gives an empty array instead of a new block.
    if (!view.createOrAttach(0)) return {};
    return QByteArray(view.constData(), qMin(count, view.size()));
}

} // namespace

TEST(TqzMMFTest, ShorterTextOverLongerOneReadsBackByItsPrefix) {
    const QString name = uniqueName();
    TqzMMF mmf(name, 64);
    ASSERT_TRUE(mmf.hasView());
    ASSERT_TRUE(mmf.write(QStringLiteral("0123456789")));
    EXPECT_EQ(rawBytes(name, 14), QByteArray("10|0123456789\0", 14));

    ASSERT_TRUE(mmf.write(QStringLiteral("abc")));
    // "3|abc" covers only the first five bytes, "10|01"; the old tail "23456789" stays, and only
    // the count keeps it out of get().
    EXPECT_EQ(rawBytes(name, 14), QByteArray("3|abc23456789\0", 14));
    EXPECT_EQ(mmf.get(), QStringLiteral("abc"));

    // A second holder of the block reads the same.
    TqzMMF reader(name, TqzMMF::TamanhoDataJson);
    EXPECT_EQ(reader.size(), mmf.size());
    EXPECT_EQ(reader.get(), QStringLiteral("abc"));
}

TEST(TqzMMFTest, BlockNeverWrittenReadsEmpty) {
    TqzMMF mmf(uniqueName(), 32);
    ASSERT_TRUE(mmf.hasView());
    EXPECT_EQ(mmf.get(), QString());
}

TEST(TqzMMFTest, EmptyTextOverALongerOneReadsEmpty) {
    TqzMMF mmf(uniqueName(), 32);
    ASSERT_TRUE(mmf.write(QStringLiteral("texto anterior")));
    ASSERT_TRUE(mmf.write(QString()));
    EXPECT_EQ(mmf.get(), QString());
}

TEST(TqzMMFTest, TextIsWindows1252AndCountsItsCharacters) {
    const QString name = uniqueName();
    TqzMMF mmf(name, 64);
    const QString text = QStringLiteral("ação €5 \U0001F600 ok");
    // The emoji is two UTF-16 units, so text.size() is 13 while the prefix must say 12. The
    // expected literal is split after \x80 because the following 5 would be read as part of the
    // hex escape.
    ASSERT_TRUE(mmf.write(text));
    // The character outside the code page is one '?', and the prefix counts it once.
    EXPECT_EQ(rawBytes(name, 15), QByteArray("12|a\xE7\xE3o \x80"
                                             "5 ? ok"));
    EXPECT_EQ(mmf.get(), QStringLiteral("ação €5 ? ok"));
}

TEST(TqzMMFTest, TextThatDoesNotFitIsRefusedAndNothingIsWritten) {
    const QString name = uniqueName();
    TqzMMF mmf(name, 16);
    ASSERT_EQ(mmf.size(), 16);
    ASSERT_TRUE(mmf.write(QStringLiteral("curto")));
    const QByteArray before = rawBytes(name, 16);

    // "14|" + 14 characters = 17 bytes: one too many.
    EXPECT_FALSE(mmf.write(QStringLiteral("12345678901234")));
    EXPECT_EQ(rawBytes(name, 16), before);
    EXPECT_EQ(mmf.get(), QStringLiteral("curto"));

    // "13|" + 13 characters fills the block exactly.
    EXPECT_TRUE(mmf.write(QStringLiteral("1234567890123")));
    // 3 + 13 = 16 bytes leaves no room for a terminating zero, so reading must stop at the block's
    // end.
    EXPECT_EQ(rawBytes(name, 16), QByteArray("13|1234567890123"));
    EXPECT_EQ(mmf.get(), QStringLiteral("1234567890123"));
}

TEST(TqzMMFTest, ContentWithoutANumberPrefixIsReadAsItStands) {
    const QString name = uniqueName();
    TqzMMF mmf(name, 32);
    qz::os::SharedMemory other(name);
    ASSERT_TRUE(other.createOrAttach(0));
    std::memcpy(other.data(), "sem prefixo|x", 13);
    EXPECT_EQ(mmf.get(), QStringLiteral("sem prefixo|x"));
    // These 13 bytes overwrite the earlier '|' too; the trailing blanks must survive.
    std::memcpy(other.data(), "sem barra    ", 13);
    EXPECT_EQ(mmf.get(), QStringLiteral("sem barra    "));
}

TEST(TqzMMFTest, WithoutAViewReadsEmptyAndWritesNothing) {
    // No size and no block of that name to attach to: nothing to map.
    TqzMMF mmf(uniqueName(), 0);
    EXPECT_FALSE(mmf.hasView());
    EXPECT_EQ(mmf.get(), QString());
    EXPECT_FALSE(mmf.write(QStringLiteral("abc")));
}
