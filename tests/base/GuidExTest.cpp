/*
 * Checks the GUID helpers: parsing and printing the braced text form, the all-zero empty value,
 * quoting, and the creation of new values. FromString is strict and throws EConvertError, while
 * IsEmpty on a text never reports a bad form and simply answers true. Printed text is in upper
 * case whatever the case of the input.
 */
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "PrintQt.h"

#include "base/EConvertError.h"
#include "base/GuidEx.h"

namespace {
const QString EmptyText = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
const QString SomeText = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
} // namespace

TEST(TGuidExTest, EmptyGuidIsAllZeroAndItsTextIsTheZeroForm) {
    EXPECT_EQ(TGuidEx::ToString(TGuidEx::Empty()), EmptyText);
    EXPECT_EQ(TGuidEx::ToString(TGuidEx::EmptyGuid()), EmptyText);
    EXPECT_EQ(TGuidEx::Empty().toBytes(), QByteArray(16, '\0'));
    EXPECT_TRUE(TGuidEx::IsEmpty(TGuidEx::Empty()));
    EXPECT_TRUE(TGuidEx::IsEmptyGuid(TGuidEx::EmptyGuid()));
    EXPECT_FALSE(TGuidEx::IsEmpty(TGuidEx::FromString(SomeText)));
}

TEST(TGuidExTest, IsEmptyOfText) {
    // A text that is not a braced GUID counts as empty, so a true result does not tell a malformed
    // text from the zero GUID.
    const struct {
        QString text;
        bool empty;
    } cases[] = {
        {QStringLiteral("xyz"), true},
        {QString(), true},
        {EmptyText, true},
        {SomeText.mid(1, 36), true}, // without braces it is not a GUID
        {SomeText, false},
        {SomeText.toLower(), false},
        {TGuidEx::NewGuidStr(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TGuidEx::IsEmpty(c.text), c.empty) << c.text.toStdString();
}

TEST(TGuidExTest, FromStringReadsTheBracedFormAndRefusesAnythingElse) {
    const qz::Guid g = TGuidEx::FromString(SomeText);
    EXPECT_EQ(g.data1, 0x0A1B2C3Du);
    EXPECT_EQ(g.data2, 0x4E5F);
    EXPECT_EQ(g.data3, 0x6071);
    // data4 holds the last eight bytes in text order, from 82 in the fourth group to F9 at the
    // end.
    EXPECT_EQ(g.data4[0], 0x82);
    EXPECT_EQ(g.data4[7], 0xF9);
    EXPECT_EQ(TGuidEx::ToString(TGuidEx::FromString(SomeText.toLower())), SomeText);

    // The last entry has one trailing space: the input is not trimmed before it is judged.
    for (const QString &bad : {SomeText.mid(1, 36), QStringLiteral("xyz"), QString(), SomeText + u' '}) {
        try {
            TGuidEx::FromString(bad);
            // Reached only if FromString did not throw.
            ADD_FAILURE() << "accepted " << bad.toStdString();
        } catch (const EConvertError &e) {
            const QString message = QString::fromUtf8(e.what());
            // The message quotes the refused text, so an empty input shows as two adjacent quotes.
            EXPECT_TRUE(message.contains(u'\'' + bad + u'\'')) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("não é"))) << message.toStdString();
        }
    }
}

TEST(TGuidExTest, QuotedStringIsBetweenSingleQuotes) {
    EXPECT_EQ(TGuidEx::ToQuotedString(TGuidEx::FromString(SomeText)), u'\'' + SomeText + u'\'');
    EXPECT_EQ(TGuidEx::ToQuotedString(TGuidEx::Empty()), u'\'' + EmptyText + u'\'');
}

TEST(TGuidExTest, NewGuidsAreDistinctNonEmptyAndUpperCaseText) {
    const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const qz::Guid a = TGuidEx::New(), b = TGuidEx::NewGuid();
    EXPECT_FALSE(TGuidEx::EqualGuids(a, b));
    EXPECT_TRUE(TGuidEx::EqualGuids(a, TGuidEx::FromString(TGuidEx::ToString(a))));
    EXPECT_FALSE(TGuidEx::IsEmpty(a));
    const QString text = TGuidEx::NewGuidStr();
    // 32 hexadecimal digits, 4 hyphens and 2 braces.
    EXPECT_EQ(text.size(), 38);
    EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(form.match(TGuidEx::ToString(a)).hasMatch());
}
