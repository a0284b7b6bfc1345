/*
 * Checks the list of transaction types (screen names, look-up by code, streaming, copying and
 * destruction) and the process-wide object. Most tests fill a list through the Tipo helper. The
 * last one works on shared state, so it puts the event flag back.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "objects/qzProcesso.h"
#include "objects/qzTipoTran.h"

namespace {

TqzTipoTran *Tipo(TqzListaTipoTran &l, std::uint8_t codigo, const char *nome, bool movEst) {
    TqzTipoTran *t = l.NewItem();
    t->Tipo = codigo;
    t->Nome = QString::fromUtf8(nome);
    t->MovEst = movEst;
    return t;
}

} // namespace

TEST(TipoTranLista, NamesFlagsAndLookUpByCode) {
    TqzListaTipoTran l;
    Tipo(l, 4, "Venda", true);
    Tipo(l, 6, "Ajuste +", true);
    Tipo(l, 7, "Ajuste -", true);
    Tipo(l, 9, "Suprimento", false);
    EXPECT_EQ(l.GetPorTipo(4)->NomeTela(), QStringLiteral("Venda"));
    // Codes 6 and 7 show a fixed text instead of the stored name, unlike code 4.
    EXPECT_EQ(l.GetPorTipo(6)->NomeTela(), QStringLiteral("Ajuste de Estoque (Entrada)"));
    EXPECT_EQ(l.GetPorTipo(7)->NomeTela(), QStringLiteral("Ajuste de Estoque (Saída)"));
    EXPECT_EQ(l.GetPorTipo(200), nullptr);
    EXPECT_TRUE(l.MovEst(4));
    EXPECT_FALSE(l.MovEst(9));
    EXPECT_FALSE(l.MovEst(200)) << "a code not in the list";
    EXPECT_EQ(l.GetTipoTran(3)->Chave(), qz::Variant(9));
}

TEST(TipoTranLista, StreamsItsFourteenPropertiesAndAssignCopies) {
    TqzListaTipoTran l;
    TqzTipoTran *t = Tipo(l, 20, "Transferência", true);
    t->User = true;
    t->Estoque = true;
    t->Caixa = true;
    t->Entrada = true;
    t->Emite_nfe = true;
    t->Atualiza_Custo = true;
    t->Visivel = true;
    t->Pagto = true;
    t->Sel_Endereco = true;
    t->TipoCad = 2;
    t->PrecoCusto_nfe = true;
    // Three properties set by Tipo and eleven set above make fourteen. A new property fails here
    // until it is added and given a value in this test.
    ASSERT_EQ(TqzTipoTran::TabelaPropriedades().Count(), 14);

    qz::MemoryStream s;
    l.SalvaStream(s);
    TqzListaTipoTran lida;
    // Writing leaves the position at the end, so the stream is rewound before it is read.
    s.setPosition(0);
    lida.LeStream(s);
    ASSERT_EQ(lida.Count(), 1);
    EXPECT_EQ(Grava(*lida.GetTipoTran(0)), Grava(*t));
    EXPECT_EQ(lida.GetTipoTran(0)->Nome, QStringLiteral("Transferência"));
    EXPECT_EQ(lida.GetTipoTran(0)->TipoCad, 2);

    TqzListaTipoTran copia;
    // Assign must replace this item, so the count is 1 afterwards and not 2.
    Tipo(copia, 1, "some", false);
    copia.Assign(l);
    ASSERT_EQ(copia.Count(), 1);
    EXPECT_NE(copia.GetTipoTran(0), t);
    EXPECT_EQ(Grava(*copia.GetTipoTran(0)), Grava(*t));
}

TEST(TipoTranLista, DestroyingTheListDetachesTheHandlersFirst) {
    // Declared outside the block because the handlers hold a reference to it while the list is
    // being destroyed.
    int avisos = 0;
    {
        TqzListaTipoTran l;
        for (std::uint8_t c : {1, 2})
            Tipo(l, c, "x", false)->SetProcNotificar([&](TqzClasse &, TTipoNotificacao) { ++avisos; });
    }
    EXPECT_EQ(avisos, 0);
}

TEST(Processo, OneInstanceAndOneFlagForTheWholeProcess) {
    TqzProcesso &p = TqzProcesso::Get();
    EXPECT_EQ(&p, &TqzProcesso::Get());
    EXPECT_FALSE(TqzProcesso::ProcessarEvento());
    p.TipoTran = 5;
    p.Cliente = 12;
    p.DFe = true;
    TqzProcesso::SetProcessarEvento(true);
    EXPECT_TRUE(TqzProcesso::Get().ProcessarEvento());
    EXPECT_EQ(TqzProcesso::Get().TipoTran, 5);
    // Put back because the flag outlives the test, which itself expects it to be off at the start.
    // TipoTran, Cliente and DFe keep their values.
    TqzProcesso::SetProcessarEvento(false);
}
