/*
 * Pins down the exact results of small text, number, money and file routines with fixed inputs.
 * Most cases are single calls compared with a literal, so they also serve as a table of the edge
 * cases: empty text, wrong length, rounding and missing files. The routines that take a text apart
 * change their argument, and their checks run in sequence on the same variable. Money and percent
 * texts depend on a program-wide format, which a fixture sets and restores.
 */
#include <gtest/gtest.h>

#include "objects/FormatSettings.h"
#include "objects/qzClassesBase.h"

TEST(BaseDocumentos, CpfCnpjAndEanChecks) {
    // Rows differ by a digit or by length to separate the three checks. 11222333000182 fails as a
    // CNPJ but passes as a 14-digit EAN: with weights 3, 1, 3 and so on the first 13 digits sum to
    // 58, which needs a final 2. 111.111.111-11 satisfies the CPF arithmetic and is still refused,
    // because all its digits are equal.
    const struct {
        const char *texto;
        bool cpf, cnpj, ean;
    } casos[] = {
        {"529.982.247-25", true, false, false},
        {"52998224725", true, false, false},
        {"52998224726", false, false, false},
        {"111.111.111-11", false, false, false},
        {"11111111111", false, false, false},
        {"5299822472", false, false, false},
        {"11.222.333/0001-81", false, true, false},
        {"11222333000181", false, true, false},
        {"11222333000182", false, false, true},
        {"00000000000000", false, false, true},
        {"00", false, false, false},
        {"000000", false, false, false},
        {"7891234567895", false, false, true},
        {"7891234567896", false, false, false},
        {"96385074", false, false, true},
        {"036000291452", false, false, true},
        {"17891234567892", false, false, true},
        {"789123456789", false, false, false},
        {"78912345678 ", false, false, false},
        {"", false, false, false},
    };
    // Every text goes through all three checks, so a row also states which of them must refuse it.
    for (const auto &c : casos) {
        const QString t = QString::fromLatin1(c.texto);
        EXPECT_EQ(CPFValido(t), c.cpf) << c.texto;
        EXPECT_EQ(CNPJValido(t), c.cnpj) << c.texto;
        EXPECT_EQ(EANValido(t), c.ean) << c.texto;
    }
    EXPECT_EQ(FormataCPF(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25"));
    // A text of the wrong length gives an empty result, not the input back.
    EXPECT_TRUE(FormataCPF(QStringLiteral("123")).isEmpty());
}

TEST(BaseDocumentos, FiscalCodesAndNormalForms) {
    EXPECT_TRUE(CFOPTemST(5405));
    EXPECT_FALSE(CFOPTemST(5404));
    EXPECT_TRUE(CFOPCombustivel(5656));
    EXPECT_FALSE(CFOPCombustivel(5657));
    EXPECT_TRUE(CFOPCombustivel(6660));
    // Five digits are padded on the left to eight, while four come back unchanged.
    EXPECT_EQ(NormalizaNCM(QStringLiteral("12345")), QStringLiteral("00012345"));
    EXPECT_EQ(NormalizaNCM(QStringLiteral("1234")), QStringLiteral("1234"));
    // Zero padding to 15 applies to digits and to an empty text; a code with letters is trimmed
    // and put in upper case but keeps its length.
    EXPECT_EQ(NormalizaCodigo15(QString()), QString(15, u'0'));
    EXPECT_EQ(NormalizaCodigo15(QStringLiteral(" ab1 ")), QStringLiteral("AB1"));
    EXPECT_EQ(NormalizaCodigo15(QStringLiteral("42")), QStringLiteral("000000000000042"));
    // The check is shallow: a domain without a point passes, but blank parts around the @ do not.
    EXPECT_TRUE(EmailValido(QStringLiteral("a@b")));
    EXPECT_FALSE(EmailValido(QStringLiteral(" @ ")));
}

TEST(BaseTexto, SmallRoutines) {
    EXPECT_EQ(SoDigitos(QStringLiteral("a1-2.3")), QStringLiteral("123"));
    // An empty text has no character that is not a digit, so this answer alone does not prove
    // there is a number.
    EXPECT_FALSE(ContemNaoDigito(QString()));
    EXPECT_TRUE(ContemNaoDigito(QStringLiteral("12a")));
    EXPECT_TRUE(ContemLetra(QStringLiteral("1z")));
    // Accented letters such as ç do not count here, unlike z.
    EXPECT_FALSE(ContemLetra(QStringLiteral("1ç")));
    // With false the zeros go after the text, so 7 becomes 700 and not 007.
    EXPECT_EQ(CompletaZeros(QStringLiteral("7"), 3, false), QStringLiteral("700"));
    // A text already longer than the width comes back uncut.
    EXPECT_EQ(CompletaEspacos(QStringLiteral("abcd"), 3, true), QStringLiteral("abcd"));
    EXPECT_EQ(IntToStrZeros(42, 5), QStringLiteral("00042"));
    // The width counts digits and the sign comes on top, so -5 at width 4 takes five characters.
    EXPECT_EQ(IntToStrZeros(-5, 4), QStringLiteral("-0005"));
    EXPECT_EQ(StrIDNulo(), QStringLiteral("-1"));
    EXPECT_EQ(TiraAspas(QStringLiteral("  \"abc\"  ")), QStringLiteral("abc"));
    // The ü stays while ã, É and ñ lose their marks, so the result may still hold characters
    // outside ASCII.
    EXPECT_EQ(TiraAcentos(QStringLiteral("Ação É ñ ü")), QStringLiteral("Acao E n ü"));
    EXPECT_EQ(MinusculaSemAcento(QStringLiteral("AÇÃO")), QStringLiteral("acao"));
    EXPECT_TRUE(IgualSemAcento(QStringLiteral("Cafe"), QStringLiteral("CAFÉ")));
    EXPECT_EQ(FormataEmailNome(QString(), QStringLiteral("a@b.c")), QStringLiteral("a@b.c"));
    EXPECT_EQ(FormataEmailNome(QStringLiteral("Ana"), QStringLiteral("a@b.c")),
              QStringLiteral("Ana <a@b.c>"));
    EXPECT_TRUE(FormataEmailNome(QStringLiteral("Ana"), QStringLiteral(" ")).isEmpty());
    EXPECT_EQ(GuidSemTracos(QStringLiteral("{0A-1B}")), QStringLiteral("0A1B"));
    EXPECT_EQ(FormataGuid(QStringLiteral("0123456789ABCDEF0123456789ABCDEF")),
              QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    // The first line ends up with two spaces after the x, a line without a quantity stays as it
    // is, and the last line gains a line break.
    EXPECT_EQ(TrocaXItens(QStringLiteral("2 X Pão\r\nsem marca")),
              QStringLiteral("2x  Pão\r\nsem marca\r\n"));
    // Items are trimmed and each ends in a line break; the nothing after the last semicolon adds
    // no line.
    EXPECT_EQ(SeparaPorPontoVirgula(QStringLiteral(" a ; b;")), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(ListaVirgulas(QStringLiteral("a, ,b ,")).lines(), (QStringList{"a", "b"}));
}

TEST(BaseTexto, NameValueLists) {
    QString lista = QStringLiteral("a=1\r\nB=2\r\n");
    // Names are found without regard to case: b reads the entry B=2.
    EXPECT_EQ(LeValorLista(lista, QStringLiteral("b")), QStringLiteral("2"));
    EXPECT_TRUE(LeValorLista(lista, QStringLiteral("c")).isEmpty());
    GravaValorLista(lista, QStringLiteral("c"), QStringLiteral("3"));
    // Writing an empty value removes the entry, so a=1 disappears, while the new name c was added
    // at the end.
    GravaValorLista(lista, QStringLiteral("a"), QString());
    EXPECT_EQ(lista, QStringLiteral("B=2\r\nc=3\r\n"));
}

TEST(BaseRegistros, DelimitersAndTakingApart) {
    // The level is the last character of the delimiter, so a field cut at level 1 can itself hold
    // a record cut at level 2.
    EXPECT_EQ(DelimCampo(2), QString(QChar(1)) + QStringLiteral("qelflddelim") + QChar(2));
    EXPECT_EQ(DelimLista(0).size(), 14);
    QString s = QStringLiteral("um") + DelimCampo(1) + QStringLiteral("dois");
    QString parte;
    // Taking a field also removes it and its delimiter from s, which is why the next call sees the
    // second field.
    PegaCampo(s, 1, parte);
    EXPECT_EQ(parte, QStringLiteral("um"));
    EXPECT_EQ(s, QStringLiteral("dois"));
    // With no delimiter left, the whole rest is the field and s ends empty.
    PegaCampo(s, 1, parte);
    EXPECT_EQ(parte, QStringLiteral("dois"));
    EXPECT_TRUE(s.isEmpty());

    QString itens = QStringLiteral("x") + DelimLista(3);
    EXPECT_TRUE(PegaItemLista(itens, parte, 3));
    EXPECT_EQ(parte, QStringLiteral("x"));
    QString semDelim = QStringLiteral("resto");
    parte = QStringLiteral("antes");
    // Unlike a field, a list item needs its closing delimiter: without one the call fails, drops
    // the rest and leaves parte as it was.
    EXPECT_FALSE(PegaItemLista(semDelim, parte, 3));
    EXPECT_TRUE(semDelim.isEmpty());
    EXPECT_EQ(parte, QStringLiteral("antes"));

    QString t = QStringLiteral("abc");
    // Treating an empty separator as found at position 0 would give an empty part without
    // shortening t, and a loop over the parts would not end.
    PegaAte(t, QString(), parte);
    EXPECT_EQ(parte, QStringLiteral("abc")) << "an empty separator is never found";
    EXPECT_TRUE(t.isEmpty());
}

TEST(BaseNumeros, LocaleFreeFormRoundTrips) {
    // The form has a fixed width of 23: a blank or minus, one digit, the point, 14 decimals, E,
    // the exponent's sign and four exponent digits.
    EXPECT_EQ(FloatToStrPonto(12.5), QStringLiteral(" 1.25000000000000E+0001"));
    EXPECT_EQ(FloatToStrPonto(0), QStringLiteral(" 0.00000000000000E+0000"));
    EXPECT_EQ(FloatToStrPonto(-0.001), QStringLiteral("-1.00000000000000E-0003"));
    EXPECT_EQ(FloatToStrPonto(1.0 / 3), QStringLiteral(" 3.33333333333333E-0001"));
    // Sixteen nines do not fit in 15 significant digits, so the value rounds up to 10 and the
    // exponent moves from 0 to 1.
    EXPECT_EQ(FloatToStrPonto(9.999999999999999), QStringLiteral(" 1.00000000000000E+0001"));
    EXPECT_EQ(FloatToStrPonto(1e300).size(), 23);
    // These values have at most 15 significant digits, so the text keeps them whole and equality
    // can be exact.
    for (const double v : {12.5, 0.0, -0.001, 123456.789, -9.87e-20, 2.5e100})
        EXPECT_EQ(StrToFloatPonto(FloatToStrPonto(v)), v) << v;
    EXPECT_EQ(StrToFloatPonto(QStringLiteral("  3.5")), 3.5);
    EXPECT_EQ(StrToFloatPonto(QStringLiteral("-7")), -7);
    // A text that is not wholly a number gives 0; the 3 before the comma is not kept.
    EXPECT_EQ(StrToFloatPonto(QStringLiteral("3,5")), 0);
    EXPECT_EQ(StrToFloatPonto(QStringLiteral("abc")), 0);
    EXPECT_EQ(StrToFloatPonto(QStringLiteral("1E")), 0);
    EXPECT_EQ(StrToFloatPonto(QString()), 0);
    // Signs, bare points and texts at the ends of the double's range read as the nearest double, or 0.
    EXPECT_EQ(StrToFloatPonto(QStringLiteral("+2.5")), 2.5);
    EXPECT_EQ(StrToFloatPonto(QStringLiteral(".5")), 0.5);
    EXPECT_EQ(StrToFloatPonto(QStringLiteral("5.")), 5);
    // The largest double is about 1.7976931348623157E308, so the text ending in 232 lies above it
    // and the one ending in 231 below.
    EXPECT_EQ(StrToFloatPonto(QStringLiteral(" 1.79769313486232E+0308")), 0) << "beyond the largest double";
    EXPECT_EQ(StrToFloatPonto(QStringLiteral(" 1.79769313486231E+0308")), 1.79769313486231e308);
    EXPECT_EQ(StrToFloatPonto(QStringLiteral("1E-400")), 0);
    EXPECT_EQ(StrToFloatPonto(QStringLiteral("0.1")), 0.1);
    // Seventy ones are about 1.11E69, and E-60 brings them to about 1.11E9; digits past the
    // double's precision must not spoil the size.
    EXPECT_DOUBLE_EQ(StrToFloatPonto(QString(70, u'1') + QStringLiteral("E-60")), 1111111111.1111111);
}

TEST(BaseNumeros, FixedFormsRoundOnTheDecimalValue) {
    EXPECT_EQ(StrDecPonto(1.995, 2), QStringLiteral("2.00"));
    // A half rounds away from zero, for negative values too.
    EXPECT_EQ(StrDecPonto(-2.5, 0), QStringLiteral("-3"));
    EXPECT_EQ(StrDecPonto(0.0001, 2), QStringLiteral("0.00"));
    EXPECT_EQ(StrDecPonto(1234567.125, 3), QStringLiteral("1234567.125"));
    EXPECT_EQ(StrUmaDecimal(2.04), QStringLiteral("2"));
    // The double nearest to 2.05 lies slightly below it, so rounding its binary value would give
    // 2; the expected 2.1 comes from the decimal value.
    EXPECT_EQ(StrUmaDecimal(2.05), QStringLiteral("2.1"));
}

// Sets Brazilian money texts before each of its tests and restores the former format afterwards,
// because the setting is shared by the whole program and would change the results of other tests.
class BaseFormatoPrograma : public ::testing::Test {
protected:
    void SetUp() override {
        m_antes = qz::programFormat();
        qz::FormatSettings br;
        br.currencySymbol = QStringLiteral("R$");
        br.currencyDecimals = 2;
        br.decimalSeparator = u',';
        br.thousandSeparator = u'.';
        // With 2 the symbol stands before the amount with a space, as in R$ 0,00; with 9 the minus
        // goes before the symbol, as in -R$ 0,01.
        br.currencyFormat = 2;
        br.negCurrencyFormat = 9;
        qz::setProgramFormat(br);
    }
    void TearDown() override { qz::setProgramFormat(m_antes); }
    qz::FormatSettings m_antes;
};

TEST_F(BaseFormatoPrograma, MoneyAndPercentTexts) {
    EXPECT_EQ(MoedaStr(qz::Currency::fromString(QStringLiteral("1234567.891"))),
              QStringLiteral("R$ 1.234.567,89"));
    // Half a cent rounds away from zero, so -0.005 shows as one cent.
    EXPECT_EQ(MoedaStr(qz::Currency::fromString(QStringLiteral("-0.005"))), QStringLiteral("-R$ 0,01"));
    EXPECT_EQ(MoedaStr(qz::Currency()), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(PercStr(12.5), QStringLiteral("12,5%"));
    EXPECT_EQ(PercStr(10), QStringLiteral("10%"));
    EXPECT_EQ(PercStr(0), QStringLiteral("0%"));
    // The sign is dropped along with nothing else: -12.34 becomes 12.34.
    EXPECT_EQ(LimpaValorMoeda(qz::Currency::fromString(QStringLiteral("-12.34"))),
              qz::Currency::fromString(QStringLiteral("12.34")));
}

TEST(BaseNumeros, TruthTexts) {
    // The second argument is the answer for a blank text. Both loops pass the opposite of what
    // they expect, so the result must come from the text itself.
    for (const char *t : {"S", "s", " y ", "3"})
        EXPECT_TRUE(TextoToBool(QString::fromLatin1(t), false)) << t;
    for (const char *t : {"N", "0", "-1", "sim"})
        EXPECT_FALSE(TextoToBool(QString::fromLatin1(t), true)) << t;
    EXPECT_TRUE(TextoToBool(QStringLiteral("  "), true));
    for (const char *t : {"T", "true", "S", "Sim", "1", "y", "YES"})
        EXPECT_TRUE(TextoVerdadeiro(QString::fromLatin1(t))) << t;
    EXPECT_FALSE(TextoVerdadeiro(QStringLiteral("N")));
    // This routine does not trim, unlike TextoToBool, but it accepts whole words such as Sim,
    // which TextoToBool takes as false.
    EXPECT_FALSE(TextoVerdadeiro(QStringLiteral(" S")));
}

TEST(BaseNumeros, MinutesAsHoursMinutesSeconds) {
    EXPECT_EQ(MinutosToHMS(90), QStringLiteral("01:30:00"));
    // Half a minute is 30 seconds, and the sign is written once, in front of the hours.
    EXPECT_EQ(MinutosToHMS(-0.5), QStringLiteral("-00:00:30"));
    EXPECT_EQ(MinutosToHMS(0), QStringLiteral("00:00:00"));
    // Hours do not wrap at 24 and may take three digits: 6000 minutes are 100 hours, and 0.25 of a
    // minute is 15 seconds.
    EXPECT_EQ(MinutosToHMS(6000.25), QStringLiteral("100:00:15"));
}

TEST(BaseArquivos, SizesOfFiles) {
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("f.bin"));
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2048, 'x'));
    // QFile buffers what is written, so the file must be closed before its size on disk is
    // measured.
    f.close();
    EXPECT_EQ(TamanhoArquivo(nome), 2048);
    EXPECT_EQ(TamanhoArquivo(dir.filePath(QStringLiteral("nada"))), -1);
    EXPECT_TRUE(TamArqKBOk(nome, 2));
    // 1.99 KB is 2037.76 bytes, just under the file's 2048.
    EXPECT_FALSE(TamArqKBOk(nome, 1.99));
    // A missing file passes even a limit of 0, so this answer does not tell whether the file
    // exists.
    EXPECT_TRUE(TamArqKBOk(dir.filePath(QStringLiteral("nada")), 0));
}
