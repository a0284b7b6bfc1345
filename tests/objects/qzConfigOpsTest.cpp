/*
 * Checks what the store settings compute, from rounding, prices and loyalty points to scale
 * barcodes, required customer data and number masks. TruncaDecimais and ArredondaDecimais can take
 * their decimals from a program-wide format, which ApplyFmtMoeda sets from a configuration, so a
 * result may depend on what was applied last. The ConfigOps fixture therefore starts its tests
 * with two currency decimals and restores the former format afterwards. Many tests change fields
 * of one TqzConfig step by step and ask again, so the order of their statements matters.
 */
#include <functional>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "objects/FormatSettings.h"
#include "objects/qzConfig.h"
#include "platform/core/ScopedHook.h"
#include "platform/db/MemTable.h"

using qz::Currency;

namespace {

const QLocale BrasilOps(QLocale::Portuguese, QLocale::Brazil);
const QLocale EUAOps(QLocale::English, QLocale::UnitedStates);

Currency C(const char *texto) {
    return Currency::fromString(QString::fromLatin1(texto));
}

// The program-wide format, put back after each test.
class ConfigOps : public ::testing::Test {
protected:
    // Two decimals are set here because a count of -1 in the cut and round functions means the
    // currency decimals of this shared format.
    void SetUp() override {
        m_antes = qz::programFormat();
        qz::FormatSettings f = m_antes;
        f.currencyDecimals = 2;
        qz::setProgramFormat(f);
    }
    void TearDown() override {
        qz::setProgramFormat(m_antes);
        // The refresh callback is shared by the whole program as well; one left behind could refer
        // to locals of a finished test.
        SetAoAplicarFmtMoeda({});
    }
    qz::FormatSettings m_antes;
};

} // namespace

TEST_F(ConfigOps, CutAndRoundWorkOnTheDecimalValue) {
    struct Caso {
        const char *descricao;
        double obtido;
        double esperado;
    };
    // The calls run while this table is built, after SetUp has set two decimals. The comparison is
    // exact, so a result must be the very double that the literal denotes. A count of -1 means the
    // currency decimals, whereas -2 in a cut drops the whole fraction.
    const Caso casos[] = {
        {"cut 1.999 to 2", TruncaDecimais(2, 1.999), 1.99},
        {"the 10-decimal text of 1.99999999999 is 2", TruncaDecimais(2, 1.99999999999), 2.00},
        {"cut to 0 goes toward zero", TruncaDecimais(0, -3.7), -3},
        {"below 1 keeps the whole part", TruncaDecimais(-2, 3.7), 3},
        {"-1 is the currency decimals", TruncaDecimais(-1, 1.2399), 1.23},
        {"a negative value is cut toward zero", TruncaDecimais(2, -1.2399), -1.23},
        {"1.995 rounds up although its binary value is below", ArredondaDecimais(2, 1.995), 2.00},
        {"1.005 the same", ArredondaDecimais(2, 1.005), 1.01},
        {"halves go away from zero", ArredondaDecimais(2, -1.995), -2.00},
        {"a half at 0 decimals", ArredondaDecimais(0, 2.5), 3},
        {"a negative count is the currency decimals", ArredondaDecimais(-1, 1.2351), 1.24},
        {"below the half stays", ArredondaDecimais(2, 1.99499), 1.99},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.obtido, c.esperado) << c.descricao;

    struct CasoMoeda {
        const char *descricao;
        Currency obtido;
        Currency esperado;
    };
    const CasoMoeda moeda[] = {
        {"money cut to the currency decimals", TruncaDecimais(-1, C("1.2399")), C("1.23")},
        {"negative money cut toward zero", TruncaDecimais(-1, C("-1.2399")), C("-1.23")},
        {"money cut to 0 decimals", TruncaDecimais(0, C("-3.7")), C("-3")},
        {"money keeps its 4 decimals", TruncaDecimais(6, C("1.2399")), C("1.2399")},
        {"money half rounds up", ArredondaDecimais(2, C("1.995")), C("2.00")},
        {"negative money half rounds away from zero", ArredondaDecimais(2, C("-1.995")), C("-2.00")},
        {"money below the half", ArredondaDecimais(2, C("1.9949")), C("1.99")},
        {"money to the currency decimals", ArredondaDecimais(-1, C("0.125")), C("0.13")},
        {"money to a whole number", ArredondaDecimais(0, C("2.5")), C("3")},
    };
    for (const CasoMoeda &c : moeda)
        EXPECT_EQ(c.obtido, c.esperado) << c.descricao << ": " << c.obtido.toString().toStdString();
}

TEST_F(ConfigOps, CutFollowsTheCurrencyDecimalsLastApplied) {
    TqzConfig c(BrasilOps);
    c.fmt_moeda = true;
    c.fmt_decimais = 3;
    // Until this call the three decimals exist in c alone. Once published, they make the cut of
    // 1.2399 give 1.239 where two decimals gave 1.23.
    c.ApplyFmtMoeda();
    EXPECT_EQ(TruncaDecimais(-1, C("1.2399")), C("1.239"));
    EXPECT_EQ(TruncaDecimais(-1, 1.2399), 1.239);
}

TEST_F(ConfigOps, AutomaticPriceIsCostPlusMarkupCutToTheCurrencyDecimals) {
    TqzConfig c(BrasilOps);
    EXPECT_EQ(c.CalcPreco(qz::Variant::null(), C("10.00")), Currency()) << "no Margem";
    EXPECT_EQ(c.CalcPreco(qz::Variant(0.0), C("10.00")), Currency());
    // Without a usable markup the price is zero, not the cost, and 0.009 percent is too small to
    // count as one.
    EXPECT_EQ(c.CalcPreco(qz::Variant(0.009), C("10.00")), Currency());
    EXPECT_EQ(c.CalcPreco(qz::Variant(33.333), C("10.00")), C("13.33"));
    c.Margem = 50;
    EXPECT_EQ(c.CalcPreco(qz::Variant(), C("10.00")), C("15.00")) << "an empty variant takes Margem";
    EXPECT_EQ(c.CalcPreco(qz::Variant(10.0), C("10.00")), C("11.00"));
}

TEST_F(ConfigOps, LoyaltyPointsCountWholeOrPartialMultiples) {
    TqzConfig c(BrasilOps);
    c.FidVendaValor = C("10.00");
    c.FidVendaPontos = 1;
    EXPECT_EQ(c.CalcPontos(C("25.00")), 0) << "loyalty off";
    c.FidAtivo = true;
    // 25.00 holds 10.00 two and a half times. Whole multiples earn 2 points; with FidParcial on,
    // the half counts too and the result is 2.5.
    EXPECT_EQ(c.CalcPontos(C("25.00")), 2);
    c.FidParcial = true;
    EXPECT_EQ(c.CalcPontos(C("25.00")), 2.5);
    c.FidParcial = false;
    c.FidVendaValor = C("1.10");
    c.FidVendaPontos = 2;
    // In binary floating point 3.30 / 1.10 comes out just under 3, and cutting that would leave
    // two multiples and 4 points. Three multiples at 2 points make 6.
    EXPECT_EQ(c.CalcPontos(C("3.30")), 6) << "3.30 is exactly three times 1.10";
    // The sale value is the divisor, so zero has to be caught and earns no points.
    c.FidVendaValor = Currency();
    EXPECT_EQ(c.CalcPontos(C("3.30")), 0);

    c.FidVendaValor = C("10.00");
    c.FidAutoPremiar = true;
    c.FidAutoPremiarPontos = 100;
    c.FidAutoPremiarValor = C("0.01");
    EXPECT_FALSE(c.FidAutoPremiarAtivo()) << "a credit of 0.01 is no credit";
    c.FidAutoPremiarValor = C("5.00");
    EXPECT_TRUE(c.FidAutoPremiarAtivo());
    // The threshold of 100 points is inclusive, and 99.5 is not rounded up to it.
    EXPECT_TRUE(c.FidPremiarAutomaticamente(100));
    EXPECT_FALSE(c.FidPremiarAutomaticamente(99.5));
}

TEST_F(ConfigOps, ScaleBarcodesDecodeWithTheDefaultLayout) {
    TqzConfig c(BrasilOps);
    TqzCodBarBalInfo info;
    // The leftover code shows that a refused barcode also clears info.
    info.Codigo = QStringLiteral("antes");
    EXPECT_FALSE(c.DecodeCodBarBalanca(QStringLiteral("2123450012509"), info)) << "scale barcodes are off";
    EXPECT_TRUE(InfoBalVazia(info));

    c.CodBarBal = true;
    // The digits split into 2, the code 12345, the amount 00125 and two more that do not enter the
    // value. Read with two decimals, 00125 is 1.25.
    ASSERT_TRUE(c.DecodeCodBarBalanca(QStringLiteral("2123450012509"), info));
    EXPECT_EQ(info.Codigo, QStringLiteral("12345"));
    EXPECT_EQ(info.Valor, 1.25);
    EXPECT_TRUE(info.ValorPreco);
    EXPECT_TRUE(InfoBalValor(info, true));
    EXPECT_FALSE(InfoBalValor(info, false));

    struct Caso {
        const char *codigo;
        bool balanca;
        const char *produto;
        double valor;
    };
    // The refused codes have 12 or 14 digits, start with 3, or contain a letter, a space or a
    // minus sign. The last two matter because a lenient number conversion could accept them. In
    // the accepted code, 09999 follows the product 00001 and reads as 99.99.
    const Caso casos[] = {
        {"212345001250", false, "", 0},          {"3123450012509", false, "", 0},
        {"21234500125099", false, "", 0},        {"2123450A12509", false, "", 0},
        {"21234500 2509", false, "", 0},         {"2123450-12509", false, "", 0},
        {"2000010999909", true, "00001", 99.99},
    };
    for (const Caso &k : casos) {
        TqzCodBarBalInfo i;
        EXPECT_EQ(c.DecodeCodBarBalanca(QString::fromLatin1(k.codigo), i), k.balanca) << k.codigo;
        EXPECT_EQ(i.Codigo, QString::fromLatin1(k.produto)) << k.codigo;
        EXPECT_EQ(i.Valor, k.valor) << k.codigo;
    }

    // A six-digit product code and a weight in grams, "2" then code then weight.
    c.CodBarBalValor = false;
    c.CodBarBalTamCod = 6;
    // With six code digits the amount starts one place later, at 8 counting from 1. 2001234012507
    // then gives the code 001234 and the amount 01250, which is 1.25 with three decimals.
    c.CodBarBalPPInicio = 8;
    c.CodBarBalPPDig = 3;
    ASSERT_TRUE(c.DecodeCodBarBalanca(QStringLiteral("2001234012507"), info));
    EXPECT_EQ(info.Codigo, QStringLiteral("001234"));
    EXPECT_EQ(info.Valor, 1.25);
    EXPECT_FALSE(info.ValorPreco);
    // info still holds the previous success when the loop starts, so the empty check proves that a
    // refusal wipes it.
    for (const char *errado : {"200123401250", "3001234012507"}) {
        EXPECT_FALSE(c.DecodeCodBarBalanca(QLatin1String(errado), info)) << errado;
        EXPECT_TRUE(InfoBalVazia(info)) << errado;
    }
    c.CodBarBalTamCod = 5;
    // The barcode that gave 1.25 as a price now gives 0.125, because the same digits 00125 are
    // read with three decimals.
    c.CodBarBalPPInicio = 7;
    ASSERT_TRUE(c.DecodeCodBarBalanca(QStringLiteral("2123450012509"), info));
    EXPECT_EQ(info.Valor, 0.125);
    EXPECT_FALSE(info.ValorPreco) << "a weight";
    LimpaInfoBal(info);
    EXPECT_TRUE(InfoBalVazia(info));
    EXPECT_EQ(info.Valor, 0);
}

TEST_F(ConfigOps, WeighedQuantityIsCutOnItsDecimalDigits) {
    TqzConfig c(BrasilOps);
    struct Caso {
        double quant;
        int casas;
        int limiar;
        double esperado;
    };
    // The first dropped digit decides: with threshold 4, 1.2344 goes up to 1.235 and 1.2342 stays
    // at 1.234. Threshold 0 turns this off, so 1.2349 is just cut. Digits further back have no
    // say: 1.23449 with threshold 5 gives 1.234. The negative quantity is cut although its digit 6
    // reaches the threshold. Going up may carry, as from 9.9996 to 10.
    const Caso casos[] = {
        {1.2346, 3, 4, 1.235},
        {1.2342, 3, 4, 1.234},
        {1.2344, 3, 4, 1.235},
        {1.2349, 3, 0, 1.234},
        {12.34 / 10, 3, 4, 1.234},
        {5.00 / 4.00, 3, 4, 1.25},
        {1.2399, 3, 4, 1.24},
        {9.9996, 3, 4, 10.0},
        {-1.2346, 3, 4, -1.234},
        {2.3, 0, 4, 2},
        {2.4, 0, 4, 3},
        {1.23449, 3, 5, 1.234},
        {1.23456, 3, 5, 1.235},
        // Amount over price from a price label: the binary quotient falls just short of the weight.
        {0.29 / 0.10, 3, 0, 2.9},
        {2.01 / 2.00, 3, 0, 1.005},
    };
    for (const Caso &k : casos) {
        c.CodBarMaxQtdDig = std::uint8_t(k.casas);
        c.CodBarArredondar = std::uint8_t(k.limiar);
        EXPECT_EQ(c.PrecisaoBalanca(k.quant), k.esperado)
            << k.quant << " with " << k.casas << " decimals, threshold " << k.limiar;
    }
}

TEST_F(ConfigOps, MinimumCustomerDataChecksTheListedFields) {
    qz::db::MemTable m;
    m.addField(QStringLiteral("Nome"), qz::db::FieldType::WideString, 60);
    m.addField(QStringLiteral("DataNasc"), qz::db::FieldType::Date);
    m.addField(QStringLiteral("CPF"), qz::db::FieldType::String, 14);
    m.open();
    m.append();
    m.field(QStringLiteral("Nome")).setString(QStringLiteral("   "));

    TqzConfig c(BrasilOps);
    c.DadosMinimos = QStringLiteral("0");
    EXPECT_TRUE(c.DadosMinOk(m)) << "the check is off";
    c.ExigeDadosMinimos = true;
    c.DadosMinimos = QStringLiteral("  ");
    EXPECT_TRUE(c.DadosMinOk(m)) << "no field is asked for";

    // 12 (Escola) is not in the row, "x" names no index, 99 is past the list.
    c.DadosMinimos = QStringLiteral("12, x,99, 0");
    // Entries that lead to no field in the row are passed over instead of failing the check, which
    // leaves index 0, the name, to decide.
    EXPECT_FALSE(c.DadosMinOk(m)) << "a blank name";
    m.field(QStringLiteral("Nome")).setString(QStringLiteral("Maria"));
    EXPECT_TRUE(c.DadosMinOk(m));

    c.DadosMinimos = QStringLiteral("0,8,7");
    EXPECT_FALSE(c.DadosMinOk(m)) << "no birth date";
    m.field(QStringLiteral("DataNasc")).setDateTime(qz::DateTime(30000));
    EXPECT_FALSE(c.DadosMinOk(m)) << "no CPF";
    // The text 123 is enough: the check looks for a value, not for a well-formed CPF.
    m.field(QStringLiteral("CPF")).setString(QStringLiteral("123"));
    EXPECT_TRUE(c.DadosMinOk(m));
    EXPECT_EQ(CamposCliDadosMin().count(), 16);
    EXPECT_EQ(CamposCliDadosMin().valueFromIndex(14), QStringLiteral("Mae"));
}

TEST_F(ConfigOps, SwitchesReadTheirPositions) {
    TqzConfig c(BrasilOps);
    // Positions count from 1. Switching on 5 fills the places before it with 0, and positions
    // outside the text, such as 0 and 6, read as off.
    c.SetRecursoOn(5, true);
    EXPECT_EQ(c.Recursos, QStringLiteral("00001"));
    EXPECT_TRUE(c.GetRecursoOn(5));
    EXPECT_FALSE(c.GetRecursoOn(4));
    EXPECT_FALSE(c.GetRecursoOn(6));
    EXPECT_FALSE(c.GetRecursoOn(0));
    c.SetRecursoOn(2, true);
    c.SetRecursoOn(5, false);
    EXPECT_EQ(c.Recursos, QStringLiteral("01000"));

    // cce counts from 0, unlike the switches above. Entry 2 lies past the end of the text and
    // reads as off.
    c.EmailConteudo = QStringLiteral("10");
    EXPECT_TRUE(c.cce(0));
    EXPECT_FALSE(c.cce(1));
    EXPECT_FALSE(c.cce(2));

    EXPECT_FALSE(c.DebitoCCAtivo());
    c.SetParameters(QStringLiteral("DebitoCC=s\r\nLiberaMenu=S"));
    EXPECT_TRUE(c.DebitoCCAtivo());
    // This first read fixes the answer of ParamLiberaMenu, so it has to come before the parameters
    // change below. DebitoCCAtivo follows the current parameters, and it accepts a small s.
    EXPECT_TRUE(c.ParamLiberaMenu());
    c.SetParameters(QStringLiteral("LiberaMenu=N"));
    EXPECT_FALSE(c.DebitoCCAtivo());
    EXPECT_TRUE(c.ParamLiberaMenu()) << "read once, then kept";
}

TEST_F(ConfigOps, CountryAndPrinterQueries) {
    TqzConfig c(EUAOps);
    // The constructor fills Pais from the locale, so it is cleared here to make PaisNorm fall back
    // on the locale itself.
    c.Pais.clear();
    EXPECT_EQ(c.PaisNorm(), QStringLiteral("US"));
    EXPECT_FALSE(c.PaisBrasil());
    c.Pais = QStringLiteral("br");
    EXPECT_TRUE(c.PaisBrasil());
    EXPECT_EQ(TqzConfig(QLocale::c()).PaisNorm(), QStringLiteral("BR"));
    EXPECT_TRUE(TqzConfig(QLocale::c()).PaisBrasil()) << "the fiscal commands stay reachable";

    c.RecTipoImpressora = QStringLiteral("Generic / Text Only");
    EXPECT_TRUE(c.RecPrinterGeneric());
    c.RecTipoImpressora = QStringLiteral("generic");
    EXPECT_FALSE(c.RecPrinterGeneric());
    c.RecTipoImpressora = QStringLiteral("outra (NÃO listada)");
    EXPECT_TRUE(c.ImpOutras());
}

TEST_F(ConfigOps, ApplyingTheFormatTwiceAppliesOnce) {
    CapturaLog log;
    int refrescos = 0;
    qz::ScopedHook aviso(SetAoAplicarFmtMoeda, [&refrescos] { ++refrescos; });
    TqzConfig c(BrasilOps);
    c.fmt_moeda = true;
    c.fmt_decimais = 3;
    c.fmt_simbmoeda = QStringLiteral("US$");
    // Of a longer text the first character is taken, here the point. The empty text for thousands
    // gives a null separator.
    c.fmt_sep_decimal = QStringLiteral(".,");
    c.fmt_sep_milhar = QString();
    c.ApplyFmtMoeda();
    c.ApplyFmtMoeda();
    c.fmt_QtdDec = 2;
    // Quantity decimals are not part of the program format, so this call has nothing new to
    // publish and the callback count stays at 1.
    c.ApplyFmtMoeda();
    EXPECT_EQ(refrescos, 1);
    EXPECT_EQ(log.Texto().count(QStringLiteral("ApplyFmtMoeda 1")), 1);

    const qz::FormatSettings f = qz::programFormat();
    EXPECT_EQ(f.currencyDecimals, 3);
    EXPECT_EQ(f.currencySymbol, QStringLiteral("US$"));
    EXPECT_EQ(f.decimalSeparator, QChar(u'.'));
    EXPECT_TRUE(f.thousandSeparator.isNull());
    EXPECT_EQ(c.FmtMoedaGrid(), QStringLiteral("US$ ,0.000;-US$ ,0.000"));

    c.fmt_decimais = 0;
    // Going from 3 decimals to 0 is a real change, so it is published and the callback runs a
    // second time.
    c.ApplyFmtMoeda();
    EXPECT_EQ(c.FmtMoedaGrid(), QStringLiteral("US$ ,0.;-US$ ,0."));
    EXPECT_EQ(refrescos, 2);
}

TEST_F(ConfigOps, WithoutItsOwnFormatTheSystemsApplies) {
    CapturaLog log;
    TqzConfig c(BrasilOps);
    // fmt_moeda is left off, so the 4 and the US$ stored here must lose to the locale's 2 and R$.
    // The _norm methods return the values in force, not the stored fields.
    c.fmt_decimais = 4;
    c.fmt_simbmoeda = QStringLiteral("US$");
    c.ApplyFmtMoeda();
    const qz::FormatSettings f = qz::programFormat();
    EXPECT_EQ(f.currencyDecimals, 2);
    EXPECT_EQ(f.currencySymbol, QStringLiteral("R$"));
    EXPECT_EQ(f.decimalSeparator, QChar(u','));
    EXPECT_EQ(f.thousandSeparator, QChar(u'.'));
    EXPECT_EQ(c.FmtMoedaGrid(), QStringLiteral("R$ ,0.00;-R$ ,0.00"));
    const QString texto = log.Texto();
    EXPECT_LT(texto.indexOf(QStringLiteral("ApplyFmtMoeda 2")),
              texto.indexOf(QStringLiteral("ApplyFmtMoeda 3")));
    EXPECT_LT(texto.indexOf(QStringLiteral("TranslationChanged")),
              texto.indexOf(QStringLiteral("ApplyFmtMoeda 4")));
    EXPECT_EQ(c.fmt_decimais_norm(), 2);
    EXPECT_EQ(c.fmt_simbmoeda_norm(), QStringLiteral("R$"));
}

TEST_F(ConfigOps, MasksShowTheConfiguredDecimalsThenOptionalDigits) {
    TqzConfig c(BrasilOps);
    // The masks fill up to ten decimal places: two fixed zeros leave eight optional digits, and
    // three quantity decimals leave seven. Twelve configured decimals are kept in full, with no
    // optional digit after them.
    EXPECT_EQ(c.cxMaskUnitario(), QStringLiteral("R$ ,0.00########;-R$ ,0.00########"));
    c.fmt_moeda = true;
    c.fmt_simbmoeda = QStringLiteral("$");
    c.fmt_decimais = 12;
    EXPECT_EQ(c.cxMaskUnitario(), QStringLiteral("$ ,0.000000000000;-$ ,0.000000000000"));
    EXPECT_EQ(c.cxMaskQtd(), QStringLiteral(" ,0.##########;- ,0.##########"));
    c.fmt_QtdDec = 3;
    EXPECT_EQ(c.cxMaskQtd(), QStringLiteral(" ,0.000#######;- ,0.000#######"));
}

TEST_F(ConfigOps, TwelveHourTimeFollowsTheLocale) {
    EXPECT_TRUE(TqzConfig(EUAOps).getFormatHora());
    EXPECT_FALSE(TqzConfig(BrasilOps).getFormatHora());
}

TEST(ConfigParams, TemplateParameterNamesAreTheTwentyOneInOrder) {
    const QStringList &n = NomesParamsTemplate();
    // The size is asserted first, because the lookup at index 16 below needs a list that long.
    ASSERT_EQ(n.size(), 21);
    EXPECT_EQ(n.first(), QStringLiteral("RecNomeLoja"));
    EXPECT_EQ(n.at(16), QStringLiteral("DocParam_Logo"));
    EXPECT_EQ(n.last(), QStringLiteral("DocParam_Top3"));
}
