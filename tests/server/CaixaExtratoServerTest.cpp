// The cash statement of a session the real store server posted: split-paid and on-account sales, a deposit
// and a withdrawal, change credited to the account, closed with a counted balance; the statement's final
// balance against the closing's and the drawer's cash.
#include <map>

#include <gtest/gtest.h>

#include "PostingFixture.h"
#include "engine/qzDMCaixa.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzLancExtra.h"
#include "objects/qzMovEst.h"

using namespace qz;

namespace {

class CaixaExtratoServidor : public qz::test::PostingServer {
protected:
    // Item → amount of the statement's summary, once per item (the two item-17 lines summed).
    std::map<int, Currency> resumo(TdmCaixa &cx) {
        std::map<int, Currency> r;
        for (cx.mtTot.first(); !cx.mtTot.eof(); cx.mtTot.next()) {
            const int item = cx.mtTot.field(QStringLiteral("Item")).asInt();
            if (item != 99) r[item] += cx.mtTot.field(QStringLiteral("Total")).asCurrency();
        }
        return r;
    }
};

TEST_P(CaixaExtratoServidor, TheStatementOfAPostedSessionAgreesWithItsClosing) {
    configura([](TqzConfig &c) { c.LimitePadraoDebito = 500; });
    TqzMovEst w1;
    pedidoW1(w1);
    admin->cliente.SalvaMovEst(w1);
    TqzMovEst w4;
    pedidoW4(w4);
    admin->cliente.SalvaMovEst(w4);
    TqzLancExtra sangria;
    sangria.Tipo = 10;
    sangria.Total = din("15.35");
    admin->cliente.SalvaLancExtra(sangria);
    admin->cliente.FecharCaixa(caixa, din("100.01"));

    TdmCaixa cx(*dm);
    const Currency saldoFinal = cx.Processa(caixa, nullptr);
    // W1 36.00 after its discount plus W4 110.00; received 36.00 + 40.00; 50.00 in, 15.35 out.
    const std::map<int, Currency> esperado = {{1, din("146")},     {4, din("70")},      {6, din("4")},
                                              {8, din("76")},      {12, din("76")},     {13, Currency()},
                                              {14, din("76")},     {16, din("50")},     {17, din("15.35")},
                                              {18, din("110.65")}, {19, din("100.01")}, {20, din("-10.64")}};
    EXPECT_EQ(resumo(cx), esperado);
    EXPECT_EQ(saldoFinal, din("110.65"));
    // The closing's expected balance is the counted one less the break: both rules give the same here.
    EXPECT_EQ(moeda(QStringLiteral("SELECT SaldoF - Quebra FROM Caixa WHERE ID = :id"),
                    {{"id", Variant(std::int64_t(caixa))}}),
              saldoFinal);

    // Cash: 20.00 less 4.00 change, 40.00, the deposit and the withdrawal; the card 20.00.
    ASSERT_TRUE(cx.mtPagEsp.findKey({Variant(1)}));
    EXPECT_EQ(cx.mtPagEsp.field(QStringLiteral("Total")).asCurrency(), din("90.65"));
    EXPECT_EQ(cx.mtPagEsp.field(QStringLiteral("Troco")).asCurrency(), din("4"));
    ASSERT_TRUE(cx.mtPagEsp.findKey({Variant(3)}));
    EXPECT_EQ(cx.mtPagEsp.field(QStringLiteral("Total")).asCurrency(), din("20"));
    ASSERT_TRUE(cx.mtPagEsp.findKey({Variant(65535)}));
    EXPECT_EQ(cx.mtPagEsp.field(QStringLiteral("Total")).asCurrency(), din("110.65"));
    EXPECT_EQ(cx.getDinheiroCaixa(caixa, nullptr), din("90.65"));

    // Stock moves: 8 Canetas sold in all, 2 Cadernos.
    ASSERT_TRUE(cx.mtEst.findKey({Variant(p10)}));
    EXPECT_DOUBLE_EQ(cx.mtEst.field(QStringLiteral("Vendas")).asDouble(), 8);
    EXPECT_DOUBLE_EQ(cx.mtEst.field(QStringLiteral("SaldoInicial")).asDouble(), 20);
    EXPECT_DOUBLE_EQ(cx.mtEst.field(QStringLiteral("SaldoFinal")).asDouble(), 12);
    ASSERT_TRUE(cx.mtEst.findKey({Variant(p11)}));
    EXPECT_DOUBLE_EQ(cx.mtEst.field(QStringLiteral("Vendas")).asDouble(), 2);
}

TEST_P(CaixaExtratoServidor, ChangeCreditedToTheAccountIsCountedOnceByTheStatementAndByTheClosing) {
    // 10.00 paid with 15.37 in cash, the 5.37 left on the customer's account instead of given back.
    TqzMovEst v;
    venda(v, "10", "15.37");
    item(v, p12, 2, "5");
    linhaPag(v.PagEsp(), 1, 0, din("15.37"));
    v.PagEsp().SetCredito(din("5.37"));
    admin->cliente.SalvaMovEst(v);
    admin->cliente.FecharCaixa(caixa, din("65.37"));

    TdmCaixa cx(*dm);
    const Currency saldoFinal = cx.Processa(caixa, nullptr);
    // Sold 10.00, 5.37 credited: 15.37 received, all of it in the drawer with the 50.00 deposit.
    const std::map<int, Currency> esperado = {
        {1, din("10")},     {8, din("10")},  {11, din("5.37")},  {12, din("15.37")}, {13, Currency()},
        {14, din("15.37")}, {16, din("50")}, {18, din("65.37")}, {19, din("65.37")}, {20, Currency()}};
    EXPECT_EQ(resumo(cx), esperado);
    EXPECT_EQ(moeda(QStringLiteral("SELECT SaldoF - Quebra FROM Caixa WHERE ID = :id"),
                    {{"id", Variant(std::int64_t(caixa))}}),
              saldoFinal);
    EXPECT_EQ(cx.getDinheiroCaixa(caixa, nullptr), saldoFinal);
}

} // namespace

QZ_DB_BACKENDS(CaixaExtratoServidor);
