/*
 * Feeds hand-built and cut-off byte streams to LeStream() and checks that a failed read throws
 * ObjectReadError and leaves the object as it was. Inicia() gives an object known values before
 * the read and EsperaIntacto() looks for the same values after it. The other cases cover what a
 * successful read tolerates: unknown properties, which are skipped and logged, and integers wider
 * than the property.
 */
#include <gtest/gtest.h>

#include "TestClasses.h"
#include "TestUtil.h"
#include "objects/ObjectReader.h"

namespace {

QByteArray Nome(const char *n) {
    return Hex("06") + char(qstrlen(n)) + QByteArray(n);
}

struct Estado {
    std::int32_t inteiro;
    QString nome;
    bool ativo;
};

// These values differ from the ones the streams carry for Inteiro and Nome, so a partly applied
// read shows up.
void Inicia(TTesteTudo &t) {
    t.FInteiro = 42;
    t.FNome = QStringLiteral("antes");
    t.FAtivo = false;
}

void EsperaIntacto(const TTesteTudo &t, const char *caso) {
    EXPECT_EQ(t.FInteiro, 42) << caso;
    EXPECT_EQ(t.FNome, QStringLiteral("antes")) << caso;
    EXPECT_FALSE(t.FAtivo) << caso;
}

} // namespace

TEST(ObjectReadSafety, MalformedStreamsFailAndChangeNothing) {
    // A good stream is 01, then pairs of name and value, then 00. Most rows break one value; the
    // last two put good values first, so Nome must still be "antes" although its new value was
    // valid. In the money rows the last two value bytes are sign and exponent: 0x4045 - 0x3FFF =
    // 70 gives 2^70.
    const struct {
        const char *caso;
        QByteArray bytes;
    } casos[] = {
        {"empty stream", QByteArray()},
        {"no vaList", Hex("00")},
        {"no closing vaNull", Hex("01") + Nome("Inteiro") + Hex("02 05")},
        {"a text for an integer", Hex("01") + Nome("Inteiro") + Hex("06 01 41 00")},
        {"vaTrue for a Boolean", Hex("01") + Nome("Ativo") + Hex("09 00")},
        {"vaInt64 for a 32-bit integer", Hex("01") + Nome("Inteiro") + Hex("13 01 00 00 00 00 00 00 00 00")},
        {"an integer for a float", Hex("01") + Nome("Valor") + Hex("02 01 00")},
        {"a name that is not a text", Hex("01 02 05 02 01 00")},
        {"vaLString longer than the stream", Hex("01") + Nome("Nome") + Hex("0C FF FF FF 7F 41 00")},
        {"vaWString longer than the stream", Hex("01") + Nome("Nome") + Hex("12 FF FF FF FF 41 00")},
        {"vaString longer than the stream", Hex("01") + Nome("Nome") + Hex("06 09 41 00")},
        {"2^70 for money", Hex("01") + Nome("Valor") + Hex("05 00 00 00 00 00 00 00 80 45 40 00")},
        {"infinity for money", Hex("01") + Nome("Valor") + Hex("05 00 00 00 00 00 00 00 80 FF 7F 00")},
        {"a NaN for money", Hex("01") + Nome("Valor") + Hex("05 00 00 00 00 00 00 00 C0 FF 7F 00")},
        {"an unknown tag after an unknown name", Hex("01") + Nome("Xyz") + Hex("07 01 41 00")},
        {"two characters for a character", Hex("01") + Nome("Letra") + Hex("06 02 41 42 00")},
        {"good values and then a bad one", Hex("01") + Nome("Inteiro") + Hex("02 05") + Nome("Nome") +
                                               Hex("06 01 42") + Nome("Ativo") + Hex("06 00 00")},
        {"a setter that refuses",
         Hex("01") + Nome("Nome") + Hex("06 01 42") + Nome("Apelido") + Nome("recusado") + Hex("00")},
    };
    for (const auto &c : casos) {
        TTesteTudo t;
        Inicia(t);
        qz::MemoryStream s(c.bytes);
        EXPECT_THROW(t.LeStream(s), qz::ObjectReadError) << c.caso;
        EsperaIntacto(t, c.caso);
    }
}

TEST(ObjectReadSafety, EveryTruncationOfAGoodStreamFails) {
    TTesteTudo origem;
    origem.FInteiro = 123456;
    origem.FNome = QStringLiteral("ação");
    origem.FValor = qz::Currency::fromString(QStringLiteral("9.99"));
    origem.FVar = qz::Variant(QStringLiteral("v"));
    const QByteArray inteiro = Grava(origem);
    // Stops one byte short of the full size, so the last cut lacks only the closing 00 and must
    // fail as well.
    for (qsizetype n = 0; n < inteiro.size(); ++n) {
        TTesteTudo t;
        Inicia(t);
        qz::MemoryStream s(inteiro.left(n));
        EXPECT_THROW(t.LeStream(s), qz::ObjectReadError) << "cut at " << n;
        EsperaIntacto(t, "truncated");
    }
}

TEST(ObjectReadSafety, UnknownPropertyIsSkippedByItsTagAndLogged) {
    CapturaLog log;
    TTesteTudo t;
    // Sumiu holds a vaExtended, a tag and ten bytes. Lista holds a list with an integer, a text
    // and an empty inner list, so the skip has to follow nesting to find where Nome begins.
    const QByteArray bytes = Hex("01") + Nome("Sumiu") + Hex("05 00 00 00 00 00 00 00 C8 02 40") +
                             Nome("Lista") + Hex("01 02 01 06 01 41 01 00 00") + Nome("Nome") +
                             Hex("06 02 6F 6B 00");
    qz::MemoryStream s(bytes);
    EXPECT_TRUE(t.LeStream(s));
    EXPECT_EQ(t.FNome, QStringLiteral("ok"));
    EXPECT_EQ(t.PropriedadesAlteradas(), QStringLiteral("Sumiu;Lista;Nome"));
    // The skipped values must be consumed to the byte, or the read would end elsewhere.
    EXPECT_EQ(s.position(), bytes.size());
    const QString linhas = log.Texto();
    EXPECT_TRUE(linhas.contains(QStringLiteral("Propriedade desconhecida: Sumiu"))) << linhas.toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("Propriedade desconhecida: Lista")));
}

TEST(ObjectReadSafety, DeeplyNestedUnknownListIsRefused) {
    TTesteTudo t;
    Inicia(t);
    // The lists are balanced: 10000 openings, their 10000 closings and one more 00 for the object.
    // Only the depth is left as a reason to refuse, and a recursive skip without a limit could
    // exhaust the stack.
    qz::MemoryStream s(Hex("01") + Nome("Fundo") + QByteArray(10000, '\x01') + QByteArray(10001, '\0'));
    EXPECT_THROW(t.LeStream(s), qz::ObjectReadError);
    EsperaIntacto(t, "nested");
}

TEST(ObjectReadSafety, FailedReadKeepsThePreviousPropertyNames) {
    TTesteTudo t;
    qz::MemoryStream boa(Hex("01") + Nome("Nome") + Hex("06 01 41 00"));
    t.LeStream(boa);
    // Lacks the closing 00, so the names of the earlier good read must survive.
    qz::MemoryStream ruim(Hex("01") + Nome("Inteiro") + Hex("02 01"));
    EXPECT_THROW(t.LeStream(ruim), qz::ObjectReadError);
    EXPECT_EQ(t.PropriedadesAlteradas(), QStringLiteral("Nome"));
}

TEST(ObjectReadSafety, NarrowIntegerPropertiesTakeTheLowBitsOfWhatIsRead) {
    TTesteTudo t;
    // 03 2C 01 is 300, or 0x012C, and a byte keeps 0x2C. 02 FF is the signed value -1, whose low
    // 16 bits are 0xFFFF.
    qz::MemoryStream s(Hex("01") + Nome("Byte") + Hex("03 2C 01") + Nome("Word") + Hex("02 FF") +
                       Nome("Dobro") + Hex("02 09 00"));
    t.LeStream(s);
    EXPECT_EQ(t.FByte, 0x2C);
    EXPECT_EQ(t.FWord, 0xFFFF);
    EXPECT_EQ(t.FWord, 0xFFFF) << "a derived property ignores what it is given";
}
