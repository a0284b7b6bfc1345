/*
 * Checks how tax lines hang on an item, how item and list totals follow from them, and how the
 * lines move to and from the database. In the plain tests, lines are added with Taxa and the
 * stored totals are refreshed by RecalcTax before they are read. The list-level tests add combo
 * parents and children, and merge an edited list into a stored one. The TaxTabelas tests run on a
 * real schema: they expand a tax group into lines and bring stored rows into step with the lines
 * in memory.
 */
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "engine/qzSchema.h"
#include "objects/FormatSettings.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/support/TestHelpers.h"

using qz::test::M;

using qz::Currency;

namespace {

// The line belongs to the item's list and the pointer is only borrowed. RecalcTax is not called
// here, so a test that reads imTax_incluir or imTax_incluido has to call it first.
TqzTaxItem *Taxa(TqzItemMovEst &it, std::uint32_t id, double perc, bool incluido) {
    TqzTaxItem *t = it.imTaxItens.NewItem();
    t->tiTax_id = id;
    t->tiTax_nome = QStringLiteral("T%1").arg(id);
    t->tiTax_perc = perc;
    t->tiTax_incluido = incluido;
    return t;
}

} // namespace

TEST(TaxItens, TenPercentIncludedOrOnTopOfOneHundred) {
    TqzItemMovEst it;
    it.imTotalSemDesc = M("100");
    TqzTaxItem *t = Taxa(it, 1, 10, true);
    // Included tax is taken out of the price: 100 * 10 / 110 = 9.09. Tax on top is added to it:
    // 100 * 10 / 100 = 10. Valor is worked out on each call, so flipping tiTax_incluido below
    // changes it without a recalculation.
    EXPECT_EQ(t->Valor(), M("9.09"));
    EXPECT_EQ(t->valor_incluido(), M("9.09"));
    EXPECT_EQ(t->valor_incluir(), Currency());
    t->tiTax_incluido = false;
    EXPECT_EQ(t->Valor(), M("10"));

    // The base is the item's final total: its discounts reduce it.
    it.imDescItem = M("10");
    it.imDescRat = M("10");
    // The base is 100 - 10 - 10 = 80, so the tax is 8 and the amount to pay is 80 + 8 = 88.
    EXPECT_EQ(t->Valor(), M("8"));
    it.imTaxItens.RecalcTax();
    EXPECT_EQ(it.imTax_incluir, M("8"));
    EXPECT_EQ(it.ValorPagar(), M("88"));
}

TEST(TaxItens, ExemptItemKeepsIncludedTaxButAddsNothingOnTop) {
    TqzItensMovEst itens;
    TqzItemMovEst *it = itens.NewItem();
    it->imTotalSemDesc = M("100");
    Taxa(*it, 1, 10, true);
    Taxa(*it, 2, 5, false);
    // Exemption clears only the item's own tax on top. The 5% line still yields 5 in the list
    // summary, while the included 9.09 stays in both places.
    it->imTaxIsento = true;
    it->imTaxItens.RecalcTax();
    EXPECT_EQ(it->imTax_incluido, M("9.09"));
    EXPECT_EQ(it->imTax_incluir, Currency());
    EXPECT_EQ(itens.get_tax_incluir(), M("5")) << "the summary still counts the tax on top";
    EXPECT_EQ(itens.get_tax_incluido(), M("9.09")) << "rounded to the currency decimals";
}

// The parent's own tax on top becomes zero and the children carry theirs, so the combo is not
// taxed twice.
TEST(TaxItens, ComboParentTaxIsCarriedByItsChildren) {
    TqzItensMovEst itens;
    TqzItemMovEst *pai = itens.NewItem();
    pai->imComboPai = true;
    pai->imTotalSemDesc = M("30");
    Taxa(*pai, 1, 10, false);
    TqzItemMovEst *f1 = itens.NewItem();
    f1->imComboFilho = true;
    f1->imUID_ComboPai = pai->imUID;
    f1->imTotalSemDesc = M("20");
    f1->imDescItem = M("2");
    f1->imDescRat = M("5"); // left out of a child's base
    Taxa(*f1, 1, 10, false);
    TqzItemMovEst *f2 = itens.NewItem();
    f2->imComboFilho = true;
    f2->imUID_ComboPai = pai->imUID;
    f2->imTotalSemDesc = M("10");
    // Untaxed, so its 10 stays out of the parent's summary line checked below.
    f2->imNaoTaxado = true;
    TqzItemMovEst *solto = itens.NewItem();
    solto->imTotalSemDesc = M("50");
    Taxa(*solto, 2, 20, true);
    // Run on the whole list, since parent and children are separate items joined by
    // imUID_ComboPai.
    itens.RecalcTax();
    EXPECT_EQ(pai->imTax_incluir, Currency());
    // The base is 20 - 2 = 18, and 10% of it is 1.8. Taking off imDescRat as well would give 13
    // and a tax of 1.3.
    EXPECT_EQ(f1->imTax_incluir, M("1.8"));
    EXPECT_EQ(f1->ValorPagar(), Currency()) << "a child pays nothing itself";

    TqzTaxDescr resumo;
    // Both items with tax 1 share one line with a total of 30 + 18 = 48, but its tax is only the
    // child's 1.8. The loose item gives the other line.
    itens.UpdateTaxDescr(resumo);
    ASSERT_EQ(resumo.Count(), 2);
    const TqzTaxDescrItem *l1 = resumo.GetItem(0);
    EXPECT_TRUE(l1->ComboPai);
    EXPECT_EQ(l1->TotalProduto, M("30") + M("18")) << "the parent's total plus its taxed child";
    EXPECT_EQ(l1->ValorTax(), M("1.8"));
    EXPECT_EQ(resumo.Descr(), QStringLiteral("T2")) << "combo-parent lines are left out";
    EXPECT_TRUE(resumo.TemTaxAdd());
    // 50 * 20 / 120 = 8.33 is already inside the price, and the price without it is 50 - 8.33 =
    // 41.67. Together with the child's 1.8 on top, the tax adds up to 10.13.
    EXPECT_EQ(resumo.total_incluido(), M("8.33"));
    EXPECT_EQ(resumo.TotalValorTax(), M("10.13"));
    EXPECT_EQ(resumo.GetItem(1)->ValorTotalSemTax(), M("41.67"));

    // 30 from the parent plus 50 from the loose item. The children's 20 and 10 are already in the
    // parent's price.
    EXPECT_EQ(itens.calcTotalBruto(), M("80")) << "combo children left out";
    f1->imProduto = 9;
    pai->imProduto = 9;
    pai->imQuant = 2;
    f1->imQuant = 5;
    // Parent and child have the same product here, yet only the parent's 2 count and the child's 5
    // do not.
    EXPECT_DOUBLE_EQ(itens.QuantProduto(9), 2);
    // A removed item stays in the list but drops out of the total, which leaves the parent's 30.
    solto->_Operacao = opItemRemovido;
    EXPECT_EQ(itens.calcTotalBruto(), M("30"));
}

TEST(TaxItens, ItemTotalsStockFactorAndDisplay) {
    // The format is shared by the whole program, so it is saved here and put back at the end. The
    // checks in between are EXPECTs, which let the test run on to that last line; a failing ASSERT
    // would return before it.
    const qz::FormatSettings antes = qz::programFormat();
    qz::FormatSettings f = antes;
    f.decimalSeparator = u',';
    qz::setProgramFormat(f);

    TqzItemMovEst it;
    it.imProdutoDescr = QStringLiteral("Café");
    it.imQuant = 1.5;
    it.imTotalSemDesc = M("30");
    it.imDescItem = M("3");
    it.imTipoTran = 4;
    EXPECT_EQ(it.Descr(), QStringLiteral("1,5 X Café"));
    EXPECT_EQ(it.TotalMenosDescItem(), M("27"));
    EXPECT_EQ(it.Debito(), M("27"));
    EXPECT_EQ(it.Fator(), -1);
    // Type 4 takes stock out, so the quantity 1.5 counts with factor -1.
    EXPECT_DOUBLE_EQ(it.SaldoPost(), -1.5);
    it.imCancelado = true;
    EXPECT_EQ(it.Fator(), 0) << "a cancelled item moves no stock";
    EXPECT_EQ(it.Debito(), Currency());
    it.imTipoTran = 5;
    // The item is still cancelled: Entrada looks at the type, while Fator also looks at the
    // cancellation.
    EXPECT_TRUE(it.Entrada());

    // With points redeemed, the texts show points instead of money. 250.7 is cut to 250, not
    // rounded to 251, and the unit is 250.7 / 1.5 = 167.13, shown as 167.
    it.imFidResgate = true;
    it.imFidPontos = 250.7;
    EXPECT_EQ(it.UnitarioStr(), QStringLiteral("167"));
    EXPECT_EQ(it.SubtotalStr(), QStringLiteral("250"));
    EXPECT_EQ(it.TotalStr(), QStringLiteral("250"));
    qz::setProgramFormat(antes);
}

TEST(TaxItens, AssignFromCopiesTheItemAndItsTaxLinesButNotTheCommission) {
    TqzItemMovEst a;
    a.imID = 12;
    a.imProduto = 3;
    a.imTotalSemDesc = M("10");
    a.imComissao = M("1");
    a.imUnid = QStringLiteral("UN");
    a.imQuantAntPai = 4;
    a._Operacao = opItemAlterado;
    Taxa(a, 1, 10, false);
    a.imTaxItens.RecalcTax();
    a.SetPagEspStr(QString());
    TqzItemMovEst b;
    b.AssignFrom(a);
    EXPECT_EQ(b.imID, 12);
    EXPECT_EQ(b.imUID, a.imUID);
    EXPECT_EQ(b.imTax_incluir, M("1"));
    ASSERT_EQ(b.imTaxItens.Count(), 1);
    // Copied lines must point to their new owner. A line that kept pointing to the source would
    // take its base from the wrong item.
    EXPECT_EQ(b.imTaxItens.GetItem(0)->FIME, &b);
    EXPECT_EQ(b.imComissao, Currency());
    EXPECT_EQ(b.imUnid, QString());
    EXPECT_DOUBLE_EQ(b.imQuantAntPai, 0);
    // Equal although commission, unit and imQuantAntPai differ, so Igual ignores the fields that
    // AssignFrom leaves out.
    EXPECT_TRUE(b.Igual(a));
    b.imProdutoDescr = QStringLiteral("outro nome");
    EXPECT_TRUE(b.Igual(a)) << "the description is not compared";
    b.imPagEsp = std::make_unique<TqzPagEspecies>();
    EXPECT_FALSE(b.Igual(a)) << "one split present, the other absent";
}

// Stored items are matched to edited ones by imID. A stored item with no partner is marked removed
// rather than deleted, so the list keeps it.
TEST(TaxItens, AjustaOperacaoMarksRemovedNewChangedAndKept) {
    TqzMovEst me;
    me.SetCliente(8);
    TqzItensMovEst &gravados = me.Itens();
    for (int id : {1, 2, 3}) {
        TqzItemMovEst *it = gravados.NewItem();
        it->imID = id;
        it->imProduto = std::uint32_t(id);
    }
    TqzItensMovEst editado;
    TqzItemMovEst *e2 = editado.NewItem();
    e2->imID = 2;
    e2->imQuant = 7;
    TqzItemMovEst *e3 = editado.NewItem();
    e3->imID = 3;
    // The different quantity shows that a kept item is not copied over: the stored one must still
    // read 0 afterwards.
    e3->_Operacao = opItemMantido;
    e3->imQuant = 99;
    TqzItemMovEst *novo = editado.NewItem();
    novo->imProduto = 50;
    TqzItemMovEst *fica = editado.NewItem();
    // Marked as kept but matching no stored item, so nothing may be appended for it.
    fica->_Operacao = opItemMantido;
    TqzItemMovEst *alheio = editado.NewItem();
    // An id that the stored list lacks is not taken for a new item. Only novo is appended, which
    // gives 3 + 1 = 4 items.
    alheio->imID = 77;

    gravados.AjustaOperacao(editado, true);
    EXPECT_EQ(gravados.GetItem(0)->_Operacao, opItemRemovido);
    EXPECT_EQ(gravados.GetItem(1)->_Operacao, opItemAlterado);
    EXPECT_DOUBLE_EQ(gravados.GetItem(1)->imQuant, 7);
    EXPECT_EQ(gravados.GetItem(1)->imCliente, 8u) << "the transaction's customer";
    EXPECT_EQ(gravados.GetItem(2)->_Operacao, opItemMantido);
    EXPECT_DOUBLE_EQ(gravados.GetItem(2)->imQuant, 0) << "kept as stored, nothing copied";
    ASSERT_EQ(gravados.Count(), 4) << "one new item appended";
    EXPECT_EQ(gravados.GetItem(3)->imProduto, 50u);
    EXPECT_EQ(gravados.GetItem(3)->_Operacao, opItemNovo);
    // The appended item belongs to the stored list's transaction, not to the edited list it came
    // from.
    EXPECT_EQ(gravados.GetItem(3)->MovEst(), &me);
    EXPECT_EQ(novo->_Operacao, opItemNovo);
    EXPECT_EQ(fica->_Operacao, opItemMantido);
}

// --- tables ---

class TaxTabelas : public qz::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip or failure in the base SetUp only returns from that function, so it has to be
        // tested here before the database is used.
        if (IsSkipped() || HasFailure()) return;
        upgradeStoreDatabase(*db);
    }
    std::int64_t NovaTaxa(qz::db::Table &tax, const char *nome, double perc, bool incluido, bool grupo) {
        tax.append();
        tax.field(QStringLiteral("nome")).setString(QString::fromUtf8(nome));
        tax.field(QStringLiteral("perc")).setDouble(perc);
        tax.field(QStringLiteral("incluido")).setBool(incluido);
        tax.field(QStringLiteral("grupo")).setBool(grupo);
        tax.post();
        // Read after the post because the test never sets the id itself.
        return tax.field(QStringLiteral("tax_id")).asInt64();
    }
    void Membro(qz::db::Table &itens, std::int64_t grupo, std::int64_t item) {
        itens.append();
        itens.field(QStringLiteral("grupo")).setInt64(grupo);
        itens.field(QStringLiteral("item")).setInt64(item);
        itens.post();
    }
};

TEST_P(TaxTabelas, GroupTaxExpandsIntoItsSimpleMembers) {
    qz::db::Table tax(*db, QStringLiteral("tax"), QStringLiteral("I_tax_id"));
    qz::db::Table itens(*db, QStringLiteral("tax_itens"), QStringLiteral("I_grupo_item"));
    qz::db::Table::openAll({&tax, &itens});
    const auto iva = NovaTaxa(tax, "IVA", 10, false, false);
    const auto ipi = NovaTaxa(tax, "Imposto incluído", 5, true, false);
    const auto outroGrupo = NovaTaxa(tax, "Outro grupo", 0, false, true);
    const auto grupo = NovaTaxa(tax, "Grupo", 0, false, true);
    // Added in the opposite order to the expected result, so the order must come from the index
    // and not from insertion.
    Membro(itens, grupo, ipi);
    Membro(itens, grupo, iva);
    Membro(itens, grupo, outroGrupo);
    Membro(itens, grupo, 999);
    Membro(itens, outroGrupo, iva);

    TqzItemMovEst it;
    it.imTotalSemDesc = M("100");
    it.imTax_id = std::uint32_t(grupo);
    it.imTaxItens.LoadTaxItens(tax, itens);
    ASSERT_EQ(it.imTaxItens.Count(), 2) << "a member that is a group or is missing is skipped";
    EXPECT_EQ(it.imTaxItens.GetItem(0)->tiTax_id, std::uint32_t(iva)) << "in member order";
    EXPECT_EQ(it.imTaxItens.GetItem(1)->tiTax_nome, QStringLiteral("Imposto incluído"));
    EXPECT_TRUE(it.imTaxItens.GetItem(1)->tiTax_incluido);
    EXPECT_EQ(it.imTax_incluir, M("10"));
    // 100 * 5 / 105 = 4.76 inside the price, beside 10 on top from the other member.
    EXPECT_EQ(it.imTax_incluido, M("4.76"));

    it.imTax_id = std::uint32_t(iva);
    // Loading replaces the lines: one remains, not three. An unknown tax id then leaves no lines
    // and a zero total.
    it.imTaxItens.LoadTaxItens(tax, itens);
    ASSERT_EQ(it.imTaxItens.Count(), 1);
    EXPECT_DOUBLE_EQ(it.imTaxItens.GetItem(0)->tiTax_perc, 10);
    it.imTax_id = 12345;
    it.imTaxItens.LoadTaxItens(tax, itens);
    EXPECT_EQ(it.imTaxItens.Count(), 0);
    EXPECT_EQ(it.imTax_incluir, Currency());
}

TEST_P(TaxTabelas, StoredLinesAreEditedDeletedAndAppendedToMatch) {
    qz::db::Table mt(*db, QStringLiteral("movest_tax"), QStringLiteral("I_movest_tax_id"));
    mt.open();
    TqzItemMovEst it;
    it.imTotalSemDesc = M("100");
    Taxa(it, 1, 10, false);
    Taxa(it, 2, 10, true);
    EXPECT_THROW(it.imTaxItens.SaveToDataset(mt), std::runtime_error) << "the item is not stored yet";
    // Rows are keyed by the item's id, so the item needs one before its lines can be saved.
    it.imID = 40;
    it.imTaxItens.SaveToDataset(mt);

    // Has tax 1 as well, so a match on tax_id alone would touch this item's row when the other
    // item is saved again.
    TqzItemMovEst vizinho;
    vizinho.imID = 41;
    vizinho.imTotalSemDesc = M("1");
    Taxa(vizinho, 1, 10, false);
    vizinho.imTaxItens.SaveToDataset(mt);

    it.imTaxItens.Limpa();
    Taxa(it, 2, 20, true);
    Taxa(it, 3, 1, false);
    it.imTaxItens.SaveToDataset(mt);

    qz::db::Query q(
        *db, QStringLiteral("SELECT movest, tax_id, perc, valor FROM movest_tax ORDER BY movest, tax_id"));
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.field(QStringLiteral("tax_id")).asInt(), 2);
    EXPECT_DOUBLE_EQ(q.field(QStringLiteral("perc")).asDouble(), 20);
    // The amount is saved with the line: 100 * 20 / 120 = 16.67.
    EXPECT_EQ(q.field(QStringLiteral("valor")).asCurrency(), M("16.67"));
    q.next();
    EXPECT_EQ(q.field(QStringLiteral("tax_id")).asInt(), 3);
    EXPECT_EQ(q.field(QStringLiteral("valor")).asCurrency(), M("1"));
    q.next();
    EXPECT_EQ(q.field(QStringLiteral("movest")).asInt(), 41) << "another item's lines are left alone";

    TqzItemMovEst lido;
    lido.imID = 40;
    lido.imTaxItens.LoadFromDataset(mt);
    ASSERT_EQ(lido.imTaxItens.Count(), 2);
    EXPECT_EQ(lido.imTaxItens.GetItem(1)->tiTax_id, 3u);
    EXPECT_FALSE(mt.hasRange()) << "the caller's view is put back";
}

// TEST_P bodies run only for instantiated parameters, so the suite depends on this line.
QZ_DB_BACKENDS(TaxTabelas);
