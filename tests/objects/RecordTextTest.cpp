/*
 * Pins down the delimited text form in which payment splits, movement items, tax lines and debts
 * are written and read back. Expected texts are built from the fixture's field and list
 * delimiters, whose last character is the nesting level, so an inner record's delimiters do not
 * cut the outer one. Besides round trips, the tests fix how damaged or short text is treated: most
 * bad fields fall back to a default, while a bad GUID throws and leaves the target unchanged.
 * Money has its own table of parsing and rounding cases.
 */
#include <gtest/gtest.h>

#include "RecordTextFixture.h"
#include "base/EConvertError.h"
#include "objects/qzItemDebito.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzRegistroTexto.h"
#include "objects/qzTaxItens.h"
#include "tests/support/TestHelpers.h"

using qz::test::M;

namespace {

// Fills a split with two contrasting lines: the first leaves document and card details empty, the
// second uses them. Amounts not set here must show up in the text as zeros. The GUIDs are fixed so
// that the expected text can be written out literally.
void DuasLinhas(TqzPagEspecies &p) {
    p.SetCreditoAnt(M("1"));
    p.SetCredito(M("2.5"));
    p.SetDebito(M("5"));
    TqzPagEspecie *a = p.NewItem();
    a->peID = 7;
    a->peUID = qz::Guid::parse(QString::fromLatin1(GuidA));
    a->peEspecie = 1;
    a->peValor = M("10");
    a->peTroco = M("2");
    TqzPagEspecie *b = p.NewItem();
    b->peID = 8;
    b->peUID = qz::Guid::parse(QString::fromLatin1(GuidB));
    b->peEspecie = 3;
    b->peTipo = 2;
    // Uses all four decimals that the money type holds, so any loss of precision shows.
    b->peValor = M("0.1234");
    b->peDoc = QStringLiteral("NSU 55");
    b->peTEF = true;
    b->peTEF_Info = QStringLiteral("Visa");
}

} // namespace

TEST(RecordText, APaymentSplitHasItsSixAmountsThenItsLinesEachWithTheListDelimiter) {
    TqzPagEspecies p;
    DuasLinhas(p);
    // The leading blank stands where a minus sign would go, which keeps amounts 23 characters wide
    // up to the four-digit exponent.
    const QString zero = QStringLiteral(" 0.00000000000000E+0000");
    // Nine fields, each closed by its own delimiter, the last included. Empty text fields still
    // write their delimiter, which is why two stand side by side after the change and again at the
    // end.
    const QString linhaA = QStringLiteral("7") + F(13) + QString::fromLatin1(GuidA) + F(13) + "1" + F(13) +
                           "0" + F(13) + " 1.00000000000000E+0001" + F(13) + " 2.00000000000000E+0000" +
                           F(13) + F(13) + "0" + F(13) + F(13);
    const QString linhaB = QStringLiteral("8") + F(13) + QString::fromLatin1(GuidB) + F(13) + "3" + F(13) +
                           "2" + F(13) + " 1.23400000000000E-0001" + F(13) + zero + F(13) + "NSU 55" + F(13) +
                           "1" + F(13) + "Visa" + F(13);
    // Lines use level 13 inside a split that uses level 14. Each line is closed by the list
    // delimiter, and the whole list then counts as one more field, closed by the final field
    // delimiter.
    const QString esperado = QStringLiteral(" 1.00000000000000E+0000") + F(14) + " 2.50000000000000E+0000" +
                             F(14) + zero + F(14) + zero + F(14) + " 5.00000000000000E+0000" + F(14) + zero +
                             F(14) + linhaA + L(14) + linhaB + L(14) + F(14);
    EXPECT_EQ(p.AsString(), esperado);

    TqzPagEspecies lida;
    // This line and the note are leftovers that reading must clear; otherwise three lines would be
    // counted.
    lida.NewItem()->peID = 99;
    lida.SetObs(QStringLiteral("some"));
    lida.SetAsString(esperado);
    ASSERT_EQ(lida.Count(), 2);
    EXPECT_EQ(lida.GetItem(1)->peValor, M("0.1234"));
    EXPECT_EQ(lida.GetItem(1)->peUID, p.GetItem(1)->peUID);
    EXPECT_TRUE(lida.GetItem(1)->peTEF);
    EXPECT_EQ(lida.Debito(), M("5"));
    EXPECT_EQ(lida.Obs(), QString()) << "setting a split clears it first";
    EXPECT_EQ(lida.AsString(), esperado);
}

TEST(RecordText, AListElementWithoutItsDelimiterIsLost) {
    TqzPagEspecies p;
    DuasLinhas(p);
    QString linhas = p.ItemsStr();
    // Cuts exactly the delimiter after the second line, whose own fields are all still complete.
    linhas.chop(L(14).size());
    TqzPagEspecies lida;
    lida.SetItemsStr(linhas);
    ASSERT_EQ(lida.Count(), 1);
    EXPECT_EQ(lida.GetItem(0)->peID, 7u);
}

TEST(RecordText, ControlCharactersAreTakenOutOfTextFields) {
    TqzPagEspecies p;
    DuasLinhas(p);
    // A pasted note that holds a whole field delimiter and a list delimiter of the split's own level.
    p.GetItem(0)->peDoc = QStringLiteral("a") + F(13) + "b" + L(14) + "c";
    TqzPagEspecies lida;
    lida.SetAsString(p.AsString());
    // Still two lines: the list delimiter inside the document did not end the first line early.
    ASSERT_EQ(lida.Count(), 2);
    // Characters 1 and 2, which open the delimiters, are gone, and without them the rest no longer
    // matches. The level characters 13 and 14 stay, as a carriage return and 0x0E. The literal is
    // split because the c would otherwise be read as another digit of the hex escape.
    EXPECT_EQ(lida.GetItem(0)->peDoc, QStringLiteral("aqelflddelim\rbqellistdelim\x0e"
                                                     "c"));
    EXPECT_EQ(lida.GetItem(1)->peDoc, QStringLiteral("NSU 55"));
}

TEST(RecordText, TolerantFlagsAndDefaultsOfMissingFields) {
    // S and Y in any tested case and positive numbers count as true; empty text, 0, N and negative
    // numbers count as false.
    const struct {
        const char *texto;
        bool tef;
    } casos[] = {{"", false}, {"S", true},  {"s", true},  {"y", true},
                 {"2", true}, {"0", false}, {"N", false}, {"-1", false}};
    for (const auto &k : casos) {
        TqzPagEspecie e;
        // The flag is the eighth field, after the empty document. The text stops there, so the
        // card details are missing altogether.
        e.SetAsString(QStringLiteral("1") + F(13) + QString::fromLatin1(GuidA) + F(13) + "1" + F(13) + "0" +
                      F(13) + "1" + F(13) + "0" + F(13) + F(13) + QString::fromLatin1(k.texto) + F(13));
        EXPECT_EQ(e.peTEF, k.tef) << k.texto;
    }
    TqzTaxItem t(nullptr);
    t.SetAsString(QStringLiteral("12") + F(10) + "ISS" + F(10) + "S" + F(10) + "5.5");
    EXPECT_EQ(t.tiTax_id, 12u);
    EXPECT_TRUE(t.tiTax_incluido);
    EXPECT_DOUBLE_EQ(t.tiTax_perc, 5.5) << "the last field needs no delimiter";

    // Fields missing at the end read as empty text: numbers 0, flags false, IDs their default.
    TqzItemDebito d;
    // Set beforehand so that the zero checked below proves that a missing field overwrites the old
    // value and does not leave it alone.
    d.idTotal = M("4");
    d.SetAsString(QStringLiteral("abc") + F(30) + "12" + F(30) + F(30) + F(30) + "45000.25" + F(30));
    EXPECT_EQ(d.idID, -1) << "not a number";
    EXPECT_EQ(d.idTran, 12u);
    EXPECT_EQ(d.idDataCompra, qz::DateTime(45000.25));
    EXPECT_EQ(d.idTotal, qz::Currency());
    EXPECT_FALSE(d.idCancelado);
    // A GUID field, though, must hold a GUID.
    TqzItemMovEst i;
    // The text ends after the first field, so the GUID is read as empty text, which is refused
    // where a number would have become 0.
    EXPECT_THROW(i.SetAsString(QStringLiteral("1") + F(20)), EConvertError);
}

TEST(RecordText, MoneyIsReadExactlyFromTheDecimalText) {
    // The cases fix rounding to four decimals with exact halves going to the even digit: 0.00005
    // gives 0, 0.00015 gives 0.0002, 12.34565 gives 12.3456. Text with a stray character counts as
    // 0 as a whole, so 1.5x is not 1.5. Values such as 2.99 have no exact binary form, and the
    // largest ones come close to the limit of a 64-bit count of ten-thousandths.
    const struct {
        const char *texto;
        const char *valor;
    } casos[] = {
        {" 3.50000000000000E+0000", "3.5"},
        {"-1.23456789012345E+0008", "-123456789.0123"},
        {" 1.00000000000000E-0004", "0.0001"},
        {" 5.00000000000000E-0005", "0"},
        {" 1.50000000000000E-0004", "0.0002"},
        {"12.34565", "12.3456"},
        {"  7", "7"},
        {"abc", "0"},
        {"", "0"},
        {"1.5x", "0"},
        {"0.00000000000000E+9999", "0"},
        {".25", "0.25"},
        {" 1.20000000000000E+0010", "12000000000"},
        {" 1.23450000000000E-0003", "0.0012"},
        {"-9.87654321000000E+0002", "-987.6543"},
        {"007.5", "7.5"},
        {"0.000125", "0.0001"},
        {" 9.99999999999999E+0013", "99999999999999.9"},
        {" 9.22337203685477E+0014", "922337203685477"},
        {"-0.00000000000000E+0000", "0"},
        {" 1.23450000000000E+0001", "12.345"},
        {" 1.23450000000001E+0001", "12.345"},
        {" 2.99000000000000E+0000", "2.99"},
    };
    for (const auto &k : casos)
        EXPECT_EQ(StrToMoedaPonto(QString::fromLatin1(k.texto)), M(k.valor)) << k.texto;
    // A well-formed number that is too big throws, unlike unreadable text, which quietly becomes
    // 0.
    EXPECT_THROW(StrToMoedaPonto(QStringLiteral(" 1.00000000000000E+0030")), qz::CurrencyError);
    // Fifteen significant digits are written, enough for this amount with its four decimals. The
    // minus takes the place of the leading blank.
    EXPECT_EQ(MoedaToStrPonto(M("-123456789.0123")), QStringLiteral("-1.23456789012300E+0008"));
    EXPECT_EQ(MoedaToStrPonto(M("0.0001")).size(), 23);
}

TEST(RecordText, AnItemListReadsBackWithItsIdsGuidsStateAndOwner) {
    TqzMovEst me;
    // The ID is set before the items are made, and the read-back item is expected to carry it as
    // its transaction.
    me.SetID(31);
    TqzItemMovEst *a = me.NewIME();
    a->imID = 501;
    a->imProduto = 15;
    a->imQuant = 2;
    a->imUnitario = M("3.5");
    a->imTotalSemDesc = M("7");
    a->imDescItem = M("0.7");
    a->imDataHora = qz::DateTime(45123.5);
    a->imCategoria = QStringLiteral("Bebidas");
    a->imObs = QStringLiteral("sem gelo");
    a->_Operacao = opItemAlterado;
    a->_Recibo = true;
    a->imVq = true;
    a->imTax_valor_isento = M("0.12");
    TqzTaxItem *tx = a->imTaxItens.NewItem();
    tx->tiTax_id = 3;
    tx->tiTax_nome = QStringLiteral("Taxa");
    tx->tiTax_perc = 10;
    // Runs after the amounts, the exemption value and the tax line are in place, because the tax
    // to include is worked out from them.
    a->imTaxItens.RecalcTax();
    // An item starts without a split, so one has to be created before it can be filled.
    a->imPagEsp = std::make_unique<TqzPagEspecies>();
    DuasLinhas(*a->imPagEsp);
    TqzItemMovEst *b = me.NewIME();
    b->imComboFilho = true;
    b->imUID_ComboPai = a->imUID;
    b->imTaxIsento = true;
    b->_Operacao = opItemRemovido;

    const QString texto = me.StrItens();
    TqzMovEst outro;
    // This item must be replaced by the two from the text, not kept in front of them.
    outro.NewIME()->imProduto = 77;
    outro.SetStrItens(texto);
    ASSERT_EQ(outro.Itens().Count(), 2);
    const TqzItemMovEst &la = *outro.Itens().GetItem(0);
    // The owner is the list's new movement, not the one that wrote the text.
    EXPECT_EQ(la.MovEst(), &outro);
    EXPECT_EQ(la.imID, 501);
    EXPECT_EQ(la.imUID, a->imUID);
    // The second movement was never given an ID, so 31 can only have come from the text.
    EXPECT_EQ(la.imTran, 31u);
    EXPECT_EQ(la._Operacao, opItemAlterado);
    EXPECT_TRUE(la._Recibo);
    EXPECT_EQ(la.imDataHora, qz::DateTime(45123.5));
    EXPECT_EQ(la.imTaxItens.Count(), 1);
    EXPECT_EQ(la.imTax_incluir, a->imTax_incluir);
    // Keeps the equality above from passing merely because both amounts are zero.
    EXPECT_GT(la.imTax_incluir, qz::Currency());
    ASSERT_NE(la.imPagEsp, nullptr);
    EXPECT_EQ(la.imPagEsp->AsString(), a->imPagEsp->AsString());
    const TqzItemMovEst &lb = *outro.Itens().GetItem(1);
    EXPECT_EQ(lb.imUID_ComboPai, a->imUID);
    EXPECT_EQ(lb._Operacao, opItemRemovido);
    EXPECT_EQ(lb.imPagEsp, nullptr) << "an empty split text leaves the item without a split";
    EXPECT_EQ(outro.StrItens(), texto);
}

TEST(RecordText, TaxAmountsReadBackSeeTheWholeItem) {
    // The exemption and the combo flags come after the tax lines in the text; the amounts must still follow
    // them.
    TqzMovEst me;
    TqzItemMovEst *i = me.NewIME();
    // With a rate of 10 the tax on 100 would be 10, so a zero amount below can only come from the
    // exemption or the combo flag.
    i->imTotalSemDesc = M("100");
    i->imTaxIsento = true;
    TqzTaxItem *tx = i->imTaxItens.NewItem();
    tx->tiTax_id = 1;
    tx->tiTax_perc = 10;
    i->imTaxItens.RecalcTax();
    ASSERT_EQ(i->imTax_incluir, qz::Currency());
    // The same target is read three times, expecting 0, then 10, then 0, so an amount left over
    // from the previous read would be noticed.
    TqzItemMovEst lido(&me);
    lido.SetAsString(i->AsString());
    EXPECT_EQ(lido.imTax_incluir, qz::Currency());

    i->imTaxIsento = false;
    i->imTaxItens.RecalcTax();
    lido.SetAsString(i->AsString());
    EXPECT_EQ(lido.imTax_incluir, M("10"));

    i->imTaxIsento = false;
    // A combo parent carries no tax of its own, even though it is no longer exempt.
    i->imComboPai = true;
    i->imTaxItens.RecalcTax();
    lido.SetAsString(i->AsString());
    EXPECT_EQ(lido.imTax_incluir, qz::Currency());
}

TEST(RecordText, ABadGuidFailsAndLeavesTheTargetAsItWas) {
    TqzMovEst me;
    TqzItemMovEst *i = me.NewIME();
    i->imProduto = 5;
    QString texto = i->AsString();
    const QString uid = i->imUID.toString();
    // The GUID is the one thing damaged; the rest of the text, product 5 included, is still
    // readable.
    texto.replace(uid, QStringLiteral("{nao-e-guid}"));

    TqzItemMovEst alvo(&me);
    alvo.imProduto = 9;
    EXPECT_THROW(alvo.SetAsString(texto), EConvertError);
    // Keeping 9 instead of 5 shows that no field is stored before the whole text has been
    // accepted.
    EXPECT_EQ(alvo.imProduto, 9u);

    TqzMovEst outro;
    outro.NewIME()->imProduto = 3;
    const QString lista = me.StrItens();
    QString ruim = lista;
    // An empty GUID inside a list is refused as well, and the error reaches the caller of the
    // list.
    ruim.replace(uid, QString());
    EXPECT_THROW(outro.SetStrItens(ruim), EConvertError);
    // The old item survives, so the list must not be cleared until the new one has been read in
    // full.
    ASSERT_EQ(outro.Itens().Count(), 1);
    EXPECT_EQ(outro.Itens().GetItem(0)->imProduto, 3u);

    TqzPagEspecies p;
    DuasLinhas(p);
    QString split = p.AsString();
    // Only the second line is damaged. The amounts and the first line read well, yet the debt has
    // to stay 9 and not become the 5 from the text.
    split.replace(QString::fromLatin1(GuidB), QStringLiteral("x"));
    TqzPagEspecies alvoP;
    alvoP.SetDebito(M("9"));
    EXPECT_THROW(alvoP.SetAsString(split), EConvertError);
    EXPECT_EQ(alvoP.Debito(), M("9"));
}
