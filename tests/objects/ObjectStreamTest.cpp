/*
 * Checks the byte format in which objects write their properties and that reading it back restores
 * them. UmaPropriedade() builds the expected bytes for a single property, and SoEssa() produces
 * the real ones by taking a snapshot, changing the object and writing only the difference.
 * PreencheTudo() and EsperaIguais() serve the full round trips through memory and file streams.
 * The remaining cases cover stream positions, property order, name matching and the choice of text
 * encoding.
 */
#include <functional>

#include <gtest/gtest.h>

#include "TestClasses.h"
#include "TestUtil.h"
#include "objects/ObjectReader.h"

namespace {

// 01, the name as a vaString, the value bytes, 00: an object with exactly one property in its stream.
QByteArray UmaPropriedade(const char *nome, const QByteArray &valor) {
    // The length goes out as one byte, so the name must be shorter than 256 bytes.
    QByteArray out = Hex("01 06");
    out += char(qstrlen(nome));
    out += nome;
    out += valor;
    out += '\0';
    return out;
}

// grava is a function, so each case builds its own object only when the loop reaches it.
struct CasoGravacao {
    const char *descricao;
    std::function<QByteArray()> grava;
    QByteArray esperado;
};

// After a snapshot, only the one property the case changes goes out.
QByteArray SoEssa(const std::function<void(TTesteTudo &)> &antes,
                  const std::function<void(TTesteTudo &)> &muda) {
    TTesteTudo t;
    antes(t);
    // What antes set becomes the known state here. Only changes made after this call count as
    // differences for the write below.
    t.AtualizaCache();
    muda(t);
    return Grava(t, true);
}
QByteArray SoEssa(const std::function<void(TTesteTudo &)> &muda) {
    return SoEssa([](TTesteTudo &) {}, muda);
}

} // namespace

// Integers take the shortest signed form that holds them, low byte first: 128 no longer fits a
// signed byte and becomes 03 80 00. An unsigned value is first seen as signed 32-bit, so
// 0xFFFFFFFF is -1 and needs one byte. For 12.5 the exponent is 0x4002 - 0x3FFF = 3 and the
// leading mantissa byte C8 stands for 1.5625, and 1.5625 × 8 = 12.5.
TEST(ObjectStream, WritesTheValueFormsByteForByte) {
    const QByteArray trezentos(300, 'a');
    const CasoGravacao casos[] = {
        {"127 is vaInt8", [] { return SoEssa([](auto &t) { t.FInteiro = 127; }); },
         UmaPropriedade("Inteiro", Hex("02 7F"))},
        {"128 is vaInt16", [] { return SoEssa([](auto &t) { t.FInteiro = 128; }); },
         UmaPropriedade("Inteiro", Hex("03 80 00"))},
        {"-32769 is vaInt32", [] { return SoEssa([](auto &t) { t.FInteiro = -32769; }); },
         UmaPropriedade("Inteiro", Hex("04 FF 7F FF FF"))},
        {"True is the integer 1", [] { return SoEssa([](auto &t) { t.FAtivo = true; }); },
         UmaPropriedade("Ativo", Hex("02 01"))},
        {"an enumeration is its ordinal", [] { return SoEssa([](auto &t) { t.FCor = TCor::Azul; }); },
         UmaPropriedade("Cor", Hex("02 02"))},
        {"2^31 unsigned is a negative vaInt32",
         [] { return SoEssa([](auto &t) { t.FCardinal = 0x80000000u; }); },
         UmaPropriedade("Cardinal", Hex("04 00 00 00 80"))},
        {"the largest unsigned is -1", [] { return SoEssa([](auto &t) { t.FCardinal = 0xFFFFFFFFu; }); },
         UmaPropriedade("Cardinal", Hex("02 FF"))},
        {"a 64-bit value in the 32-bit range", [] { return SoEssa([](auto &t) { t.FGrande = 5; }); },
         UmaPropriedade("Grande", Hex("02 05"))},
        {"a 64-bit value beyond it is vaInt64",
         [] { return SoEssa([](auto &t) { t.FGrande = std::int64_t(1) << 32; }); },
         UmaPropriedade("Grande", Hex("13 00 00 00 00 01 00 00 00"))},
        {"\"ABC\" is vaString", [] { return SoEssa([](auto &t) { t.FNome = QStringLiteral("ABC"); }); },
         UmaPropriedade("Nome", Hex("06 03 41 42 43"))},
        {"\"ação\" is vaUTF8String", [] { return SoEssa([](auto &t) { t.FNome = QStringLiteral("ação"); }); },
         UmaPropriedade("Nome", Hex("14 06 00 00 00 61 C3 A7 C3 A3 6F"))},
        {"the empty text is vaWString",
         [] {
             // The name has to be filled before the snapshot, since clearing an already empty one
             // would be no change and write nothing.
             return SoEssa([](auto &t) { t.FNome = QStringLiteral("x"); }, [](auto &t) { t.FNome.clear(); });
         },
         UmaPropriedade("Nome", Hex("12 00 00 00 00"))},
        {"300 ASCII characters are vaLString",
         [&] { return SoEssa([&](auto &t) { t.FNome = QString::fromLatin1(trezentos); }); },
         UmaPropriedade("Nome", Hex("0C 2C 01 00 00") + trezentos)},
        {"a character is a one-character text", [] { return SoEssa([](auto &t) { t.FLetra = 'Z'; }); },
         UmaPropriedade("Letra", Hex("06 01 5A"))},
        {"Currency 12.5 is vaExtended 12.5",
         [] { return SoEssa([](auto &t) { t.FValor = qz::Currency::fromString(QStringLiteral("12.5")); }); },
         UmaPropriedade("Valor", Hex("05 00 00 00 00 00 00 00 C8 02 40"))},
        {"nothing changed since the snapshot", [] { return SoEssa([](auto &) {}); }, Hex("01 00")},
        {"a class without properties writes nothing",
         [] {
             TTesteVazio v;
             return Grava(v);
         },
         QByteArray()},
    };
    // Compared as hex text, so that a failure prints readable bytes.
    for (const auto &c : casos)
        EXPECT_EQ(HexDe(c.grava()), HexDe(c.esperado)) << c.descricao;
}

TEST(ObjectStream, ReadsTheShortestStreams) {
    TTesteTudo t;
    t.FInteiro = 7;
    qz::MemoryStream soLista(Hex("01"));
    EXPECT_THROW(t.LeStream(soLista), qz::ObjectReadError);

    // An empty list is a valid stream: the read returns false because no property came, yet it
    // consumes both bytes and changes nothing.
    qz::MemoryStream vazia(Hex("01 00"));
    EXPECT_FALSE(t.LeStream(vazia));
    EXPECT_EQ(t.FInteiro, 7);
    EXPECT_EQ(vazia.position(), 2);
    EXPECT_TRUE(t.PropriedadesAlteradas().isEmpty());
}

namespace {

// The values strain each kind: 4000000000 exceeds a signed 32-bit integer, 0.1 has no exact binary
// form, the money uses four decimals, and -2^40 needs 64 bits.
void PreencheTudo(TTesteTudo &t) {
    t.FInteiro = -2000000000;
    t.FByte = 200;
    t.FWord = 65000;
    t.FSmall = -30000;
    t.FShort = -100;
    t.FCardinal = 4000000000u;
    t.FAtivo = true;
    t.FCor = TCor::Verde;
    t.FLetra = char(0xE7); // ç in the system code page
    t.FDouble = 0.1;
    t.FSingle = 1.5f;
    t.FData = qz::DateTime::encode(2024, 2, 29, 13, 45, 30, 250);
    t.FValor = qz::Currency::fromString(QStringLiteral("-1234567.8901"));
    t.FNome = QStringLiteral("Pão de açúcar – 日本");
    t.FVar = qz::Variant(qz::Currency::fromString(QStringLiteral("3.25")));
    t.FGrande = -(std::int64_t(1) << 40);
    t.FOculto = QStringLiteral("segredo");
    t.FApelido = QStringLiteral("apelido");
}

// Leaves out FOculto, which is not stored and so differs after a round trip. Floating-point fields
// are compared exactly, without a tolerance.
void EsperaIguais(const TTesteTudo &a, const TTesteTudo &b) {
    EXPECT_EQ(a.FInteiro, b.FInteiro);
    EXPECT_EQ(a.FByte, b.FByte);
    EXPECT_EQ(a.FWord, b.FWord);
    EXPECT_EQ(a.FSmall, b.FSmall);
    EXPECT_EQ(a.FShort, b.FShort);
    EXPECT_EQ(a.FCardinal, b.FCardinal);
    EXPECT_EQ(a.FAtivo, b.FAtivo);
    EXPECT_EQ(a.FCor, b.FCor);
    EXPECT_EQ(a.FLetra, b.FLetra);
    EXPECT_EQ(a.FDouble, b.FDouble);
    EXPECT_EQ(a.FSingle, b.FSingle);
    EXPECT_EQ(a.FData, b.FData);
    EXPECT_EQ(a.FValor, b.FValor);
    EXPECT_EQ(a.FNome, b.FNome);
    EXPECT_TRUE(a.FVar == b.FVar);
    EXPECT_EQ(a.FGrande, b.FGrande);
    EXPECT_EQ(a.FApelido, b.FApelido);
}

} // namespace

TEST(ObjectStream, RoundTripsEveryKindIntoAFreshObject) {
    TTesteTudo origem;
    PreencheTudo(origem);
    const QByteArray bytes = Grava(origem);

    TTesteTudo copia;
    qz::MemoryStream s(bytes);
    EXPECT_TRUE(copia.LeStream(s));
    EsperaIguais(origem, copia);
    EXPECT_TRUE(copia.FOculto.isEmpty()) << "a property that is not stored never travels";
    EXPECT_EQ(s.position(), bytes.size());
    // Names come in stream order. Dobro is listed although it is derived: it is written and read
    // like the others, but what it is given has no effect.
    EXPECT_EQ(copia.PropriedadesAlteradas(),
              QStringLiteral("Inteiro;Byte;Word;Small;Short;Cardinal;Ativo;Cor;Letra;"
                             "Double;Single;Data;Valor;Nome;Var;Grande;Apelido;Dobro"));
    EXPECT_EQ(Grava(copia), bytes);
}

TEST(ObjectStream, DescendantWritesAncestorPropertiesFirst) {
    TTesteFilho f;
    f.FExtra = QStringLiteral("e");
    const QByteArray bytes = Grava(f);
    EXPECT_TRUE(bytes.indexOf("Inteiro") < bytes.indexOf("Dobro"));
    EXPECT_TRUE(bytes.indexOf("Dobro") < bytes.indexOf("Extra"));
    // The descendant's own property comes last, directly before the closing 00 of the single list
    // shared with its ancestor.
    EXPECT_TRUE(bytes.endsWith(Hex("06 05") + "Extra" + Hex("06 01") + "e" + Hex("00")));

    TTesteFilho g;
    qz::MemoryStream s(bytes);
    g.LeStream(s);
    EXPECT_EQ(g.FExtra, QStringLiteral("e"));
}

TEST(ObjectStream, ObjectsBackToBackLeaveTheStreamAfterEachOne) {
    TTesteTudo a, b;
    a.FInteiro = 1;
    b.FInteiro = 2;
    qz::MemoryStream s;
    s.writeU32(0xCAFEBABE); // a header ahead of the objects
    a.SalvaStream(s, false);
    // Objects carry no length, so a reader has only the closing 00 to tell it where to stop. This
    // position, and the 0x77 after the second object, show a read that stops early or runs on.
    const std::int64_t fimA = s.position();
    b.SalvaStream(s, false);
    s.writeU8(0x77);

    s.setPosition(0);
    EXPECT_EQ(s.readU32(), 0xCAFEBABE);
    TTesteTudo x, y;
    x.LeStream(s);
    EXPECT_EQ(s.position(), fimA);
    y.LeStream(s);
    EXPECT_EQ(x.FInteiro, 1);
    EXPECT_EQ(y.FInteiro, 2);
    EXPECT_EQ(s.readU8(), 0x77);
}

TEST(ObjectStream, ReadsThroughAFileStream) {
    // Removes the directory when it is destroyed. The streams are declared later and so are closed
    // before that.
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("obj.bin"));
    TTesteTudo a;
    PreencheTudo(a);
    {
        // The inner block closes the written file before it is opened again for reading.
        qz::FileStream f(nome, qz::FileStream::Mode::Create);
        a.SalvaStream(f, false);
    }
    qz::FileStream f(nome, qz::FileStream::Mode::Read);
    TTesteTudo b;
    EXPECT_TRUE(b.LeStream(f));
    EsperaIguais(a, b);
    EXPECT_TRUE(f.atEnd());
}

TEST(ObjectStream, NamesAreFoundWithoutRegardToCase) {
    TTesteTudo t;
    qz::MemoryStream s(UmaPropriedade("NOME", Hex("06 02 6F 6B")));
    EXPECT_TRUE(t.LeStream(s));
    EXPECT_EQ(t.FNome, QStringLiteral("ok"));
    // The name is reported as the stream spells it, not as the class declares it.
    EXPECT_EQ(t.PropriedadesAlteradas(), QStringLiteral("NOME"));
}

TEST(ObjectStream, TakesVaStringBytesInTheSystemCodePage) {
    TTesteTudo t;
    // E7 E3 80 is çã€ in Windows-1252. The 80 matters, because Latin-1 has a control character
    // there and would pass the first two letters unnoticed.
    qz::MemoryStream s(UmaPropriedade("Nome", Hex("06 03 E7 E3 80")));
    t.LeStream(s);
    EXPECT_EQ(t.FNome, QStringLiteral("çã€"));
}

TEST(ObjectStream, ChoosesUtf16WhenItIsShorterThanUtf8) {
    TTesteTudo t;
    t.FNome = QStringLiteral("日本");
    const QByteArray b = Grava(t);
    // Two characters take 4 bytes in UTF-16 and 6 in UTF-8. The length after tag 12 counts
    // characters, not bytes, hence 02; each character follows low byte first, so U+65E5 is E5 65.
    EXPECT_NE(b.indexOf(Hex("06 04") + "Nome" + Hex("12 02 00 00 00 E5 65 2C 67")), -1);
    // 255 is the largest length that one byte can hold; the 300-character case above needs
    // vaLString with its four-byte length.
    const QString longo(255, u'b');
    t.FNome = longo;
    EXPECT_NE(Grava(t).indexOf(Hex("06 04") + "Nome" + Hex("06 FF")), -1) << "255 bytes still fit vaString";
}
