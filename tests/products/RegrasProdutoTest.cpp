// The code and price rules on the values where a rounding or a bound would show.
#include <gtest/gtest.h>

#include "products/RegrasProduto.h"

namespace {

using qz::Currency;

// Amounts are written with a decimal point. Inputs and expected results both pass through this
// helper, so the tests compare parsed Currency values and not text.
Currency c(const char *t) {
    return Currency::fromString(QString::fromLatin1(t));
}

TEST(RegrasProduto, AutomaticPriceIsCostPlusMarkupCutNotRounded) {
    struct Caso {
        const char *custo;
        double margem;
        const char *preco; // nullptr: the price is cleared
    } casos[] = {
        {"10.00", 33.36, "13.33"},                       // 13.336 is cut, not rounded up
        {"100.00", 50, "150.00"},  {"2.99", 10, "3.28"}, // 3.289
        {"0.00", 50, nullptr},     {"10.00", 0, nullptr}, {"-1.00", 50, nullptr},
    };
    for (const Caso &k : casos) {
        const auto p = qz::products::precoAutomatico(c(k.custo), k.margem);
        // A null expected price asks for an empty optional: a zero cost, a zero markup and a
        // negative cost each give no price. The continue keeps that empty optional from being
        // dereferenced below.
        if (!k.preco) {
            EXPECT_FALSE(p) << k.custo << " " << k.margem;
            continue;
        }
        ASSERT_TRUE(p) << k.custo;
        EXPECT_EQ(*p, c(k.preco)) << k.custo << " " << k.margem << " gave " << p->toString().toStdString();
    }
}

TEST(RegrasProduto, MarkupOfATypedPriceIsCut) {
    struct Caso {
        const char *preco, *custo;
        double margem; // < 0: cleared
    } casos[] = {
        {"15.00", "10.00", 50}, {"13.33", "10.00", 33.3}, {"10.00", "3.00", 233.33}, // 233.333...
        {"9.00", "10.00", -10}, {"0.00", "10.00", -1000}, {"10.00", "0.00", -1000},
    };
    for (const Caso &k : casos) {
        const auto m = qz::products::margemDoPreco(c(k.preco), c(k.custo));
        // -1000 is the table's mark for no markup at all, expected when the price or the cost is
        // zero. -10 is a real result: 9.00 on a cost of 10.00 loses ten percent.
        if (k.margem <= -1000) {
            EXPECT_FALSE(m) << k.preco << " " << k.custo;
            continue;
        }
        ASSERT_TRUE(m);
        EXPECT_DOUBLE_EQ(*m, k.margem) << k.preco << " / " << k.custo;
    }
}

TEST(RegrasProduto, CodesForTheScaleTheSatAndTheLengthRun) {
    EXPECT_TRUE(qz::products::erroCodigoBalanca(QStringLiteral("123456")).isEmpty());
    EXPECT_TRUE(qz::products::erroCodigoBalanca(QString()).isEmpty());
    EXPECT_TRUE(qz::products::erroCodigoBalanca(QStringLiteral("1234567")).contains(u"mais de 6 algarismos"));
    EXPECT_TRUE(qz::products::erroCodigoBalanca(QStringLiteral("12A")).contains(u"contém letra"));

    EXPECT_TRUE(qz::products::codigoSatValido(QStringLiteral(" 0123 ")));
    EXPECT_FALSE(qz::products::codigoSatValido(QStringLiteral("12-3")));
    // Full-width digits count as digits in Unicode, yet the code must refuse them; spaces around
    // plain digits are accepted.
    EXPECT_FALSE(qz::products::codigoSatValido(QStringLiteral("１２")));

    // A short number is padded with zeros to the width, a longer one keeps all its digits, and
    // zero gives no code. value_or turns a missing code into an empty string, which fails the
    // comparison.
    EXPECT_EQ(qz::products::codigoAjustado(7, 4).value_or(QString()), QStringLiteral("0007"));
    EXPECT_EQ(qz::products::codigoAjustado(123456, 4).value_or(QString()), QStringLiteral("123456"));
    EXPECT_FALSE(qz::products::codigoAjustado(0, 4));

    EXPECT_TRUE(qz::products::valorTextoValido(QStringLiteral("99999999,99")));
    EXPECT_FALSE(qz::products::valorTextoValido(QStringLiteral("100000000,00")));
}

TEST(RegrasProduto, SubstitutionLineAndLpgShares) {
    struct Caso {
        int modST;
        const char *mva, *pauta, *modo, *valores;
    } casos[] = {
        {4, "SP=40,5\r\nRJ=0,009\r\nMG=35.25", "SP=3", "por MVA", "SP=40,5%  MG=35,25%"},
        {5, "SP=40", "SP=3,1\nBA=0\nPR=12.5", "por Pauta", "SP=3,10  PR=12,50"},
        {4, "", "", "por MVA", ""},
        {0, "SP=40", "SP=3", "", ""},
        {4, "=5\nsem valor\nRS=abc", "", "por MVA", ""},
    };
    // modST 4 takes the MVA list, 5 the pauta list and 0 neither. An entry of 0 or 0,009 is
    // dropped, as is one with no state, no equals sign or no number.
    for (const Caso &k : casos) {
        const auto t = qz::products::textoST(k.modST, QString::fromUtf8(k.mva), QString::fromUtf8(k.pauta));
        EXPECT_EQ(t.Modo, QString::fromUtf8(k.modo)) << k.mva;
        EXPECT_EQ(t.Valores, QString::fromUtf8(k.valores)) << k.mva << " / " << k.pauta;
    }
    // 60 + 33.3333 + 6.6667 makes 100, while the next line's 99.9999 is refused. Spaces around the
    // code do not exempt it; a different code skips the sum.
    EXPECT_TRUE(qz::products::somaGLPValida(QStringLiteral("210203001"), 60, 33.3333, 6.6667));
    EXPECT_FALSE(qz::products::somaGLPValida(QStringLiteral("210203001"), 60, 33.3333, 6.6666));
    EXPECT_FALSE(qz::products::somaGLPValida(QStringLiteral(" 210203001 "), 0, 0, 0));
    EXPECT_TRUE(qz::products::somaGLPValida(QStringLiteral("320102001"), 10, 0, 0));
}

} // namespace
