/*
 * Checks how a stock movement spreads its header discount, other expenses and payment over its
 * items, and how a combo parent's discounts are split among its children. The fixture holds one
 * movement, me; a case adds items, sets the header totals, runs a Salva or Rateio method and reads
 * the shares back from the items. Item() writes item fields directly, so the cases put the gross
 * total in the header themselves before a spread. Later cases cover type clean-up, product
 * removal, stock checks, debts, GUID texts and extra lines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/EConvertError.h"
#include "objects/FormatSettings.h"
#include "objects/qzMovEst.h"
#include "tests/support/CasasDecimais.h"
#include "tests/support/TestHelpers.h"

using qz::test::M;

using qz::Currency;

namespace {

// Money amounts with 2 currency decimals, whatever the machine's locale.
class MovEstRateio : public ::testing::Test {
protected:
    // Declared before me, so it is built first and destroyed last: the two-decimal setting covers
    // the movement's whole life.
    qz::test::CasasDecimais duas{2};

    TqzItemMovEst *Item(const char *total, std::uint32_t produto = 1) {
        TqzItemMovEst *it = me.NewIME();
        it->imProduto = produto;
        it->imQuant = 1;
        it->imUnitario = M(total);
        it->imTotalSemDesc = M(total);
        return it;
    }
    // Only fills in the tax line and calculates nothing. The amounts need RecalcTax(), or
    // SalvaDescPago() on the movement, before they are read.
    TqzTaxItem *Taxa(TqzItemMovEst *it, double perc, bool incluido) {
        TqzTaxItem *t = it->imTaxItens.NewItem();
        t->tiTax_id = 10;
        t->tiTax_nome = QStringLiteral("VAT");
        t->tiTax_perc = perc;
        t->tiTax_incluido = incluido;
        return t;
    }
    // Takes items in list order, removed ones too, so an expected vector needs an entry for those
    // as well.
    std::vector<Currency> DescRats() const {
        std::vector<Currency> r;
        for (int i = 0; i < me.Itens().Count(); ++i)
            r.push_back(me.Itens().GetItem(i)->imDescRat);
        return r;
    }
    Currency SomaDescRat() const {
        Currency s;
        for (int i = 0; i < me.Itens().Count(); ++i)
            if (me.Itens().GetItem(i)->_Operacao != opItemRemovido) s += me.Itens().GetItem(i)->imDescRat;
        return s;
    }

    TqzMovEst me;
};

} // namespace

// Each share is 10 × 10 / 30 = 3.333…, cut to 3.33. The last item takes 10 - 6.66 = 3.34, so the
// shares add up to the header discount exactly.
TEST_F(MovEstRateio, DiscountSharesAreCutAndTheLastItemTakesTheRest) {
    for (int i = 0; i < 3; ++i)
        Item("10");
    me.SetTotalBruto(me.Itens().calcTotalBruto());
    me.SetDescRat(M("10"));
    me.SalvaDescPago();
    EXPECT_EQ(DescRats(), (std::vector<Currency>{M("3.33"), M("3.33"), M("3.34")}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(me.Itens().GetItem(i)->imItem, i + 1);
}

TEST_F(MovEstRateio, RemovedLastItemDoesNotSwallowTheRest) {
    for (int i = 0; i < 3; ++i)
        Item("10");
    TqzItemMovEst *removido = Item("10");
    // The two 7s are marks: a spread that touched the removed item would overwrite them, and one
    // that treated it as the last item would leave the other three a cent short.
    removido->_Operacao = opItemRemovido;
    removido->imDescRat = M("7");
    removido->imOutDesp = M("7");
    me.SetTotalBruto(me.Itens().calcTotalBruto());
    EXPECT_EQ(me.TotalBruto(), M("30"));
    me.SetDescRat(M("10"));
    me.SetOutDesp(M("1"));
    me.SalvaDescPago();
    EXPECT_EQ(DescRats(), (std::vector<Currency>{M("3.33"), M("3.33"), M("3.34"), M("7")}))
        << "the removed item keeps what it had";
    EXPECT_EQ(SomaDescRat(), me.DescRat());
    Currency outDesp;
    for (int i = 0; i < 3; ++i)
        outDesp += me.Itens().GetItem(i)->imOutDesp;
    EXPECT_EQ(outDesp, M("1"));
    EXPECT_EQ(me.Itens().GetItem(2)->imOutDesp, M("0.34"));
}

// 0.009 × 10 / 30 = 0.003 is cut to 0, so the last item gets the whole 0.009. The rest is handed
// over uncut, which keeps the sum equal to the header.
TEST_F(MovEstRateio, AmountsBelowOneCentGoWholeToTheLastItem) {
    Item("10");
    Item("20");
    me.SetTotalBruto(M("30"));
    me.SetDescRat(M("0.009"));
    me.SetOutDesp(M("0.005"));
    me.SalvaDescPago();
    EXPECT_EQ(DescRats(), (std::vector<Currency>{Currency(), M("0.009")}));
    EXPECT_EQ(me.Itens().GetItem(0)->imOutDesp, Currency());
    EXPECT_EQ(me.Itens().GetItem(1)->imOutDesp, M("0.005"));
}

TEST_F(MovEstRateio, ShareIsCutOnItsDecimalValueNotRoundedFirst) {
    // A third of 3.7199 is 1.23996…: cut to 1.23; rounding to 1/10000 first would give 1.2400 and 1.24.
    Item("3.7199");
    Item("2.2801");
    me.SetTotalBruto(M("6"));
    me.SetOutDesp(M("2"));
    me.SalvaOutDesp();
    EXPECT_EQ(me.Itens().GetItem(0)->imOutDesp, M("1.23"));
    EXPECT_EQ(me.Itens().GetItem(1)->imOutDesp, M("0.77"));
}

// The money for the items is payment plus credit used, less the freight: 20 + 10 - 5 = 25. It
// fills them in list order: 10 for the first, the remaining 15 for the second, nothing for the
// third. The second round has 4 + 1 - 5 = 0 to give.
TEST_F(MovEstRateio, PaymentGoesToItemsInOrderAfterTheFreight) {
    Item("10");
    Item("20");
    Item("30");
    me.SetTotalBruto(M("60"));
    me.SetFrete(M("5"));
    me.SetPago(M("20"));
    me.PagEsp().SetCreditoUsado(M("10"));
    me.SalvaDescPago();
    EXPECT_EQ(me.Itens().GetItem(0)->imPago, M("10"));
    EXPECT_EQ(me.Itens().GetItem(1)->imPago, M("15")) << "the first item not covered gets the rest";
    EXPECT_EQ(me.Itens().GetItem(2)->imPago, Currency());

    me.SetPago(M("4"));
    me.PagEsp().SetCreditoUsado(M("1"));
    me.SalvaDescPago();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(me.Itens().GetItem(i)->imPago, Currency()) << "freight not even covered";
}

TEST_F(MovEstRateio, ItemsPaidInFullHaveNoDebtAfterTheDiscountChanges) {
    TqzItemMovEst *a = Item("100");
    TqzItemMovEst *b = Item("100");
    Taxa(a, 10, false);
    Taxa(b, 10, false);
    me.SetTotalBruto(M("200"));
    me.SalvaDescPago();
    EXPECT_EQ(me.TotalFinal(), M("220"));

    // Each item now bears 10 of the discount, so its tax is 10 % of 90 and it owes 90 + 9 = 99. If
    // the tax stayed at 10, the total would be 200 and a payment of 198 would leave a debt.
    me.SetDescRat(M("20"));
    me.SetPago(M("198"));
    me.SalvaDescPago();
    EXPECT_EQ(me.TotalFinal(), M("198"));
    EXPECT_EQ(a->imPago, M("99"));
    EXPECT_EQ(b->imPago, M("99"));
    EXPECT_EQ(a->Debito(), Currency());
    EXPECT_EQ(b->Debito(), Currency());
    EXPECT_TRUE(me.PagouTotal());
}

TEST_F(MovEstRateio, ComboChildrenGetTheirParentsShareOnly) {
    TqzItemMovEst *kit = Item("10");
    kit->imComboPai = true;
    TqzItemMovEst *f1 = Item("6");
    f1->imComboFilho = true;
    f1->imUID_ComboPai = kit->imUID;
    TqzItemMovEst *f2 = Item("4");
    f2->imComboFilho = true;
    f2->imUID_ComboPai = kit->imUID;
    TqzItemMovEst *outro = Item("10");
    me.SetTotalBruto(me.Itens().calcTotalBruto());
    EXPECT_EQ(me.TotalBruto(), M("20"));
    me.SetDescRat(M("10"));
    me.SetOutDesp(M("2"));
    me.SalvaDescPago();
    // Has to follow SalvaDescPago(), since it splits the share the parent has just received: 5 × 6
    // / 10 = 3 and 5 × 4 / 10 = 2.
    me.RateioItensCombo();
    EXPECT_EQ(kit->imDescRat, M("5"));
    EXPECT_EQ(outro->imDescRat, M("5")) << "the children's totals are not counted twice";
    EXPECT_EQ(f1->imDescRat, M("3"));
    EXPECT_EQ(f2->imDescRat, M("2"));
    EXPECT_EQ(kit->imOutDesp + outro->imOutDesp, M("2"));
    EXPECT_EQ(f1->imOutDesp + f2->imOutDesp, Currency());
    EXPECT_EQ(f2->imItem, 3);
}

TEST_F(MovEstRateio, ComboDiscountSplitRoundsHalfEvenAndLargestChildTakesTheRest) {
    TqzItemMovEst *kit = Item("3");
    kit->imComboPai = true;
    kit->imDescItem = M("1");
    kit->imDescRat = M("0.05");
    // Three equal children tie for the largest, so the case also fixes that the first of them
    // takes the rest, positive or negative.
    std::vector<TqzItemMovEst *> filhos;
    for (const char *t : {"1", "1", "1"}) {
        TqzItemMovEst *f = Item(t);
        f->imComboFilho = true;
        f->imUID_ComboPai = kit->imUID;
        filhos.push_back(f);
    }
    TqzItemMovEst *alheio = Item("1");
    alheio->imComboFilho = true; // a child of another parent
    alheio->imDescItem = M("0.5");
    me.RateioItensCombo();
    // 1/3 = 0.333… → 0.33 each, rest 0.01 to the first largest; 0.05/3 = 0.01666… → 0.02 each, rest -0.01.
    EXPECT_EQ(filhos[0]->imDescItem, M("0.34"));
    EXPECT_EQ(filhos[1]->imDescItem, M("0.33"));
    EXPECT_EQ(filhos[2]->imDescItem, M("0.33"));
    EXPECT_EQ(filhos[0]->imDescRat, M("0.01"));
    EXPECT_EQ(filhos[1]->imDescRat, M("0.02"));
    EXPECT_EQ(alheio->imDescItem, M("0.5"));

    // Halves go to even on the decimal value: 0.125 → 0.12, 0.375 → 0.38.
    TqzMovEst par;
    TqzItemMovEst *p = par.NewIME();
    p->imComboPai = true;
    p->imTotalSemDesc = M("4");
    p->imDescItem = M("0.5");
    TqzItemMovEst *c1 = par.NewIME();
    c1->imComboFilho = true;
    c1->imUID_ComboPai = p->imUID;
    c1->imTotalSemDesc = M("1");
    TqzItemMovEst *c2 = par.NewIME();
    c2->imComboFilho = true;
    c2->imUID_ComboPai = p->imUID;
    c2->imTotalSemDesc = M("3");
    c2->imDescRat = M("0.7");
    // The children weigh 1/4 and 3/4 of 0.5. The rounded shares 0.12 + 0.38 already make 0.50, so
    // no rest hides the rounding.
    par.RateioItensCombo();
    EXPECT_EQ(c1->imDescItem, M("0.12"));
    EXPECT_EQ(c2->imDescItem, M("0.38"));
    EXPECT_EQ(c2->imDescRat, M("0.7")) << "no spread discount on the parent: the children keep theirs";
}

TEST_F(MovEstRateio, TypeNormalisationClearsWhatTheTypeDoesNotCarry) {
    TqzItemMovEst *it = Item("10");
    it->imPago = M("10");
    it->imDescItem = M("1");
    Taxa(it, 10, true);
    // Gives the item an included tax amount, so that the zero expected after type 7 proves it was
    // cleared.
    it->imTaxItens.RecalcTax();
    me.SetPago(M("10"));
    me.SetTotalBruto(M("10"));
    // Type 5 keeps the totals and loses only the payment, on item and header alike; type 7 below
    // loses the totals, discounts and expenses too.
    me.SetTipo(5);
    me.SalvaTipoTran();
    EXPECT_EQ(it->imTipoTran, 5);
    EXPECT_EQ(it->imPago, Currency());
    EXPECT_EQ(it->imTotalSemDesc, M("10"));
    EXPECT_EQ(me.Pago(), Currency());
    EXPECT_EQ(me.TotalBruto(), M("10"));

    me.SetTipo(7);
    me.SetDescRat(M("1"));
    me.SetOutDesp(M("1"));
    me.SalvaTipoTran();
    EXPECT_EQ(it->imTotalSemDesc, Currency());
    EXPECT_EQ(it->imDescItem, Currency());
    EXPECT_EQ(it->imTax_incluido, Currency());
    EXPECT_EQ(me.TotalBruto(), Currency());
    EXPECT_EQ(me.DescRat(), Currency());
    EXPECT_EQ(me.OutDesp(), Currency());
}

TEST_F(MovEstRateio, ApagarProdutoShrinksOrRemovesFirstItems) {
    TqzItemMovEst *a = Item("2.50", 7);
    a->imQuant = 2;
    Item("9", 8);
    TqzItemMovEst *c = Item("2.50", 7);
    c->imQuant = 3;
    // Takes 4 units of product 7 from the front of the list: the first item goes with its 2, and
    // the other falls from 3 to 1. The item of product 8 stays.
    me.ApagarProduto(7, 4);
    ASSERT_EQ(me.Itens().Count(), 2);
    EXPECT_EQ(me.Itens().GetItem(1), c);
    EXPECT_DOUBLE_EQ(c->imQuant, 1);
    EXPECT_EQ(c->imTotalSemDesc, M("2.50"));
    // Only 1 unit is left, so c leaves the list before the call finds the second unit missing. Do
    // not use c past this point.
    EXPECT_THROW(me.ApagarProduto(7, 2), std::runtime_error);
    EXPECT_EQ(me.Itens().Count(), 1) << "what was removed before the failure stays removed";
    EXPECT_THROW(me.ApagarProduto(-1, 1), std::runtime_error);
}

TEST_F(MovEstRateio, QuantOkComparesAgainstTheItemsBeforeTheEdit) {
    EXPECT_FALSE(me.QuantOk(7, 2, 3)) << "no ItensAnt: more than the stock";
    EXPECT_TRUE(me.QuantOk(7, 2, 2));
    TqzItemMovEst *a = Item("1", 7);
    a->imQuant = 5;
    // Keeps the present items as the state before the edit. Both lists hold 5 of product 7, so the
    // checks below measure only what is added: 1 more fits a stock of 1, 2 more do not.
    me.LoadItensAnt();
    ASSERT_NE(me.ItensAnt(), nullptr);
    EXPECT_EQ(me.ItensAnt()->GetItem(0)->MovEst(), nullptr);
    EXPECT_TRUE(me.QuantOk(7, 0, -3)) << "reducing never fails";
    EXPECT_TRUE(me.QuantOk(7, 1, 1));
    EXPECT_FALSE(me.QuantOk(7, 1, 2));
}

TEST_F(MovEstRateio, TotalsChangeAndDebt) {
    TqzItemMovEst *a = Item("100");
    Taxa(a, 10, false);
    // The tax is calculated here on the full 100. The header setters below do not recalculate it,
    // so it stays at 10 despite the discounts.
    a->imTaxItens.RecalcTax();
    me.SetTotalBruto(M("100"));
    me.SetDescItens(M("10"));
    me.SetDescRat(M("5"));
    me.SetFrete(M("3"));
    me.SetOutDesp(M("2"));
    EXPECT_EQ(me.DescTot(), M("15"));
    EXPECT_EQ(me.TotalFinal(), M("100") - M("15") + M("5") + M("10"));
    me.SetTaxIsento(true);
    EXPECT_EQ(me.TotalFinal(), M("90"));
    EXPECT_EQ(me.tax_incluir(), Currency());
    EXPECT_EQ(me.tax_valor_isento(), M("10")) << "still reported";
    me.SetPago(M("50"));
    me.PagEsp().SetCreditoUsado(M("10"));
    // 50 + 10 of credit - 90 = -30: negative change is an open debt, which ValorDebitado() gives
    // as 30.
    EXPECT_EQ(me.ValorTroco(), M("-30"));
    EXPECT_EQ(me.ValorDebitado(), M("30"));
    me.SetPago(M("100"));
    EXPECT_EQ(me.ValorDebitado(), Currency()) << "never negative";
    me.SetPago(M("0"));
    me.SetSessao(1);
    EXPECT_EQ(me.ValorDebitado(), Currency());
    EXPECT_EQ(a->imSessao, 1);

    // The total discount is measured against the gross 100, the spread discount against the 90
    // left after the item discounts.
    EXPECT_NEAR(me.CalcPercDescTot(), 15.0, 1e-12);
    EXPECT_NEAR(me.calcPercDescRat(), 5.0 / 90.0 * 100, 1e-12);
    me.SetDescPorPerc(true);
    me.SetDescPerc(33.333);
    EXPECT_EQ(me.calcDescRat(), M("29.99")) << "90 × 33.333 % = 29.9997, cut";
}

TEST_F(MovEstRateio, FreightDebtIsZeroForTypesThatNeverChargeIt) {
    me.SetFrete(M("10"));
    me.SetPago(M("4"));
    struct Caso {
        int tipo;
        const char *esperado;
    };
    // Freight 10 less payment 4 leaves 6 unless the type charges no freight debt. The order
    // matters after the loop: me keeps type 4 from the last case and so still owes 6.
    for (const Caso c : {Caso{19, "0"}, Caso{24, "0"}, Caso{25, "0"}, Caso{30, "0"}, Caso{31, "0"},
                         Caso{32, "0"}, Caso{20, "6"}, Caso{4, "6"}}) {
        me.SetTipo(c.tipo);
        EXPECT_EQ(me.DebitoFrete(), M(c.esperado)) << c.tipo;
    }
    EXPECT_TRUE(me.SalvarDebFrete(nullptr));
    TqzMovEst anterior;
    anterior.SetFrete(M("10"));
    anterior.SetPago(M("4"));
    EXPECT_FALSE(me.SalvarDebFrete(&anterior));
    anterior.SetCliente(9);
    EXPECT_TRUE(me.SalvarDebFrete(&anterior)) << "the customer changed";
    me.SetPagPend(true);
    EXPECT_EQ(me.DebitoFrete(), Currency());
}

TEST_F(MovEstRateio, SettingHeaderFieldsReachesEveryItem) {
    TqzItemMovEst *a = Item("1");
    me.SetID(42);
    me.SetTipo(0x104);
    me.SetCancelado(true);
    me.SetCaixa(3);
    me.SetFidResgate(true);
    EXPECT_EQ(a->imTran, 42u);
    EXPECT_EQ(a->imTipoTran, 4) << "the low byte of the type";
    EXPECT_TRUE(a->imCancelado);
    EXPECT_EQ(a->imCaixa, 3);
    EXPECT_TRUE(a->imFidResgate);
    me.SetCliente(5);
    TqzItemMovEst *b = me.NewIME();
    EXPECT_EQ(b->imTran, 42u);
    EXPECT_EQ(b->imCliente, 5u);
    EXPECT_EQ(b->imTipoTran, 4);
    // Zero-based, unlike imItem, which starts at 1.
    EXPECT_EQ(b->ItemIndex(), 1);
    EXPECT_EQ(b->Fator(), 0) << "cancelled";
    me.SetCancelado(false);
    EXPECT_EQ(b->Fator(), -1);
}

TEST_F(MovEstRateio, GuidPropertiesReadEmptyForNullAndRefuseBadText) {
    EXPECT_EQ(me.UID(), QString());
    me.CriaUID();
    EXPECT_EQ(me.UID().size(), 38);
    // An empty text clears the GUID, while the malformed text below throws.
    me.SetUID(QString());
    EXPECT_TRUE(me.NativeUID().isEmpty());
    EXPECT_THROW(me.SetUpdID(QStringLiteral("not a guid")), EConvertError);
    me.Setendereco_entrega(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));
    EXPECT_EQ(me.endereco_entrega(), QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
}

TEST_F(MovEstRateio, ExtraLinesBackTheFlags) {
    me.SetObsNF(true);
    EXPECT_TRUE(me.ObsNF());
    me.SetModoCompra(3);
    EXPECT_TRUE(me.EmitirNFeCompra());
    me.SetTipo(5);
    EXPECT_TRUE(me.TipoEmiteNF());
    // Type and purchase mode decide together: type 5 emits in mode 3 but not in mode 1.
    me.SetModoCompra(1);
    EXPECT_TRUE(me.ViaXML()) << "mode 1 reads as from XML";
    EXPECT_FALSE(me.TipoEmiteNF());
    me.SetObsNF(false);
    EXPECT_FALSE(me.Extra().contains(QStringLiteral("obsnf"), Qt::CaseInsensitive));
    me.AddExtraInfo(QStringLiteral("modFrete=9"));
    EXPECT_TRUE(me.Extra().contains(QStringLiteral("modFrete=9")));
    EXPECT_EQ(me.ModoCompra(), 1);
}
