// Bill codes: the four forms read, their check digits, the due-date factor window and the forms written back.
#include <gtest/gtest.h>

#include "payments/qzBoleto.h"

using qz::Currency;
using qz::DateTime;

namespace {

// A fixed day in place of the clock: the date a factor stands for depends on today, so the
// expected dates would otherwise change with time.
const DateTime Hoje = DateTime::encode(2026, 12, 18);

// One accepted code and what must come out of it: the 44-digit barcode, the typed line with its
// separators, value, due date and bank. nome becomes part of the test's name, so it holds just
// letters and digits.
struct Lido {
    const char *nome;
    const char *entrada;
    const char *codBar;
    const char *linhaDig;
    const char *valor;
    const char *vencimento; // yyyy-mm-dd, empty: none
    const char *banco;
};

class BoletoLido : public ::testing::TestWithParam<Lido> {};

TEST_P(BoletoLido, ReadsTheFieldsAndWritesBothFormsBack) {
    const Lido &c = GetParam();
    TzBoleto b(Hoje);
    ASSERT_TRUE(b.FromStr(QString::fromUtf8(c.entrada)));
    EXPECT_EQ(b.ToCodBar(), QString::fromLatin1(c.codBar));
    EXPECT_EQ(b.ToLinhaDig(true), QString::fromLatin1(c.linhaDig));
    EXPECT_EQ(b.bValor, Currency::fromString(QString::fromLatin1(c.valor)));
    // The flag must be set exactly when the case gives a date; the date itself is compared only
    // then.
    EXPECT_EQ(b.bVencimento, *c.vencimento != 0);
    if (*c.vencimento) {
        EXPECT_EQ(b.bDadosNormal.Vencimento.date(),
                  QDate::fromString(QString::fromLatin1(c.vencimento), Qt::ISODate));
    }
    EXPECT_EQ(b.BancoAsString(), QString::fromLatin1(c.banco));

    // The digits-only typed line (47 or 48) and the barcode read back to the same bill.
    const QString linha = b.ToLinhaDig(false);
    // A bank line has 47 digits. A collection or utility line has 48, four blocks of eleven digits
    // with a check digit each.
    EXPECT_EQ(linha.size(), b.bServPub ? 48 : 47);
    EXPECT_EQ(linha, TzBoleto::FiltraDigitos(b.ToLinhaDig(true)));
    // A second object is used so that nothing left in b can make the reading succeed. It is then
    // read into twice, so the second FromStr must replace what the first one stored.
    TzBoleto deNovo(Hoje);
    ASSERT_TRUE(deNovo.FromStr(linha));
    EXPECT_EQ(deNovo.ToCodBar(), b.ToCodBar());
    ASSERT_TRUE(deNovo.FromStr(b.ToCodBar()));
    EXPECT_EQ(deNovo.ToLinhaDig(true), b.ToLinhaDig(true));
}

// In 0019 2 1000 0000013000 the bank is 001, the currency 9, the general digit 2, the factor 1000
// and the value 13000 cents, or 130.00; the 25 digits after it are the free field. The typed line
// spreads that field over its first three parts, each with a check digit, and ends with general
// digit, factor and value. In 8365 00000005790 the 6 is the value identifier, the 5 the general
// digit, and the eleven digits give 57.90. Such codes have no due date here, and their bank reads
// as 000.
INSTANTIATE_TEST_SUITE_P(
    Formas, BoletoLido,
    ::testing::Values(
        // Factor 1000 of a current bill is 2025-02-22, the day after factor 9999.
        Lido{"LinhaBancoFator1000", "00190.00009 01234.567897 01234.567897 2 10000000013000",
             "00192100000000130000000001234567890123456789",
             "00190.00009 01234.567897 01234.567897 2 10000000013000", "130.00", "2025-02-22", "001"},
        Lido{"CodBarBancoComTracos", "0019-2100.0000 0013 0000-0000 0123 4567 8901 2345 6789",
             "00192100000000130000000001234567890123456789",
             "00190.00009 01234.567897 01234.567897 2 10000000013000", "130.00", "2025-02-22", "001"},
        Lido{"Fator9999", "23795999900000123451234567890123456789012345",
             "23795999900000123451234567890123456789012345",
             "23791.23454 67890.123457 67890.123457 5 99990000012345", "123.45", "2025-02-21", "237"},
        Lido{"ContaConsumo", "83650000000579000121234567890123456789012345",
             "83650000000579000121234567890123456789012345",
             "83650000000-2 57900012123-9 45678901234-5 56789012345-6", "57.90", "", "000"},
        // Value identifier 8: modulo 11 of the collection rule for the general and the block digits.
        Lido{"Arrecadacao8", "82890000001-6 30000055000-0 00012345678-9 90123456789-4",
             "82890000001300000550000001234567890123456789",
             "82890000001-6 30000055000-0 00012345678-9 90123456789-4", "130.00", "", "000"},
        Lido{"Arrecadacao8Resto0", "81800000000500000010000000000000000000000001",
             "81800000000500000010000000000000000000000001",
             "81800000000-4 50000001000-8 00000000000-0 00000000001-9", "50.00", "", "000"}),
    [](const auto &i) { return std::string(i.param.nome); });

// The bank bill without a due date: computed here, since its general digit changes with the factor.
TEST(Boleto, FactorZeroMeansNoDueDateAndIsWrittenAgain) {
    // Filled field by field and not read from a code, so ToCodBar has to work out the general
    // digit itself.
    TzBoleto b(Hoje);
    b.bDadosNormal.Banco = 1;
    b.bDadosNormal.Moeda = 9;
    b.bValor = Currency::fromString(QStringLiteral("130.00"));
    b.bLivre = QStringLiteral("0000001234567890123456789");
    const QString cb = b.ToCodBar();
    ASSERT_EQ(cb.size(), 44);
    // From position 5 come the four factor digits, 0000, and the ten value digits, 0000013000. The
    // general digit just before them is not compared here; reading the code back below checks it.
    EXPECT_EQ(cb.mid(5, 14), QStringLiteral("00000000013000"));
    TzBoleto lido(Hoje);
    ASSERT_TRUE(lido.FromStr(cb));
    EXPECT_FALSE(lido.bVencimento);
    // Without a due date the date is left at zero, besides the flag being false.
    EXPECT_TRUE(lido.bDadosNormal.Vencimento.isZero());
    EXPECT_EQ(lido.ToCodBar(), cb);
}

// Factors run from 1000 to 9999 and then start again, so one factor stands for dates 9000 days
// apart. Factor 1000 is 2000-07-03 when read in 2000 and 2025-02-22 when read in 2026. The day
// given to the constructor decides between them.
TEST(Boleto, DueDateFactorIsReadInTheWindowAroundToday) {
    const QString fator1000 = QStringLiteral("00192100000000130000000001234567890123456789");
    TzBoleto em2000(DateTime::encode(2000, 1, 1));
    ASSERT_TRUE(em2000.FromStr(fator1000));
    EXPECT_EQ(em2000.bDadosNormal.Vencimento.date(), QDate(2000, 7, 3));
    TzBoleto hoje(Hoje);
    ASSERT_TRUE(hoje.FromStr(fator1000));
    EXPECT_EQ(hoje.bDadosNormal.Vencimento.date(), QDate(2025, 2, 22));
    // Either reading writes the same factor back.
    EXPECT_EQ(em2000.ToCodBar(), fator1000);
    EXPECT_EQ(hoje.ToCodBar(), fator1000);
}

TEST(Boleto, ValuesAreWrittenInCentsAndOneThatDoesNotFitWritesNothing) {
    TzBoleto banco(Hoje);
    ASSERT_TRUE(banco.FromStr(QStringLiteral("00192100000000130000000001234567890123456789")));
    // The ten value digits of a bank code start at position 9, after bank, currency, general digit
    // and factor.
    EXPECT_EQ(banco.ToCodBar().mid(9, 10), QStringLiteral("0000013000"));
    // The largest value that fits: 9999999999 cents fill all ten digits.
    banco.bValor = Currency::fromString(QStringLiteral("99999999.99"));
    EXPECT_EQ(banco.ToCodBar().mid(9, 10), QStringLiteral("9999999999"));
    banco.bValor = Currency::fromString(QStringLiteral("100000000.00"));
    // One cent more needs eleven digits. Both forms come out empty instead of carrying a shortened
    // value, so a caller must test for an empty result.
    EXPECT_TRUE(banco.ToCodBar().isEmpty());
    EXPECT_TRUE(banco.ToLinhaDig(true).isEmpty());

    TzBoleto pub(Hoje);
    ASSERT_TRUE(pub.FromStr(QStringLiteral("82890000001300000550000001234567890123456789")));
    // A collection code has eleven value digits from position 4, so its limit is ten times higher,
    // 999999999.99.
    EXPECT_EQ(pub.ToCodBar().mid(4, 11), QStringLiteral("00000013000"));
    pub.bValor = Currency::fromString(QStringLiteral("1000000000.00"));
    EXPECT_TRUE(pub.ToCodBar().isEmpty());
    // A minus sign has no place in the digits, so a negative value is refused like one that is too
    // large.
    pub.bValor = Currency::fromString(QStringLiteral("-1.00"));
    EXPECT_TRUE(pub.ToCodBar().isEmpty());
}

// A code that must be refused, with the name that appears in the test's own.
struct Recusado {
    const char *nome;
    const char *entrada;
};

class BoletoRecusado : public ::testing::TestWithParam<Recusado> {};

TEST_P(BoletoRecusado, IsNotABill) {
    TzBoleto b(Hoje);
    EXPECT_FALSE(b.FromStr(QString::fromLatin1(GetParam().entrada)));
}

// Most rows are an accepted code with one thing spoiled, so the refusal points at one rule.
// DigitoGeralErrado has 3 where the valid code has 2, Campo1Errado ends its first part in 8 and
// not 9, Linha46Digitos lacks the last digit, and LetrasNoCodigo keeps the length of 44 but ends
// in letters.
INSTANTIATE_TEST_SUITE_P(
    Entradas, BoletoRecusado,
    ::testing::Values(
        // Right general digit, but currency 0 or bank 000.
        Recusado{"Moeda0", "00106100000000130000000001234567890123456789"},
        Recusado{"Banco000", "00094100000000130000000001234567890123456789"},
        Recusado{"IdentificadorValor5", "83550000000579000121234567890123456789012345"},
        Recusado{"DigitoGeralErrado", "00193100000000130000000001234567890123456789"},
        Recusado{"Campo1Errado", "00190.00008 01234.567897 01234.567897 2 10000000013000"},
        Recusado{"Campo2Errado", "00190.00009 01234.567896 01234.567897 2 10000000013000"},
        Recusado{"Campo3Errado", "00190.00009 01234.567897 01234.567898 2 10000000013000"},
        Recusado{"LinhaGeralErrado", "00190.00009 01234.567897 01234.567897 3 10000000013000"},
        // Identifier 8 with the block digits of modulo 10.
        Recusado{"Bloco8PorModulo10", "82890000001-3 30000055000-8 00012345678-2 90123456789-8"},
        Recusado{"BlocoConsumoErrado", "83650000000-2 57900012123-9 45678901234-5 56789012345-7"},
        Recusado{"Linha46Digitos", "0019000009012345678970123456789721000000001300"},
        Recusado{"LetrasNoCodigo", "001921000000001300000000012345678901234567AB"}, Recusado{"Vazio", ""}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(Boleto, CheckDigitRules) {
    // Modulo 10: digits of the products summed (7 x 2 = 14 counts 5).
    EXPECT_EQ(TzBoleto::CalcDV_Mod10(QStringLiteral("7")), u'5');
    // A sum of 0 gives the digit 0, where ten minus the remainder would give 10, which is not a
    // single digit.
    EXPECT_EQ(TzBoleto::CalcDV_Mod10(QStringLiteral("0")), u'0');
    // Separators are skipped and take no weight, so a formatted part can be passed as it is.
    EXPECT_EQ(TzBoleto::CalcDV_Mod10(QStringLiteral("1-2")), TzBoleto::CalcDV_Mod10(QStringLiteral("12")));
    // Modulo 11 of bank bills: remainders 0 ("0"), 1 ("6": 12) and 10 ("5": 10) all give 1; 2 ("1") gives 9.
    EXPECT_EQ(TzBoleto::CalcDV_Mod11(QStringLiteral("0")), u'1');
    EXPECT_EQ(TzBoleto::CalcDV_Mod11(QStringLiteral("6")), u'1');
    EXPECT_EQ(TzBoleto::CalcDV_Mod11(QStringLiteral("5")), u'1');
    // The product is 1 x 2 = 2, and 11 - 2 = 9.
    EXPECT_EQ(TzBoleto::CalcDV_Mod11(QStringLiteral("1")), u'9');
    EXPECT_TRUE(TzBoleto::Valido(QStringLiteral("00192100000000130000000001234567890123456789")));
    // The same code without its last digit, 43 in all.
    EXPECT_FALSE(TzBoleto::Valido(QStringLiteral("0019210000000013000000000123456789012345678")));
}

TEST(Boleto, ExtractsPositionsOfAUtilityCode) {
    const QString cod = QStringLiteral("83650000000579000121234567890123456789012345");
    // Positions count from 1, so 20,9 is the nine digits from index 19. Blanks around the text are
    // ignored.
    EXPECT_EQ(TzBoleto::ExtraiPosicoes(cod, QStringLiteral(" 20,9 ")), cod.mid(19, 9));
    // Parts joined by a plus sign are taken one by one and put together in the order written.
    EXPECT_EQ(TzBoleto::ExtraiPosicoes(cod, QStringLiteral("20,4+30,2")), cod.mid(19, 4) + cod.mid(29, 2));
    // A part that starts at 0 or is not a number is skipped and does not spoil the rest: 1,2 still
    // gives the first two digits.
    EXPECT_EQ(TzBoleto::ExtraiPosicoes(cod, QStringLiteral("0,4+x,2+1,2")), cod.left(2));
    EXPECT_TRUE(TzBoleto::ExtraiPosicoes(cod, QString()).isEmpty());
}

} // namespace
