/*
 * Checks the tagged byte form of a single variant: written values are compared with exact bytes
 * and read back, and hand-made bytes cover a single-precision number and tags that must throw.
 */
#include <gtest/gtest.h>

#include "TestClasses.h"
#include "TestUtil.h"
#include "objects/ObjectReader.h"
#include "objects/ObjectWriter.h"

TEST(VariantForm, EachKindHasItsTagAndReadsBack) {
    // Numbers are little-endian: 300 is 012C in hex and goes out as 2C 01. The two texts show both
    // encodings. In UTF-16, tag 12, the count is in characters; ão takes three bytes in UTF-8
    // against four in UTF-16, and goes out under tag 14 with a byte count.
    const struct {
        qz::Variant valor;
        const char *bytes;
    } casos[] = {
        {qz::Variant(), "0D"},
        {qz::Variant::null(), "00"},
        {qz::Variant(-1), "02 FF"},
        {qz::Variant(300), "03 2C 01"},
        {qz::Variant(std::int64_t(1) << 33), "13 00 00 00 00 02 00 00 00"},
        {qz::Variant(12.5), "05 00 00 00 00 00 00 00 C8 02 40"},
        {qz::Variant(qz::Currency::fromRaw(125000)), "10 48 E8 01 00 00 00 00 00"},
        {qz::Variant(qz::DateTime(2.5)), "11 00 00 00 00 00 00 04 40"},
        {qz::Variant(QStringLiteral("é")), "12 01 00 00 00 E9 00"},
        {qz::Variant(QStringLiteral("ão")), "14 03 00 00 00 C3 A3 6F"},
        {qz::Variant(true), "09"},
        {qz::Variant(false), "08"},
    };
    for (const auto &c : casos) {
        qz::MemoryStream s;
        qz::ObjectWriter(s).writeVariant(c.valor);
        EXPECT_EQ(HexDe(s.data()), HexDe(Hex(c.bytes))) << c.bytes;
        // Writing leaves the position at the end, so it goes back to the start before the read.
        s.setPosition(0);
        const qz::Variant lido = qz::ObjectReader(s).readVariant();
        EXPECT_EQ(lido.kind(), c.valor.kind()) << c.bytes;
        EXPECT_TRUE(lido == c.valor) << c.bytes;
        EXPECT_TRUE(s.atEnd());
    }
}

TEST(VariantForm, SingleReadsAsADoubleAndOtherTagsAreRefused) {
    qz::MemoryStream s(Hex("0F 00 00 C0 3F"));
    const qz::Variant v = qz::ObjectReader(s).readVariant();
    EXPECT_EQ(v.kind(), qz::Variant::Kind::Double);
    EXPECT_EQ(v.toDouble(), 1.5);
    for (const char *ruim : {"01 00", "07 01 41", "0A 00 00 00 00", "15"}) {
        qz::MemoryStream r(Hex(ruim));
        EXPECT_THROW(qz::ObjectReader(r).readVariant(), qz::ObjectReadError) << ruim;
    }
}
