/*
 * Checks payment kinds, split payments and per-kind balances by building small objects in memory
 * and comparing what they report. The kinds tests cover lookup by type and ID, deep copying and
 * the binary stream. The split tests add lines through a helper, then check the totals, the kind
 * summary and the rules of copying and clearing. The balance tests read and write the text form
 * and carry balances from one transaction to the next. One test registers a kind in the
 * program-wide list and has to take it out again.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "objects/qzEspecie.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzSaldoEsp.h"
#include "tests/support/TestHelpers.h"

using qz::test::M;

using qz::Currency;

namespace {

// The line is made by the split and stays in its list, so callers use the pointer without deleting
// it. Amounts are decimal text turned into money by M, and the change is zero unless given.
TqzPagEspecie *Linha(TqzPagEspecies &p, std::uint16_t especie, const char *valor, const char *troco = "0") {
    TqzPagEspecie *l = p.NewItem();
    l->peEspecie = especie;
    l->peValor = M(valor);
    l->peTroco = M(troco);
    return l;
}

} // namespace

TEST(Especies, CashKindAlwaysGivesChangeAndListFindsKindsByType) {
    TqzEspecies lista;
    EXPECT_EQ(lista.IDDinheiro(), 0);
    EXPECT_EQ(lista.IDEspecieVq(), 0) << "no payment-link kind";
    EXPECT_TRUE(lista.TipoPagNFE_Ok()) << "an empty list";

    TqzEspecie *cartao = lista.NewItem();
    cartao->SetID(3);
    cartao->SetTipo(1);
    cartao->SetImg(5);
    cartao->SetTipoPagNFE(3);
    TqzEspecie *dinheiro = lista.NewItem();
    dinheiro->SetID(7);
    dinheiro->SetTipo(tpEspDinheiro);
    // The stored flag is set to false on purpose: the kind's type has to win over it.
    dinheiro->SetPermiteTroco(false);
    TqzEspecie *link = lista.NewItem();
    // 260 is 0x104, so an ID squeezed into one byte would come back as 4.
    link->SetID(260);
    link->SetTipo(tpEspLinkPagto);
    link->SetPermiteCred(true);

    EXPECT_TRUE(dinheiro->PermiteTroco()) << "cash gives change whatever the stored flag";
    EXPECT_FALSE(cartao->PermiteTroco());
    EXPECT_EQ(lista.IDDinheiro(), 7);
    EXPECT_EQ(lista.IDEspecieVq(), 260) << "an ID above 255 is not cut to a byte";
    EXPECT_EQ(lista.ImgIndex(3), 5);
    EXPECT_EQ(lista.ImgIndex(99), -1);
    EXPECT_EQ(lista.GetPorID(99), nullptr);
    // Only the card was given a fiscal payment type, and one kind out of three having it is not
    // enough.
    EXPECT_FALSE(lista.TipoPagNFE_Ok());
    EXPECT_TRUE(lista.AlgumPermiteCred());

    TqzEspecies copia;
    // This kind must vanish on Assign; if Assign appended, the count below would be 4 instead of
    // 3.
    copia.NewItem()->SetID(1);
    copia.Assign(lista);
    ASSERT_EQ(copia.Count(), 3);
    // The copy owns kinds of its own, so changing or freeing one list leaves the other intact.
    EXPECT_NE(copia.GetEspecie(0), cartao);
    EXPECT_EQ(copia.GetEspecie(2)->ID(), 260);
    EXPECT_TRUE(copia.GetEspecie(2)->PermiteCred());
}

TEST(Especies, DestroyingTheListDetachesHandlersBeforeFreeingKinds) {
    int chamadas = 0;
    {
        TqzEspecies lista;
        // The handler counts through a reference, so the counter is declared outside the block and
        // outlives the list. Freeing a kind that still had its handler attached could raise the
        // count during destruction.
        lista.NewItem()->SetProcNotificar([&](TqzClasse &, TTipoNotificacao) { ++chamadas; });
    }
    EXPECT_EQ(chamadas, 0);
}

TEST(Especies, StreamOfAKindRoundTrips) {
    TqzEspecie e;
    // 65000 needs all sixteen bits unsigned; read back as a signed 16-bit number it would turn
    // negative.
    e.SetID(65000);
    e.SetTipo(2);
    e.SetNome(QStringLiteral("Cartão"));
    e.SetDiasRec(30);
    e.SetTaxaDesc(M("2.5"));
    e.SetPermiteInativar(true);
    const QByteArray bytes = Grava(e);
    TqzEspecie lido;
    qz::MemoryStream s(bytes);
    ASSERT_TRUE(lido.LeStream(s));
    EXPECT_EQ(lido.ID(), 65000);
    EXPECT_EQ(lido.Nome(), QStringLiteral("Cartão"));
    EXPECT_EQ(lido.TaxaDesc(), M("2.5"));
    EXPECT_EQ(lido.DiasRec(), 30);
    EXPECT_TRUE(lido.PermiteInativar());
    EXPECT_EQ(lido.GetChave(), qz::Variant(65000));
}

TEST(PagEspecies, KindOfTheSplitIsNullSingleOrMixed) {
    struct Caso {
        std::vector<std::uint16_t> especies;
        qz::Variant esperado;
    };
    // Lines of one kind give that kind, different kinds give 65535 as the mark of a mixed split,
    // and no lines give null. A reader of the result must treat 65535 as that mark and not look it
    // up as a kind.
    const Caso casos[] = {
        {{2, 2, 2}, qz::Variant(2)}, {{2, 5}, qz::Variant(65535)}, {{}, qz::Variant::null()}};
    for (const Caso &c : casos) {
        TqzPagEspecies p;
        for (auto e : c.especies)
            Linha(p, e, "1");
        EXPECT_EQ(p.IDEspecie(), c.esperado) << c.especies.size();
        // Nullness is checked apart from equality, so the empty case does not rest on how Variant
        // compares a null with a number.
        EXPECT_EQ(p.IDEspecie().isNull(), c.esperado.isNull());
    }
}

TEST(PagEspecies, IdsPagtoListsDebtCreditThenEveryLine) {
    TqzPagEspecies p;
    EXPECT_EQ(p.ids_pagto(), QString());
    p.SetDebito(M("5"));
    Linha(p, 1, "10");
    Linha(p, 3, "10");
    EXPECT_EQ(p.ids_pagto(), QStringLiteral("d,1,3"));
    EXPECT_EQ(p.IDEspecie(), qz::Variant(65535));
    p.SetCreditoUsado(M("1"));
    // A kind used twice is listed twice, and the credit letter lands between the debt and the
    // lines although it was set after them.
    Linha(p, 1, "1");
    EXPECT_EQ(p.ids_pagto(), QStringLiteral("d,c,1,3,1"));
}

TEST(PagEspecies, ListEspSumsNetAmountPerKindInOrderOfFirstUse) {
    TqzPagEspecies p;
    Linha(p, 1, "50");
    Linha(p, 4, "30");
    Linha(p, 1, "20", "5");
    // Pago adds the gross amounts, 50 + 30 + 20, without taking off the change of 5. The list
    // below is net: kind 1 gets 50 + (20 - 5) = 65.
    EXPECT_EQ(p.Pago(), M("100"));
    const auto l = p.getListEsp();
    ASSERT_EQ(l->Count(), 2);
    EXPECT_EQ(l->Itens(0)->ID, 1);
    EXPECT_EQ(l->Itens(0)->Valor, M("65"));
    EXPECT_EQ(l->Itens(1)->ID, 4);
    EXPECT_EQ(l->Itens(1)->Valor, M("30"));
}

TEST(PagEspecies, AssignCopiesThroughTextButKeepsDiscountAndCredit) {
    TqzPagEspecies a;
    a.SetCreditoAnt(M("1"));
    a.SetCredito(M("2"));
    a.SetCreditoUsado(M("3"));
    a.SetDebitoAnt(M("4"));
    a.SetDebito(M("5"));
    a.SetDebitoPago(M("6"));
    a.SetProdutos(M("7"));
    a.SetTaxIncluir(M("8"));
    a.SetObs(QStringLiteral("nota"));
    a.SetDesconto(M("9"));
    a.SetCreditar(true);
    TqzPagEspecie *l = Linha(a, 2, "12.34", "0.34");
    l->peID = 77;
    l->peDoc = QStringLiteral("doc");

    TqzPagEspecies b;
    b.SetDesconto(M("1.5"));
    b.SetCreditar(true);
    // A line already in the target has to go, so the copy ends with one line and not two.
    Linha(b, 9, "1");
    b.Assign(a);
    EXPECT_EQ(b.Desconto(), M("1.5")) << "Clear keeps Desconto and Assign does not copy it";
    EXPECT_FALSE(b.Creditar()) << "cleared and not copied";
    ASSERT_EQ(b.Count(), 1);
    // The line keeps the identity of its source instead of getting a fresh UID.
    EXPECT_EQ(b.GetItem(0)->peUID, l->peUID);
    // Net is the value less the change: 12.34 - 0.34 = 12.
    EXPECT_EQ(b.GetItem(0)->Liquido(), M("12"));
    EXPECT_EQ(b.CreditoAnt(), M("1"));
    EXPECT_EQ(b.DebitoPago(), M("6"));
    EXPECT_EQ(b.Produtos(), M("7"));
    EXPECT_EQ(b.TaxIncluir(), M("8"));
    // The two splits still differ in discount, 1.5 against 9, and in the credit flag, so Igual
    // does not take those two into account. The note, changed below, does count.
    EXPECT_TRUE(b.Igual(a));
    EXPECT_EQ(b.PorID(77), b.GetItem(0));
    EXPECT_EQ(b.PorID(-1), nullptr);
    b.SetObs(QStringLiteral("outra"));
    EXPECT_FALSE(b.Igual(a));

    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.Produtos(), Currency());
    EXPECT_EQ(b.Desconto(), M("1.5"));
}

TEST(PagEspecies, LineNameComesFromTheProgramWideKinds) {
    // This list is shared by the whole program, so the kind is removed at the end; left behind, it
    // would be seen by later tests in the same run. The checks between do not stop the test on
    // failure, so the removal is still reached.
    TqzEspecie *e = gEspecies().NewItem();
    e->SetID(4321);
    e->SetNome(QStringLiteral("Pix"));
    TqzPagEspecie l;
    l.peEspecie = 4321;
    EXPECT_EQ(l.Nome(), QStringLiteral("Pix"));
    // A line gets its UID on construction, without belonging to a split.
    EXPECT_FALSE(l.peUID.isEmpty());
    l.peEspecie = 4322;
    EXPECT_EQ(l.Nome(), QString());
    gEspecies().Remove(e);
}

TEST(SaldoEsp, TextGivesKindBalanceAndMovement) {
    TSaldoEsp s;
    s.SetAsString(QStringLiteral("7={saldoant: 1.00000000000000E+0001},{valor: 2.50000000000000E+0000}"));
    EXPECT_EQ(s.ID, 7);
    EXPECT_EQ(s.SaldoAnt, M("10"));
    EXPECT_EQ(s.Valor, M("2.5"));
    // The argument tells whether the transaction is cancelled: 10 + 2.5 = 12.5 when it stands, and
    // the previous 10 alone when it does not.
    EXPECT_EQ(s.Saldo(false), M("12.5"));
    EXPECT_EQ(s.Saldo(true), M("10"));
    EXPECT_EQ(s.AsString(),
              QStringLiteral("7={saldoant: 1.00000000000000E+0001},{valor: 2.50000000000000E+0000}"));

    s.SetAsString(QStringLiteral("x = {valor:abc}"));
    EXPECT_EQ(s.ID, 0);
    EXPECT_EQ(s.SaldoAnt, Currency()) << "missing amount";
    EXPECT_EQ(s.Valor, Currency()) << "unreadable amount";

    // Blanks around the ID are ignored. Money is held in ten-thousandths, so -0.0001 is the
    // smallest negative step, raw -1.
    s.SetAsString(QStringLiteral(" 12 ={saldoant:-0.0001}"));
    EXPECT_EQ(s.ID, 12);
    EXPECT_EQ(s.SaldoAnt, Currency::fromRaw(-1));
}

TEST(SaldoEsp, ListChainsBalancesFromThePreviousTransaction) {
    TListEsp anterior;
    anterior.setSaldoAnt(1, M("100"));
    anterior.setValor(1, M("20"));
    anterior.setValor(3, M("5"));
    // Kind 1 ends at 100 + 20 = 120 and kind 3 at 0 + 5 = 5, together 125; the movements alone
    // make 25.
    EXPECT_EQ(anterior.SaldoTotal(), M("125"));
    EXPECT_EQ(anterior.ValorTotal(), M("25"));

    TListEsp atual;
    atual.setValor(3, M("1"));
    // The closing balances of the earlier list become the opening ones here. Kind 3 keeps its own
    // movement, 5 + 1 = 6, and kind 1, not used here, is added after it with 120.
    atual.LoadSaldoAnt(anterior);
    ASSERT_EQ(atual.Count(), 2);
    EXPECT_EQ(atual.Saldo(1), M("120"));
    EXPECT_EQ(atual.Saldo(3), M("6"));
    // Asking for a kind that is not in the list adds nothing: the text further down still has two
    // lines.
    EXPECT_EQ(atual.Valor(9), Currency());
    EXPECT_EQ(atual.SaldoPorID(9, false), nullptr);

    anterior.Cancelado = true;
    TListEsp depoisCancelada;
    depoisCancelada.LoadSaldoAnt(anterior);
    EXPECT_EQ(depoisCancelada.Saldo(1), M("100")) << "a cancelled transaction's movement is not carried";

    const QString texto = atual.AsString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral("}\r\n")));
    // Each entry ends with a line break, the last one included, so two entries give two breaks.
    EXPECT_EQ(texto.count(QStringLiteral("\r\n")), 2);
    TListEsp lido;
    lido.SetAsString(texto);
    ASSERT_EQ(lido.Count(), 2);
    // Order survives the text form: kind 3 was entered first and kind 1 came in with the carried
    // balances.
    EXPECT_EQ(lido.Itens(0)->ID, 3);
    EXPECT_EQ(lido.Itens(0)->SaldoAnt, M("5"));
    EXPECT_EQ(lido.Itens(0)->Valor, M("1"));
    EXPECT_EQ(lido.Itens(1)->SaldoAnt, M("120"));

    TListEsp copia;
    copia.Assign(lido);
    // The second Assign is deliberate: 2 + 2 entries. A caller that wants a replacement has to
    // start from an empty list.
    copia.Assign(lido);
    EXPECT_EQ(copia.Count(), 4) << "Assign appends";
}
