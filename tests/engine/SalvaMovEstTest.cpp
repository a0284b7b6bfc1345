// Posting a transaction: a split-paid sale with its rows and balances, a second sale on the same session, a
// sale partly on credit, a pending order later paid, returns kept as credit, paid back or settling a debt, a
// purchase from the supplier's XML, the fiscal status of the other types, the current account, the refusals
// and the requests no screen builds that leave every table as it was, a repeated send of a stored sale, a
// failure half-way that rolls everything back, a cost adjustment that gives the products their costs, new
// items joining the stock chain before or after later rows, and the commissions of a sale of many products.
#include <functional>
#include <limits>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PostagemTeste.h"
#include "base/qzDebugLog.h"
#include "engine/NotifTran.h"
#include "objects/FormatSettings.h"
#include "objects/TipoTran.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzTransfLojas.h"
#include "tests/support/CasasDecimais.h"

using namespace qz;
using qz::test::Campos;
using qz::test::LojaTeste;

using qz::test::NotasHost;

// Adds the building of returns to the posting fixture. In the requests below, SetOperacao(1)
// stores something new and SetOperacao(2) changes what is stored, while each item's _Operacao
// tells whether it is changed, removed or left alone.
class SalvaMovEstDM : public qz::test::PostagemTeste {
protected:
    // A new return to Ana by func, of the sale uidRef when there is one.
    void devolucao(TqzMovEst &dev, const char *func, const QString &uidRef = {}) {
        // Type 18 is a return. OpDevValor is not set here, since the tests differ in whether the
        // money is kept as credit or paid back, and the reference is left out when the return has
        // no sale behind it.
        dev.SetOperacao(1);
        dev.SetTipo(18);
        dev.SetCliente(std::int32_t(ana));
        dev.SetFunc(QString::fromLatin1(func));
        if (!uidRef.isEmpty()) dev.SetUID_Ref(uidRef);
    }
    // The item of a return: what comes back of the sale's item idRef, with the net value it is worth.
    static TqzItemMovEst &itemDevolvido(TqzMovEst &dev, std::int64_t prod, double quant, const char *unit,
                                        Currency liquido, std::int64_t idRef) {
        TqzItemMovEst &d = item(dev, prod, quant, unit);
        // The net value replaces the one worked out from quantity and price, because what comes
        // back is worth what was paid after the discount. One notebook at 15.00 sold with 10 % off
        // is worth 13.50.
        d.imTotalSemDesc = liquido;
        // The reference is the MovEst ID of the sold item, not the product. Commission, cost and
        // debt are looked up through it.
        d.imID_Ref = std::uint32_t(idRef);
        return d;
    }
};

// The worked example that several later tests build on: 4 × 2.50 and 2 × 15.00 make 40.00, less
// 4.00 of discount, paid with 20.00 in cash and 20.00 in kind 3. A second sale then shows how
// stock and cash balances are carried on.
TEST_P(SalvaMovEstDM, ASplitPaidSaleStoresItsRowsAndBalances) {
    NotasHost host;
    TqzMovEst me;
    const std::int64_t s1 = w1(me);
    ASSERT_GT(s1, 0);
    // One post gives one announcement, however many rows it writes, and it carries the UID that
    // the request holds after the save.
    ASSERT_EQ(host.notas().size(), 1u);
    EXPECT_EQ(host.notas()[0].Tipo, ntTranSalva);
    EXPECT_EQ(host.notas()[0].UID, me.NativeUID());
    EXPECT_FALSE(db->inTransaction());
    EXPECT_FALSE(me.UpdID().isEmpty());
    // The same identifier may be written in upper or lower case by the database and by the
    // request, so both are lowered before they are compared.
    EXPECT_EQ(tranCol(s1, "UpdID").toLower(), me.UpdID().toLower());

    EXPECT_EQ(tranCol(s1, "Caixa"), QString::number(caixa));
    EXPECT_EQ(tranCol(s1, "CaixaPag"), QString::number(caixa));
    EXPECT_EQ(tranCol(s1, "Tipo"), QStringLiteral("4"));
    EXPECT_EQ(tranDin(s1, "Total"), din("40"));
    EXPECT_EQ(tranDin(s1, "Desconto"), din("4"));
    EXPECT_EQ(tranDin(s1, "DescRat"), din("4"));
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT DescPerc FROM Tran WHERE ID = :id"), {{"id", Variant(s1)}}),
                     10);
    // Pago is what was handed over, 20.00 + 20.00, before the change of 4.00 is given back; the
    // amount due is 36.00.
    EXPECT_EQ(tranDin(s1, "Pago"), din("40"));
    // The sum of two kinds of commission. The first item earns 5 % of its net 9.00, which is 0.45.
    // The second earns 10 % of its profit, 27.00 less 2 × 6.00 of cost, which is 1.50.
    EXPECT_EQ(tranDin(s1, "Comissao"), din("1.95"));
    EXPECT_EQ(tranCol(s1, "PagEsp"), QStringLiteral("65535"));
    EXPECT_EQ(tranCol(s1, "ids_pagto"), QStringLiteral("1,3"));
    EXPECT_EQ(tranCol(s1, "Vendedor"), QStringLiteral("maria"));
    EXPECT_EQ(tranCol(s1, "NomeCliente"), QStringLiteral("Ana"));
    EXPECT_EQ(tranCol(s1, "StatusNFE"), QStringLiteral("0"));
    // Each entry holds the balance before this transaction and the amount it moves. Cash moves by
    // 16.00, the 20.00 tendered less 4.00 of change, and kind 3 starts from zero.
    EXPECT_EQ(pagEspValor(s1),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 1.60000000000000E+0001}\r\n"
                             "3={saldoant: 0.00000000000000E+0000},{valor: 2.00000000000000E+0001}\r\n"));

    TqzItemMovEst &i1 = *me.Itens().GetItem(0);
    TqzItemMovEst &i2 = *me.Itens().GetItem(1);
    // The save also writes its results back into the request's items. The stock before the sale is
    // 20 and 5, and the stored rows must carry the same figures.
    EXPECT_DOUBLE_EQ(i1.imEstoqueAnt, 20);
    EXPECT_DOUBLE_EQ(i2.imEstoqueAnt, 5);
    ASSERT_GT(i1.imID, 0);
    ASSERT_GT(i1.imITran, 0);
    EXPECT_DOUBLE_EQ(movEst(i1.imID, "EstoqueAnt"), 20);
    EXPECT_DOUBLE_EQ(movEst(i1.imID, "ITran"), i1.imITran);
    EXPECT_EQ(movDin(i1.imID, "Pago"), din("9"));
    // The discount is spread in proportion to the items' totals: 4.00 over 40.00 is 10 %, so 1.00
    // falls on the first item and 3.00 on the second.
    EXPECT_EQ(movDin(i1.imID, "DescRat"), din("1"));
    EXPECT_EQ(movDin(i1.imID, "Comissao"), din("0.45"));
    EXPECT_EQ(movDin(i2.imID, "Pago"), din("27"));
    EXPECT_EQ(movDin(i2.imID, "Comissao"), din("1.5"));
    EXPECT_EQ(movDin(i2.imID, "CustoU"), din("6"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Caixa FROM MovEst WHERE ID = :id"), {{"id", Variant(i1.imID)}}),
              QString::number(caixa));

    // One point is given for each full 10.00 of an item, counted item by item: 9.00 gives none and
    // 27.00 gives 2. Counting on the sale's 36.00 would give 3.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT FidPontos FROM ITran WHERE ID = :id"), {{"id", Variant(i1.imITran)}})
            .toDouble(),
        0);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT FidPontos FROM ITran WHERE ID = :id"), {{"id", Variant(i2.imITran)}})
            .toDouble(),
        2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITran WHERE Tran = :t AND TipoItem = 1"),
                    {{"t", Variant(s1)}}),
              QStringLiteral("2"));

    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Tran = :t"), {{"t", Variant(s1)}}),
              QStringLiteral("2"));
    // Kind 3 charges 2.5 %, so of 20.00 the shop will receive 19.50. The row is found by the
    // sale's UID, as Recebiveis does not refer to the numeric ID.
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorReceber FROM Recebiveis WHERE Tran = :u AND EspecieID = 3"),
                    {{"u", Variant(uidTran(s1).toString())}}),
              din("19.5"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorReceber FROM Recebiveis WHERE Tran = :u AND EspecieID = 1"),
                    {{"u", Variant(uidTran(s1).toString())}}),
              din("16"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));

    // The rest of the worked example's columns, row by row.
    const DateTime t =
        DateTime(real(QStringLiteral("SELECT IncluidoEm FROM Tran WHERE ID = :id"), {{"id", Variant(s1)}}));
    // DateTime counts in days, so 1.0 / 24 allows an hour between the save and this check. The
    // stored time is then used as the one reference for the other rows.
    EXPECT_NEAR(t.value(), DateTime::now().value(), 1.0 / 24);
    confere("Tran", "ID", s1,
            {{"DataHora", t},
             {"DescItens", Currency()},
             {"Credito", Currency()},
             {"CreditoUsado", Currency()},
             {"DataNF", DateTime::today()},
             {"Cliente", ana},
             {"Func", "maria"}});
    EXPECT_NE(valor(QStringLiteral("SELECT UltVisita FROM Cliente WHERE ID = :id"), {{"id", Variant(ana)}}),
              QStringLiteral("<null>"));
    // Values shared by both item rows are written once and checked for each, so a column filled
    // only for the first item would be noticed.
    const Esperado linhaItem = {{"TipoTran", 4},  {"Entrada", false}, {"Cancelado", false}, {"Caixa", caixa},
                                {"Cliente", ana}, {"DataHora", t},    {"Tran", s1}};
    confere("MovEst", "ID", i1.imID, linhaItem);
    confere("MovEst", "ID", i2.imID, linhaItem);
    confere("MovEst", "ID", i1.imID,
            {{"Produto", p10},
             {"Quant", 4.0},
             {"Unitario", din("2.5")},
             {"Total", din("10")},
             {"Desconto", din("1")},
             {"Item", 1},
             {"CustoU", din("1")},
             {"ComissaoPerc", 5.0},
             {"ComissaoLucro", false}});
    confere("MovEst", "ID", i2.imID,
            {{"Produto", p11},
             {"Quant", 2.0},
             {"Total", din("30")},
             {"DescRat", din("3")},
             {"Desconto", din("3")},
             {"Item", 2},
             {"EstoqueAnt", 5.0},
             {"ComissaoPerc", 10.0},
             {"ComissaoLucro", true}});
    const Esperado linhaITran = {{"TipoTran", 4},     {"TipoItem", 1},  {"Caixa", caixa},
                                 {"CaixaPag", caixa}, {"Cliente", ana}, {"DataHora", t},
                                 {"PagPend", false},  {"Tran", s1},     {"FidFator", 1}};
    confere("ITran", "ID", i1.imITran, linhaITran);
    confere("ITran", "ID", i2.imITran, linhaITran);
    confere("ITran", "ID", i1.imITran,
            {{"ItemID", i1.imID},
             {"ItemPos", 1},
             {"Total", din("10")},
             {"DescRat", din("1")},
             {"Pago", din("9")},
             {"FidMov", false}});
    // FidMov is true for this item and false for the first: it marks the lines that really move
    // points, and 9.00 earned none.
    confere("ITran", "ID", i2.imITran,
            {{"ItemID", i2.imID},
             {"ItemPos", 2},
             {"Total", din("30")},
             {"DescRat", din("3")},
             {"Pago", din("27")},
             {"FidMov", true}});
    // The save gives each payment line its ID and UID. The ID finds its PagEspecies row, the UID
    // its Recebiveis row.
    const TqzPagEspecie &la = *me.PagEsp().GetItem(0);
    const TqzPagEspecie &lb = *me.PagEsp().GetItem(1);
    const Esperado linhaPagto = {{"Tran", s1},    {"Caixa", caixa},     {"DataHora", t},
                                 {"TipoTran", 4}, {"Devolucao", false}, {"Cancelado", false}};
    confere("PagEspecies", "ID", std::int64_t(la.peID), linhaPagto);
    confere("PagEspecies", "ID", std::int64_t(lb.peID), linhaPagto);
    confere("PagEspecies", "ID", std::int64_t(la.peID),
            {{"Especie", 1},
             {"Tipo", 0},
             {"Valor", din("20")},
             {"Troco", din("4")},
             {"UID", la.peUID.toString()}});
    // The change is taken from the cash line alone; the other kind keeps its full 20.00 and a
    // change of zero.
    confere("PagEspecies", "ID", std::int64_t(lb.peID),
            {{"Especie", 3},
             {"Tipo", 1},
             {"Valor", din("20")},
             {"Troco", Currency()},
             {"UID", lb.peUID.toString()}});
    // Recebiveis refers to the sale and to the session by their UIDs, unlike PagEspecies, which
    // uses the numeric IDs.
    const Esperado receb = {
        {"Tran", me.UID()}, {"Caixa", uidCaixa.toString()}, {"DataTran", t}, {"Cancelado", false}};
    confere("Recebiveis", "PagEspecie", la.peUID.toString(), receb);
    confere("Recebiveis", "PagEspecie", lb.peUID.toString(), receb);
    // The cash kind keeps what was tendered less the change.
    confere("Recebiveis", "PagEspecie", la.peUID.toString(),
            {{"ValorLiquido", din("16")}, {"Taxa", 0.0}, {"DataPrevisao", t}, {"DinCheq", true}});
    // ValorLiquido is still the 20.00 before the fee, while the fee shows in ValorReceber. The
    // money is expected 30 days after the sale; for cash the date is the sale's own.
    confere(
        "Recebiveis", "PagEspecie", lb.peUID.toString(),
        {{"ValorLiquido", din("20")}, {"Taxa", 2.5}, {"DataPrevisao", t.addDays(30)}, {"DinCheq", false}});

    // A paid sale takes its quantity off the stock at once and leaves nothing pending: 20 - 4 is
    // 16 and 5 - 2 is 3.
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    EXPECT_DOUBLE_EQ(estoque(p10, "EstoquePend"), 0);
    EXPECT_DOUBLE_EQ(estoque(p11), 3);
    // Ana started with 3 points and gains the 2 of the second item, in the spendable points and in
    // the total alike.
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 5);
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 5);
    EXPECT_EQ(cliDin("Debito", ana), Currency());

    // W2: a second sale carries the cash kind's balance and chains P10's stock on.
    TqzMovEst s2;
    pedidoW2(s2);
    ASSERT_EQ(dm->SalvaMovEst(s2, false), 0);
    // Kind 3 starts from the 20.00 of the first sale and takes 5.00. Cash was not used, yet it
    // gets an entry of zero with 66.00, the opening 50.00 plus 16.00, so that the chain has no
    // gap.
    EXPECT_EQ(pagEspValor(s2.ID()),
              QStringLiteral("3={saldoant: 2.00000000000000E+0001},{valor: 5.00000000000000E+0000}\r\n"
                             "1={saldoant: 6.60000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n"));
    // Other terminals see a change by the version: a new row counts its insert, its cash chain entry and
    // its description, however many statements store them.
    EXPECT_EQ(tranCol(me.ID(), "RecVer"), QStringLiteral("3"));
    EXPECT_EQ(tranCol(s2.ID(), "RecVer"), QStringLiteral("3"));
    // The stock before the second sale is what the first one left: 16, then 14 after two more are
    // sold.
    EXPECT_DOUBLE_EQ(s2.Itens().GetItem(0)->imEstoqueAnt, 16);
    EXPECT_DOUBLE_EQ(estoque(p10), 14);
    // 5.00 less 2.5 % is 4.875. The four decimals of the money type are kept here and not rounded
    // to cents.
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorReceber FROM Recebiveis WHERE Tran = :u"),
                    {{"u", Variant(s2.UID())}}),
              din("4.875"));
    // A sale of 5.00 does not reach the 10.00 needed for a point, so the 5 points stay.
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 5);
}

TEST_P(SalvaMovEstDM, ASalePartlyOnCreditLeavesTheItemsOpenAmountsAsDebts) {
    TqzMovEst me;
    pedidoW4(me);
    const TqzItemMovEst &m4 = *me.Itens().GetItem(0);
    const TqzItemMovEst &m5 = *me.Itens().GetItem(1);
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);

    // An item's debt has Tipo 1 and carries the MovEst ID of the item as its own ID, so the key is
    // the pair and not the ID alone.
    const auto debito = [&](std::int64_t id) {
        return moeda(QStringLiteral("SELECT Valor FROM Debito WHERE Tipo = 1 AND ID = :id AND Cliente = :c"),
                     {{"id", Variant(id)}, {"c", Variant(ana)}});
    };
    EXPECT_EQ(debito(m4.imID), din("60"));
    EXPECT_EQ(debito(m5.imID), din("10"));
    const DateTime t = DateTime(real(QStringLiteral("SELECT DataHora FROM Tran WHERE ID = :id"),
                                     {{"id", Variant(std::int64_t(me.ID()))}}));
    confere("Debito", "ID", m4.imID, {{"Tipo", 1}, {"Data", t}});
    // Points follow the money received, not the price: 40.00 paid on the first item gives 4. The
    // unpaid item gets FidFator 0 and no points.
    confere("ITran", "ID", m4.imITran, {{"Pago", din("40")}, {"FidFator", 1}, {"FidPontos", 4.0}});
    confere("ITran", "ID", m5.imITran, {{"Pago", Currency()}, {"FidFator", 0}, {"FidPontos", 0.0}});
    confere("MovEst", "ID", m4.imID, {{"NaoControlaEstoque", true}, {"Pago", din("40")}});
    EXPECT_EQ(cliDin("Debito", ana), din("70"));
    // The "d" in front shows that part of the sale was left as debt; the payment kinds follow it.
    EXPECT_EQ(tranCol(me.ID(), "ids_pagto"), QStringLiteral("d,1"));
    EXPECT_EQ(tranDin(me.ID(), "Comissao"), din("0.5"));
    EXPECT_EQ(pagEspValor(me.ID()),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 4.00000000000000E+0001}\r\n"));
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 7);
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    // A product outside stock control keeps a null stock after the sale. A zero or a negative
    // number here would mean that it had been counted after all.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT EstoqueAtual FROM Produto WHERE ID = :id"), {{"id", Variant(p12)}}),
        QStringLiteral("<null>"));
}

// Stores an order while no session is open, then pays it in the session opened afterwards.
// Session, date, cash entry and points wait for the payment, but the goods are set aside from the
// start.
TEST_P(SalvaMovEstDM, APendingOrderHasNoSessionNorDateUntilItIsPaid) {
    dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :f"), {{"f", Variant(false)}});
    TqzMovEst me;
    venda(me, "10", "0");
    me.SetPagPend(true);
    TqzItemMovEst &im = item(me, p10, 4, "2.5");
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0) << "a pending order needs no open cash session";
    // Zero stands for "no session yet" here, while the missing date is a real null.
    EXPECT_EQ(tranCol(me.ID(), "Caixa"), QStringLiteral("0"));
    EXPECT_EQ(tranCol(me.ID(), "CaixaPag"), QStringLiteral("0"));
    EXPECT_EQ(tranCol(me.ID(), "DataHora"), QStringLiteral("<null>"));
    EXPECT_EQ(tranCol(me.ID(), "PagEspValor"), QStringLiteral("<null>"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DataHora FROM MovEst WHERE ID = :id"), {{"id", Variant(im.imID)}}),
              QStringLiteral("<null>"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
    // The order already takes its 4 off the available stock, so nobody else can be sold them.
    // EstoquePend remembers that these 4 are only reserved.
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    EXPECT_DOUBLE_EQ(estoque(p10, "EstoquePend"), 4);

    dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :t"), {{"t", Variant(true)}});
    // Paying is a change of the same transaction. The item is marked as changed so that its row is
    // written again and gets the date and session it lacked.
    me.SetOperacao(2);
    me.SetPagPend(false);
    me.SetPago(din("10"));
    im._Operacao = opItemAlterado;
    linhaPag(me.PagEsp(), 1, 0, din("10"));
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    EXPECT_EQ(tranCol(me.ID(), "Caixa"), QString::number(caixa));
    EXPECT_EQ(tranCol(me.ID(), "CaixaPag"), QString::number(caixa));
    EXPECT_NE(tranCol(me.ID(), "DataHora"), QStringLiteral("<null>"));
    // The balance before the item is 20, not 16: its own reservation is undone first. Otherwise
    // the 4 would be taken twice and the stock would end at 12.
    EXPECT_DOUBLE_EQ(movEst(im.imID, "EstoqueAnt"), 20);
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    EXPECT_DOUBLE_EQ(estoque(p10, "EstoquePend"), 0);
    EXPECT_EQ(pagEspValor(me.ID()),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 1.00000000000000E+0001}\r\n"));
    // The points come with the payment: 10.00 gives one, on top of Ana's 3.
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 4);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 4")), QStringLiteral("1"));
}

// Sells 6 of a product with 5 in stock, once without and once with the item's own permission. The
// shop-wide setting refuses the first, and the permission overrides it for that item.
TEST_P(SalvaMovEstDM, ASaleBeyondTheStockIsRefusedWithNothingWrittenUnlessTheItemAllowsIt) {
    ConfigGlobal().NaoVenderAlemEstoque = true;
    const QString antes = dump();
    TqzMovEst me;
    venda(me, "90", "90");
    item(me, p11, 6, "15");
    linhaPag(me.PagEsp(), 1, 0, din("90"));
    {
        // The host lives in its own block so that it listens only to the refused attempt, which
        // must announce nothing.
        NotasHost host;
        EXPECT_EQ(dm->SalvaMovEst(me, false), 52);
        EXPECT_TRUE(host.notas().empty());
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dump(), antes);

    TqzMovEst ok;
    venda(ok, "90", "90");
    item(ok, p11, 6, "15").imPermSemEstoque = true;
    linhaPag(ok.PagEsp(), 1, 0, din("90"));
    ASSERT_EQ(dm->SalvaMovEst(ok, false), 0);
    // With permission the stock may go below zero: 5 - 6 is -1, and it is stored as it is instead
    // of stopping at zero.
    EXPECT_DOUBLE_EQ(estoque(p11), -1);
}

// Each case first brings the database or the request into the state that must be refused, and only
// then is the snapshot taken. The comparison thus covers the work of SalvaMovEst and not the
// preparation.
TEST_P(SalvaMovEstDM, RefusalsLeaveTheDatabaseAsItWas) {
    TqzMovEst s1;
    w1(s1);
    // Kept from the save, so that cases about other refusals send a version that still matches and
    // are not stopped as outdated.
    const QString updID = s1.UpdID();

    struct Caso {
        const char *nome;
        std::function<void(TqzMovEst &)> prepara;
        int esperado;
    };
    const std::vector<Caso> casos = {
        {"no open cash session",
         [&](TqzMovEst &me) {
             dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :f"), {{"f", Variant(false)}});
             venda(me, "5", "5");
             item(me, p10, 2, "2.5");
             linhaPag(me.PagEsp(), 1, 0, din("5"));
         },
         26},
        {"outdated UpdID",
         [&](TqzMovEst &me) {
             // A random version stands for a terminal whose copy is older than the stored sale.
             // Accepting it would overwrite somebody else's change, so the answer is 69.
             venda(me, "5", "5");
             me.SetOperacao(2);
             me.SetID(s1.ID());
             me.SetUpdID(Guid::create().toString());
         },
         69},
        {"absent transaction",
         [&](TqzMovEst &me) {
             venda(me, "5", "5");
             me.SetOperacao(2);
             me.SetID(99999);
         },
         3},
        {"the sale belongs to a session that is closed now",
         [&](TqzMovEst &me) {
             // Closing the sale's session and opening another gives the request a valid open
             // session, so the refusal cannot be the general "no open session" 26. It is 35,
             // because the sale is tied to the closed one.
             dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :f"), {{"f", Variant(false)}});
             insere(dm->tCaixa, {{"Aberto", true}, {"Usuario", "maria"}, {"UID", Guid::create().toString()}});
             venda(me, "5", "5");
             me.SetOperacao(2);
             me.SetID(s1.ID());
             me.SetUpdID(updID);
             me.SetCaixaPag(std::int32_t(caixa));
         },
         35},
        {"a later return refers to the sale",
         [&](TqzMovEst &me) {
             // A row of type 18 whose UID_ref names the sale is enough to lock it. The row stays
             // in the database, so this case comes last.
             tran(18, hora(12), {{"UID_ref", s1.UID()}});
             venda(me, "5", "5");
             me.SetOperacao(2);
             me.SetID(s1.ID());
             me.SetUpdID(updID);
         },
         39},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TqzMovEst me;
        c.prepara(me);
        const QString antes = dump();
        NotasHost host;
        EXPECT_EQ(dm->SalvaMovEst(me, false), c.esperado);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(dump(), antes);
        EXPECT_TRUE(host.notas().empty());
        // Closes every session and reopens the fixture's own. One case left no session open and
        // another left a second one, and the next case must start with just the usual one.
        dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :f"), {{"f", Variant(false)}});
        dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :t WHERE ID = :id"),
                      {{"t", Variant(true)}, {"id", Variant(caixa)}});
    }
}

// Covers a terminal that never got the answer and sends the sale again. The UID decides: a known
// one writes nothing and is answered with success, so the terminal can go on as if its first
// attempt had been answered.
TEST_P(SalvaMovEstDM, ASaleSentTwiceIsStoredOnceAndTheRepeatAnswersWithTheStoredIDs) {
    TqzMovEst me;
    w1(me);
    const QString antes = dump();
    TqzMovEst de_novo;
    pedidoW1(de_novo);
    // A separately built request with the same UID and no IDs, just as a terminal would hold it
    // after losing the answer.
    de_novo.SetUID(me.UID());
    {
        NotasHost host;
        EXPECT_EQ(dm->SalvaMovEst(de_novo, false), 0);
        EXPECT_TRUE(host.notas().empty());
    }
    EXPECT_EQ(dump(), antes);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 4")), QStringLiteral("1"));
    EXPECT_EQ(de_novo.ID(), me.ID());
    // The stored version comes back too. Without it, the terminal's next change of this sale would
    // be refused as outdated.
    EXPECT_EQ(de_novo.NativeUpdID(), me.NativeUpdID());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TqzItemMovEst &a = *me.Itens().GetItem(i);
        const TqzItemMovEst &b = *de_novo.Itens().GetItem(i);
        // The items get their IDs and the stock before them from the stored rows, matched by their
        // place in the request.
        EXPECT_EQ(b.imID, a.imID);
        EXPECT_EQ(b.imITran, a.imITran);
        EXPECT_DOUBLE_EQ(b.imEstoqueAnt, a.imEstoqueAnt);
    }

    // A repeat that no longer matches the stored items still gets the transaction's ID.
    TqzMovEst parcial;
    venda(parcial, "10", "10");
    parcial.SetUID(me.UID());
    item(parcial, p10, 4, "2.5");
    EXPECT_EQ(dm->SalvaMovEst(parcial, false), 0);
    EXPECT_EQ(parcial.ID(), me.ID());
    // The request has one item where two are stored, so no item can be matched with confidence.
    // Its ID stays at -1, the mark of an item without a row, rather than taking one that may
    // belong to another item.
    EXPECT_EQ(parcial.Itens().GetItem(0)->imID, -1);
    EXPECT_EQ(dump(), antes);
}

// Makes a change fail late, when several tables have already been written, and checks that the
// exception leaves no trace of them.
TEST_P(SalvaMovEstDM, AFailureHalfWayRollsEverythingBack) {
    TqzMovEst me;
    w1(me);
    // A change of an item whose line has gone fails after the header and payments are written.
    dm->ExecQuery(QStringLiteral("DELETE FROM ITran WHERE ID = :id"),
                  {{QStringLiteral("id"), Variant(std::int64_t(me.Itens().GetItem(0)->imITran))}});
    // Taken after the line was deleted by hand, so that only what the failed change does can make
    // a difference.
    const QString antes = dump();
    me.SetOperacao(2);
    me.Itens().GetItem(0)->_Operacao = opItemAlterado;
    EXPECT_THROW(dm->SalvaMovEst(me, false), EVeltrin);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dump(), antes);

    // The module stays usable.
    TqzMovEst s2;
    pedidoW2(s2);
    // A sale that succeeds afterwards proves that the failure left neither an open transaction nor
    // half-finished state behind. It takes 2 from the 16 that the first sale left.
    EXPECT_EQ(dm->SalvaMovEst(s2, false), 0);
    EXPECT_DOUBLE_EQ(estoque(p10), 14);
}

// Removes the second item of a stored sale and leaves the first alone. The stock returns from 3 to
// 5 and the 2 points go, back to Ana's original 3.
TEST_P(SalvaMovEstDM, AChangeThatRemovesAnItemGivesItsStockAndPointsBack) {
    TqzMovEst me;
    w1(me);
    TqzItemMovEst &m2 = *me.Itens().GetItem(1);
    // The IDs are copied before the save, so the checks do not depend on what the removed item
    // holds afterwards.
    const std::int64_t m2ID = m2.imID;
    const std::int64_t it2 = m2.imITran;
    me.SetOperacao(2);
    me.Itens().GetItem(0)->_Operacao = opItemNenhuma;
    m2._Operacao = opItemRemovido;
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    EXPECT_DOUBLE_EQ(estoque(p11), 5);
    // The item marked opItemNenhuma must not be posted again. Its 4 stay deducted once, and the
    // stock stays at 16.
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovEst WHERE ID = :id"), {{"id", Variant(m2ID)}}),
              QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITran WHERE ID = :id"), {{"id", Variant(it2)}}),
              QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 3);
}

// Tries the limit from both sides and on both paths: 0.01 is stored, a change to 0.005 deletes the
// row, and a new sale with 0.005 does not create one.
TEST_P(SalvaMovEstDM, AFreightDebtIsKeptFromOneCentAndDroppedBelowIt) {
    TqzMovEst me;
    venda(me, "0", "0");
    me.SetFrete(din("0.01"));
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    // A freight debt has Tipo 6 and carries the transaction's ID, unlike an item's debt, which has
    // Tipo 1 and the item's ID.
    const auto frete = [&] {
        return valor(QStringLiteral("SELECT Valor FROM Debito WHERE Tipo = 6 AND ID = :id AND Cliente = :c"),
                     {{"id", Variant(std::int64_t(me.ID()))}, {"c", Variant(ana)}});
    };
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM Debito WHERE Tipo = 6 AND ID = :id"),
                    {{"id", Variant(std::int64_t(me.ID()))}}),
              din("0.01"));

    me.SetOperacao(2);
    me.SetFrete(din("0.005"));
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    EXPECT_EQ(frete(), QStringLiteral("<none>"));

    TqzMovEst meio;
    venda(meio, "0", "0");
    meio.SetFrete(din("0.005"));
    ASSERT_EQ(dm->SalvaMovEst(meio, false), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
}

// The fiscal status waits for the payment: 0 while the sale is pending, 1 after the change that
// pays it.
TEST_P(SalvaMovEstDM, ASaleGetsItsFiscalStatusWhenEmissionIsOnAndItIsNoLongerPending) {
    insere(dm->tNFConfig,
           {{"EmitirNFCe", true}, {"EmitirNFE", false}, {"Tipo", 2}, {"tpAmb", 2}, {"tpAmbNFE", 1}});
    TqzMovEst pend;
    venda(pend, "5", "0");
    pend.SetPagPend(true);
    item(pend, p10, 2, "2.5");
    ASSERT_EQ(dm->SalvaMovEst(pend, false), 0);
    EXPECT_EQ(tranCol(pend.ID(), "StatusNFE"), QStringLiteral("0"));

    pend.SetOperacao(2);
    pend.SetPagPend(false);
    pend.SetPago(din("5"));
    pend.Itens().GetItem(0)->_Operacao = opItemAlterado;
    linhaPag(pend.PagEsp(), 1, 0, din("5"));
    ASSERT_EQ(dm->SalvaMovEst(pend, false), 0);
    EXPECT_EQ(tranCol(pend.ID(), "StatusNFE"), QStringLiteral("1"));
    EXPECT_EQ(tranCol(pend.ID(), "TipoNFE"), QStringLiteral("2"));
    // The two environment settings differ on purpose, 2 for the NFC-e and 1 for the NF-e. A 2 here
    // shows that the NFC-e's was used.
    EXPECT_EQ(tranCol(pend.ID(), "AmbNFe"), QStringLiteral("2"));
}

// A return of 50.00 would take 5 points and Ana has 3. The whole return is refused with 56, so
// neither stock nor money moves.
TEST_P(SalvaMovEstDM, AReturnThatWouldTakeTheCustomerBelowZeroPointsIsRefused) {
    const QString antes = dump();
    TqzMovEst dev;
    devolucao(dev, "maria");
    dev.SetOpDevValor(1);
    dev.SetTotalBruto(din("50"));
    dev.SetPago(din("50"));
    item(dev, p12, 1, "50");
    NotasHost host;
    EXPECT_EQ(dm->SalvaMovEst(dev, false), 56);
    EXPECT_TRUE(host.notas().empty());
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dump(), antes);
}

// Sends goods to a store whose name holds accents, slashes and dots, then reads the file from the
// disk both as raw bytes and as the receiving store does.
TEST_P(SalvaMovEstDM, ATransferOutLeavesItsFileInTheReceiversFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Points the program's folder at the temporary directory for this test, so the transfer file
    // is written there and removed with it.
    const qz::test::PastaProgramaTeste casa(home.path());
    // Left as it is, this name would split into several folders and climb out of one with "..".
    // Cleaned, it must become the single name "Sao Josex".
    const std::int64_t loja = insere(dm->tCli, {{"Nome", "São José/../x"}, {"Cpf", "12345678000199"}});
    TqzMovEst tr;
    tr.SetOperacao(1);
    tr.SetTipo(20);
    tr.SetCliente(std::int32_t(loja));
    tr.SetFunc(QStringLiteral("maria"));
    item(tr, p10, 3, "1").imObs = QStringLiteral("Pão de açúcar");
    // The file name carries the time to the minute. It is read before and after the save, and
    // either value is accepted, because the minute may change in between.
    const QString antes = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmm"));
    ASSERT_EQ(dm->SalvaMovEst(tr, false), 0);
    const QString depois = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmm"));

    const QDir pasta(home.filePath(QStringLiteral("transf/Sao Josex")));
    const QStringList arquivos = pasta.entryList(QDir::Files);
    ASSERT_EQ(arquivos.size(), 1) << "the name is confined to one folder under transf";
    const QString prefixo = QStringLiteral("transfLojas_%1_").arg(tr.ID());
    EXPECT_TRUE(arquivos[0] == prefixo + antes + QStringLiteral(".json") ||
                arquivos[0] == prefixo + depois + QStringLiteral(".json"))
        << arquivos[0].toStdString();
    QFile f(pasta.filePath(arquivos[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray texto = f.readAll();
    // The single line break means that the JSON is written on one line.
    EXPECT_EQ(texto.count('\n'), 1);
    EXPECT_TRUE(texto.contains("12345678000199"));
    // The literal is cut in two because a hex escape takes in every hex digit after it: written
    // together, the "ca" of "car" would be read as part of \xFA.
    EXPECT_TRUE(texto.contains("P\xE3o de a\xE7\xFA"
                               "car"))
        << "written in the ANSI code page";
    EXPECT_DOUBLE_EQ(estoque(p10), 17);

    // The receiving store reads the file as it was written, accents and all.
    TqzTransfLojas lido;
    lido.JsonToObjeto(texto);
    lido.JsonListObjeto(texto);
    EXPECT_EQ(lido.DestCNPJ(), QStringLiteral("12345678000199"));
    ASSERT_EQ(lido.Itens().size(), 1u);
    EXPECT_EQ(lido.Itens()[0]->imObs, QStringLiteral("Pão de açúcar"));
    EXPECT_EQ(lido.Itens()[0]->imQuant, 3);
}

// A change must undo what the stored version did before it applies the new one. Here the stored
// version has two parts, a debt and spent credit, and both must be read back correctly.
TEST_P(SalvaMovEstDM, AChangeComparesWithTheStoredSplitIncludingTheCreditUsed) {
    // 10.00 of freight of which 5.00 was paid with Ana's credit: 5.00 of freight debt.
    dm->ExecQuery(QStringLiteral("UPDATE Cliente SET ValorCred = :v WHERE ID = :id"),
                  {{QStringLiteral("v"), Variant(din("5"))}, {QStringLiteral("id"), Variant(ana)}});
    TqzMovEst me;
    venda(me, "0", "0");
    me.SetFrete(din("10"));
    me.PagEsp().SetCreditoUsado(din("5"));
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    const auto frete = [&] {
        return moeda(QStringLiteral("SELECT Valor FROM Debito WHERE Tipo = 6 AND ID = :id"),
                     {{"id", Variant(std::int64_t(me.ID()))}});
    };
    EXPECT_EQ(frete(), din("5"));
    EXPECT_EQ(cliDin("Debito", ana), din("5"));

    // Without the credit the whole freight is owed; the stored version owed 5.00, not 10.00.
    me.SetOperacao(2);
    me.PagEsp().SetCreditoUsado(Currency());
    // The debt rises by the difference, 10.00 - 5.00, and ends at 10.00. Taking the stored version
    // as owing the full 10.00 would give a difference of zero and leave Ana at 5.00.
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    EXPECT_EQ(frete(), din("10"));
    EXPECT_EQ(cliDin("Debito", ana), din("10"));
    EXPECT_EQ(cliDin("ValorCred", ana), din("5")) << "the credit no longer spent is back";
}

// Returns the second item of the worked example, first whole and then cut to half by a change.
// What the return takes away mirrors what the sale gave: 27.00, 2 points and 1.50 of commission.
TEST_P(SalvaMovEstDM, AReturnKeptAsCreditTakesTheSaleItemsCommissionShareAndLocksTheSale) {
    TqzMovEst venda1;
    const std::int64_t s1 = w1(venda1);
    const TqzItemMovEst &m2 = *venda1.Itens().GetItem(1);

    // Both notebooks of W1 come back, 27.00 net, as credit; the seller is the sale's.
    TqzMovEst dev;
    // Entered by pedro for a sale made by maria. The stored Vendedor must be maria, since the
    // commission is taken back from whoever earned it.
    devolucao(dev, "pedro", venda1.UID());
    dev.SetOpDevValor(0);
    dev.SetTotalBruto(din("27"));
    TqzItemMovEst &d = itemDevolvido(dev, p11, 2, "15", din("27"), m2.imID);
    ASSERT_EQ(dm->SalvaMovEst(dev, false), 0);

    confere("Tran", "ID", dev.ID(),
            {{"Tipo", 18},
             {"UID_ref", venda1.UID()},
             {"OpDevValor", 0},
             {"Vendedor", "maria"},
             {"Caixa", caixa},
             {"CaixaPag", caixa},
             {"Total", din("27")},
             {"Comissao", din("-1.5")}});
    // The cost and the commission terms come from the sold item and not from the product as it is
    // today. That is why the -1.50 cancels the sale's commission exactly.
    confere("MovEst", "ID", d.imID,
            {{"TipoTran", 18},
             {"Entrada", true},
             {"Quant", 2.0},
             {"EstoqueAnt", 3.0},
             {"ID_ref", m2.imID},
             {"CustoU", din("6")},
             {"ComissaoPerc", 10.0},
             {"ComissaoLucro", true},
             {"Comissao", din("-1.5")}});
    // A return line takes the points of its value off the customer.
    confere("ITran", "ID", d.imITran, {{"FidFator", -1}, {"FidPontos", 2.0}, {"FidMov", true}});
    // The 2 points leave both the spendable points and the total, which go from 5 to 3. A
    // redemption, by contrast, leaves the total alone.
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 3);
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 3);
    EXPECT_EQ(cliDin("ValorCred", ana), din("27"));
    EXPECT_DOUBLE_EQ(estoque(p11), 5);
    // No money moves, the balances pass through.
    EXPECT_EQ(pagEspValor(dev.ID()),
              QStringLiteral("1={saldoant: 6.60000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n"
                             "3={saldoant: 2.00000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n"));

    // Half of it after all: the credit, stock, points and commission follow the change, not add to it.
    dev.SetOperacao(2);
    // Half the goods are worth 13.50, which is one point instead of two. Counted from the state
    // after the sale, this gives 5 - 1 = 4 points, a stock of 3 + 1 = 4 and a commission of -0.75.
    dev.SetTotalBruto(din("13.5"));
    d._Operacao = opItemAlterado;
    d.imQuant = 1;
    d.imTotalSemDesc = din("13.5");
    ASSERT_EQ(dm->SalvaMovEst(dev, false), 0);
    EXPECT_EQ(cliDin("ValorCred", ana), din("13.5"));
    EXPECT_DOUBLE_EQ(estoque(p11), 4);
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 4);
    EXPECT_EQ(movDin(d.imID, "Comissao"), din("-0.75"));
    EXPECT_EQ(tranDin(dev.ID(), "Comissao"), din("-0.75"));

    // The sale it refers to can no longer be changed or cancelled.
    const QString antes = dump();
    // Cancelling the sale now would give back goods and money that the return has already settled,
    // so it is refused with 39.
    EXPECT_EQ(dm->CancelarTran(std::int32_t(s1), QStringLiteral("maria"), QStringLiteral("x")), 39);
    EXPECT_EQ(dump(), antes);
}

// Covers the two returns that leave no credit: one where the customer gets money back, and one of
// goods never paid for, where the debt is struck off.
TEST_P(SalvaMovEstDM, AReturnPaidBackTakesTheMoneyOutOfItsKindAndAReturnOfAnUnpaidItemSettlesItsDebt) {
    TqzMovEst venda1;
    w1(venda1);
    TqzMovEst dev;
    devolucao(dev, "maria", venda1.UID());
    dev.SetOpDevValor(1);
    dev.SetTotalBruto(din("4.5"));
    // Two of the four pens come back. They were sold for 9.00 net, so half of them are worth 4.50
    // and not the 5.00 of the list price.
    itemDevolvido(dev, p10, 2, "2.5", din("4.5"), venda1.Itens().GetItem(0)->imID);
    // Money going out is a payment line with a negative value; the row's Devolucao flag says the
    // same.
    linhaPag(dev.PagEsp(), 1, 0, din("-4.5"));
    ASSERT_EQ(dm->SalvaMovEst(dev, false), 0);
    const TqzPagEspecie &l = *dev.PagEsp().GetItem(0);
    confere("PagEspecies", "ID", std::int64_t(l.peID),
            {{"Especie", 1}, {"Valor", din("-4.5")}, {"Devolucao", true}, {"TipoTran", 18}});
    confere("Recebiveis", "PagEspecie", l.peUID.toString(),
            {{"ValorLiquido", din("-4.5")}, {"ValorReceber", din("-4.5")}});
    // Cash goes down by 4.50 and kind 3 is passed on with zero. The amounts are written at a fixed
    // width, so the minus sign takes the place of the blank before a positive number.
    EXPECT_EQ(pagEspValor(dev.ID()),
              QStringLiteral("1={saldoant: 6.60000000000000E+0001},{valor:-4.50000000000000E+0000}\r\n"
                             "3={saldoant: 2.00000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n"));
    EXPECT_EQ(cliDin("ValorCred", ana), Currency());
    EXPECT_DOUBLE_EQ(estoque(p10), 18);

    // W4's unpaid pens come back: their 10.00 of debt is settled and nothing is paid out.
    TqzMovEst fiado;
    pedidoW4(fiado);
    const TqzItemMovEst &m5 = *fiado.Itens().GetItem(1);
    ASSERT_EQ(dm->SalvaMovEst(fiado, false), 0);
    ASSERT_EQ(cliDin("Debito", ana), din("70"));
    TqzMovEst dev2;
    devolucao(dev2, "maria", fiado.UID());
    // The net value is zero because nothing was paid for these pens, and the 10.00 goes into
    // imDebDev as debt to settle. Sent as a net value, it would become money owed to the customer.
    itemDevolvido(dev2, p10, 4, "2.5", Currency(), m5.imID).imDebDev = din("10");
    ASSERT_EQ(dm->SalvaMovEst(dev2, false), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito WHERE Tipo = 1 AND ID = :id"),
                    {{"id", Variant(std::int64_t(m5.imID))}}),
              QStringLiteral("0"));
    // Only the returned item's 10.00 is struck off; the 60.00 of the other item stays owed.
    EXPECT_EQ(cliDin("Debito", ana), din("60"));
    EXPECT_EQ(cliDin("ValorCred", ana), Currency());
    // The credit sale took 4 from the 18 and this return brings them back.
    EXPECT_DOUBLE_EQ(estoque(p10), 18);
}

// A purchase adds stock and keeps three things a sale has not: the supplier's XML, its access key
// and the link from product to supplier. Emission of NF-e is on, to show that this purchase still
// does not ask for one.
TEST_P(SalvaMovEstDM, APurchaseFromTheSuppliersXmlKeepsTheXmlTheKeyAndTheSupplierOfTheProduct) {
    insere(dm->tNFConfig, {{"EmitirNFCe", false}, {"EmitirNFE", true}, {"tpAmb", 2}, {"tpAmbNFE", 1}});
    const std::int64_t forn = insere(dm->tCli, {{"Nome", "Distribuidora"}, {"Fornecedor", true}});
    const QString chave = QStringLiteral("35240312345678000199550010000012341000012345");
    const QString xml = QStringLiteral("<nfeProc versao=\"4.00\"><NFe/></nfeProc>");
    TqzMovEst me;
    me.SetOperacao(1);
    me.SetTipo(5);
    me.SetCliente(std::int32_t(forn));
    me.SetFunc(QStringLiteral("maria"));
    // The key travels inside the free Extra text behind "NFe=", and it must arrive in the ChaveNFE
    // column without that prefix.
    me.SetExtra(QStringLiteral("NFe=") + chave);
    me.SetModoCompra(1);
    me.SetXMLCompra(xml);
    me.SetTotalBruto(din("12"));
    TqzItemMovEst &im = item(me, p10, 10, "1.2");
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);

    // The session is recorded, but PagEspValor stays null: this purchase has no payment line and
    // takes no part in the cash chain.
    confere("Tran", "ID", me.ID(),
            {{"Tipo", 5},
             {"ChaveNFE", chave},
             {"Caixa", caixa},
             {"StatusNFE", 0},
             {"PagEspValor", Variant::null()}});
    confere("xmls_compra", "Tran", me.ID(), {{"xml", xml}, {"ChaveNFE", chave}});
    confere("MovEst", "ID", im.imID,
            {{"TipoTran", 5}, {"Entrada", true}, {"Quant", 10.0}, {"EstoqueAnt", 20.0}});
    // A purchase gives its supplier no points, so the factor is 0.
    confere("ITran", "ID", im.imITran, {{"FidFator", 0}, {"FidPontos", 0.0}});
    EXPECT_DOUBLE_EQ(estoque(p10), 30);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ProdFor WHERE Produto = :p AND Fornecedor = :f"),
                    {{"p", Variant(p10)}, {"f", Variant(forn)}}),
              QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies")), QStringLiteral("1")) << "R0's only";

    // A change rewrites the same XML row and the same supplier row.
    me.SetOperacao(2);
    // With 12 instead of 10, the stock is counted again from the 20 before the purchase and ends
    // at 32. Adding the new quantity on top of the old would give 42.
    im._Operacao = opItemAlterado;
    im.imQuant = 12;
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM xmls_compra")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ProdFor")), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(estoque(p10), 32);
}

// With NF-e emission on, the type and the purchase mode together decide whether a transaction
// waits for one. Type 5 appears twice, so that the mode is the only difference between status 0
// and status 1.
TEST_P(SalvaMovEstDM, OnlyTheTypesThatAskForAnNFeGetItsStatusWhenTheNFeIsOn) {
    insere(dm->tNFConfig, {{"EmitirNFCe", false}, {"EmitirNFE", true}, {"tpAmb", 2}, {"tpAmbNFE", 1}});
    struct Caso {
        const char *nome;
        int tipo;
        int modoCompra;
        int status, tipoNFE;
        double movimento;
    };
    const Caso casos[] = {
        {"shipment for repair", 24, 0, 1, 3, -2},
        {"purchase from the supplier's XML", 5, 1, 0, 0, 2},
        {"purchase whose NF-e the store issues", 5, 3, 1, 3, 2},
        {"stock adjustment", 7, 0, 0, 0, -2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one product, so each compares with the stock that the one before it
        // left: 20, 18, 20, 22 and back to 20.
        const double antes = estoque(p10);
        TqzMovEst me;
        me.SetOperacao(1);
        me.SetTipo(c.tipo);
        me.SetFunc(QStringLiteral("maria"));
        // Zero in the table means that the mode is not set at all, so the other types are sent
        // with the request's default.
        if (c.modoCompra) me.SetModoCompra(std::uint8_t(c.modoCompra));
        item(me, p10, 2, "1");
        ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
        confere("Tran", "ID", me.ID(), {{"StatusNFE", c.status}, {"TipoNFE", c.tipoNFE}});
        // The NF-e takes the environment from tpAmbNFE, which is 1 here, and not the 2 of tpAmb.
        if (c.status) confere("Tran", "ID", me.ID(), {{"AmbNFe", 1}});
        EXPECT_DOUBLE_EQ(estoque(p10), antes + c.movimento);
    }
}

// Each transaction stores the balance before it, its own effect and the balance after it. Changing
// an early one therefore means working out the later ones again, and the customer's Debito or
// ValorCred follows the last.
TEST_P(SalvaMovEstDM, InCurrentAccountModeASaleChainsTheCustomersBalanceAndAChangeReChainsTheLaterOnes) {
    ConfigGlobal().SetParameters(QStringLiteral("DebitoCC=S"));
    // 30.00 of which 10.00 paid: the account owes 20.00.
    TqzMovEst a;
    venda(a, "30", "10");
    TqzItemMovEst &ia = item(a, p12, 1, "30");
    linhaPag(a.PagEsp(), 1, 0, din("10"));
    ASSERT_EQ(dm->SalvaMovEst(a, false), 0);
    // 10.00 paid against 30.00 moves the account by -20.00. A negative balance is a debt, which
    // the customer record shows as a positive 20.00.
    confere("Tran", "ID", a.ID(),
            {{"SaldoAntCC", Currency()}, {"ValorCC", din("-20")}, {"SaldoCC", din("-20")}});
    EXPECT_EQ(cliDin("Debito", ana), din("20"));
    EXPECT_EQ(cliDin("ValorCred", ana), Currency());

    // 10.00 paid with 15.00, the 5.00 left as credit.
    TqzMovEst b;
    venda(b, "10", "15");
    item(b, p12, 1, "10");
    linhaPag(b.PagEsp(), 1, 0, din("15"));
    // The 5.00 overpaid is declared as credit kept, not as change. In the account it lowers the
    // debt from 20.00 to 15.00.
    b.PagEsp().SetCredito(din("5"));
    ASSERT_EQ(dm->SalvaMovEst(b, false), 0);
    confere("Tran", "ID", b.ID(),
            {{"SaldoAntCC", din("-20")}, {"ValorCC", din("5")}, {"SaldoCC", din("-15")}});
    EXPECT_EQ(cliDin("Debito", ana), din("15"));

    // The first sale paid in full after all: the later one follows, and the customer is in credit.
    a.SetOperacao(2);
    a.SetPago(din("30"));
    ia._Operacao = opItemAlterado;
    a.PagEsp().GetItem(0)->peValor = din("30");
    ASSERT_EQ(dm->SalvaMovEst(a, false), 0);
    // The first sale now has no effect, so the second starts from zero instead of -20.00 and ends
    // at +5.00. The sign has turned: the customer has no debt and 5.00 of credit.
    confere("Tran", "ID", a.ID(), {{"ValorCC", Currency()}, {"SaldoCC", Currency()}});
    confere("Tran", "ID", b.ID(), {{"SaldoAntCC", Currency()}, {"SaldoCC", din("5")}});
    EXPECT_EQ(cliDin("Debito", ana), Currency());
    EXPECT_EQ(cliDin("ValorCred", ana), din("5"));
}

// Each case takes a valid sale and spoils one thing in it, so the refusal can only come from that.
// A last part shows that references to deleted rows are still accepted where they were stored
// earlier.
TEST_P(SalvaMovEstDM, ARequestNoScreenBuildsIsRefusedWithNothingWritten) {
    struct Caso {
        const char *nome;
        std::function<void(TqzMovEst &)> prepara;
        int esperado;
    };
    // The type 4 + 256 would become 4, an ordinary sale, if it were cut to a byte before the
    // check. A NaN quantity needs a check of its own, because a comparison such as "less than
    // zero" is false for it.
    const std::vector<Caso> casos = {
        {"a type without a name", [&](TqzMovEst &me) { me.SetTipo(11); }, 1},
        {"a type beyond a byte", [&](TqzMovEst &me) { me.SetTipo(4 + 256); }, 1},
        {"a sale of a negative quantity", [&](TqzMovEst &me) { me.Itens().GetItem(0)->imQuant = -2; }, 1},
        {"a purchase of a negative quantity",
         [&](TqzMovEst &me) {
             me.SetTipo(5);
             me.Itens().GetItem(0)->imQuant = -2;
         },
         1},
        {"a quantity that is not a number",
         [&](TqzMovEst &me) { me.Itens().GetItem(0)->imQuant = std::numeric_limits<double>::quiet_NaN(); },
         1},
        {"an item of a product that does not exist",
         [&](TqzMovEst &me) { me.Itens().GetItem(0)->imProduto = 99999; }, 3},
        {"a payment kind that does not exist", [&](TqzMovEst &me) { linhaPag(me.PagEsp(), 7, 1, din("1")); },
         3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TqzMovEst me;
        venda(me, "5", "5");
        item(me, p10, 2, "2.5");
        linhaPag(me.PagEsp(), 1, 0, din("5"));
        // Run after the request is complete, so that a case can change the type, an item or the
        // payments in place.
        c.prepara(me);
        const QString antes = dump();
        NotasHost host;
        EXPECT_EQ(dm->SalvaMovEst(me, false), c.esperado);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(dump(), antes);
        EXPECT_TRUE(host.notas().empty());
    }

    // What the screens do send stays allowed: a stored line of a kind removed since, and an item of a
    // product removed since, when the change leaves that item as it is.
    TqzMovEst me;
    venda(me, "5", "5");
    item(me, p12, 1, "5");
    linhaPag(me.PagEsp(), 3, 1, din("5"));
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    dm->ExecQuery(QStringLiteral("DELETE FROM Especie WHERE ID = 3"));
    dm->ExecQuery(QStringLiteral("DELETE FROM Produto WHERE ID = :id"), {{"id", Variant(p12)}});
    me.SetOperacao(2);
    // The item is left as stored, so its missing product is not looked up. Checking every item of
    // a change would make old sales impossible to edit once a product is deleted.
    me.Itens().GetItem(0)->_Operacao = opItemNenhuma;
    me.SetObs(QStringLiteral("entregar à tarde"));
    EXPECT_EQ(dm->SalvaMovEst(me, false), 0);
    EXPECT_EQ(tranCol(me.ID(), "Obs"), QStringLiteral("entregar à tarde"));
}

// GoogleTest builds the parameterized cases when the program starts, so the TEST_P cases further
// down belong to this suite too, although they come after this line.
QZ_DB_BACKENDS(SalvaMovEstDM);

// Two tax lines are added on top of the price and one is contained in it. The sum of goods is
// 485.05 + 29.97 = 515.02, and the amount to pay is 515.02 + 102.49 = 617.51.
TEST_P(SalvaMovEstDM, ASaleWithTaxLinesStoresThemAndItsItemsAndHeaderAgreeToTheCent) {
    // Sets two decimals for as long as this object lives, since the amounts below hold only for a
    // currency with cents.
    const qz::test::CasasDecimais duas(2);
    const auto taxa = [](TqzItemMovEst &im, std::uint32_t id, const char *nome, double perc, bool incluido) {
        TqzTaxItem *t = im.imTaxItens.NewItem();
        t->tiTax_id = id;
        t->tiTax_nome = QString::fromLatin1(nome);
        t->tiTax_perc = perc;
        t->tiTax_incluido = incluido;
    };
    TqzMovEst me;
    venda(me, "515.02", "617.51");
    TqzItemMovEst &a = item(me, p10, 1, "485.05");
    taxa(a, 7, "IVA", 19.9, false);
    TqzItemMovEst &b = item(me, p11, 3, "9.99");
    taxa(b, 7, "IVA", 19.9, false);
    taxa(b, 8, "ISS", 12, true);
    qz::test::linhaPagamento(me.PagEsp(), 1, 0, din("617.51"));
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);

    // 485.05 × 19.9 % = 96.52495 and 29.97 × 19.9 % = 5.96403 on top, 29.97 − 29.97 / 1.12 = 3.21107
    // included: each line is kept in cents, so that the header is the sum of its items
    const auto linha = [&](std::int64_t item, int tax) {
        return moeda(QStringLiteral("SELECT valor FROM movest_tax WHERE movest = :m AND tax_id = :t"),
                     {{"m", Variant(item)}, {"t", Variant(tax)}});
    };
    EXPECT_EQ(linha(a.imID, 7), din("96.53"));
    EXPECT_EQ(linha(b.imID, 7), din("5.96"));
    EXPECT_EQ(linha(b.imID, 8), din("3.21"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM movest_tax")), QStringLiteral("3"));
    confere("MovEst", "ID", a.imID, {{"tax_incluir", din("96.53")}, {"tax_incluido", Currency()}});
    confere("MovEst", "ID", b.imID, {{"tax_incluir", din("5.96")}, {"tax_incluido", din("3.21")}});
    // The header is the sum of the stored lines, 96.53 + 5.96 = 102.49. The included 3.21 is kept
    // apart, as it is already part of the 29.97 and must not raise the final total.
    EXPECT_EQ(tranDin(me.ID(), "tax_incluir"), din("102.49"));
    EXPECT_EQ(tranDin(me.ID(), "tax_incluido"), din("3.21"));
    EXPECT_EQ(tranDin(me.ID(), "TotalFinal"), din("617.51"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(tax_incluir) FROM MovEst WHERE Tran = :t"),
                    {{"t", Variant(std::int64_t(me.ID()))}}),
              tranDin(me.ID(), "tax_incluir"));
    EXPECT_EQ(tranDin(me.ID(), "Debito"), Currency()) << "the tax on top is paid with the sale";
}

// Here an item carries a cost instead of a movement, and the save copies it to the product. The
// second half checks that this copy takes part in the same transaction as the rows.
TEST_P(SalvaMovEstDM, ACostAdjustmentGivesTheProductsItsCostsAndOneThatFailsLeavesTheOldOnes) {
    const auto custo = [&](std::int64_t prod) {
        return moeda(QStringLiteral("SELECT CustoUnitario FROM Produto WHERE ID = :p"),
                     {{"p", Variant(prod)}});
    };
    TqzMovEst me;
    me.SetOperacao(1);
    me.SetTipo(ttAjusteCusto);
    me.SetDataHora(hora(10));
    me.SetFunc(QStringLiteral("maria"));
    // A new cost with its cents, and a cost taken back to zero.
    for (const auto &[prod, novo] : {std::pair{p10, "2.3456"}, std::pair{p11, "0"}}) {
        // The quantity is zero because nothing moves; the new cost goes in both the price and
        // imCustoU.
        TqzItemMovEst &im = item(me, prod, 0, novo);
        im.imCustoU = din(novo);
        im.imTipoTran = ttAjusteCusto;
    }
    ASSERT_EQ(dm->SalvaMovEst(me, true), 0);
    // The cost keeps all four decimals and is not cut to cents. For the second product, zero is a
    // real new cost and must not be taken as "not given".
    EXPECT_EQ(custo(p10), din("2.3456"));
    EXPECT_EQ(custo(p11), din("0"));
    EXPECT_EQ(custo(p12), din("0"));
    EXPECT_EQ(movDin(me.Itens().GetItem(0)->imID, "CustoU"), din("2.3456"));
    EXPECT_DOUBLE_EQ(estoque(p10), 20) << "a cost adjustment moves no stock";
    EXPECT_DOUBLE_EQ(estoque(p11), 5);

    // A change whose second line has gone fails after the first item took its cost: the costs stay.
    dm->ExecQuery(QStringLiteral("DELETE FROM ITran WHERE ID = :id"),
                  {{QStringLiteral("id"), Variant(std::int64_t(me.Itens().GetItem(1)->imITran))}});
    const QString antes = dump();
    me.SetOperacao(2);
    // Both items get the new cost, but the second one's line was deleted above. The first item is
    // processed before the failure shows, so its product would keep 9.8765 if the rollback missed
    // the product table.
    for (int i = 0; i < me.Itens().Count(); ++i) {
        TqzItemMovEst &im = *me.Itens().GetItem(i);
        im.imUnitario = im.imCustoU = din("9.8765");
        im._Operacao = opItemAlterado;
    }
    EXPECT_THROW(dm->SalvaMovEst(me, true), EVeltrin);
    EXPECT_EQ(dump(), antes);
    EXPECT_EQ(custo(p10), din("2.3456"));
}

// Each item stores the stock just before it, so the rows of a product form a chain ordered by
// time. New items take their place in it, and rows dated later, together with the product's
// current stock, must move by the quantity inserted.
TEST_P(SalvaMovEstDM, NewItemsTakeTheBalanceWhereTheirTimeFallsAndReChainTheRowsAfterThem) {
    // p10 holds 20 from its purchase; a row dated after the sale, when there is one, sells 5 of them.
    struct Caso {
        const char *nome;
        bool linhaDepois;
        std::vector<double> quant;
        std::vector<double> estoqueAnt;
        double estoqueAntDepois, estoqueAtual;
    };
    // In the last case the chain runs 20, minus 4 is 16, minus 3 is 13, and the later row then
    // takes 5 and leaves 8. The later row itself must change its stored 20 to 13.
    const std::vector<Caso> casos = {
        {"the product once", false, {4}, {20}, 0, 16},
        {"the product twice in one sale", false, {4, 3}, {20, 16}, 0, 13},
        {"a row dated after the sale", true, {4}, {20}, 16, 11},
        {"the product twice before a later row", true, {4, 3}, {20, 16}, 13, 8},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case has a product of its own with 20 in stock, so the chains do not mix.
        const std::int64_t p = produto("Caneta", false, "1", 5, false, 20);
        std::int64_t depois = 0;
        if (c.linhaDepois) {
            // Dated a day ahead, the row is sure to come after the sale, which takes the current
            // time.
            const DateTime amanha = DateTime::now().addDays(1);
            depois = insere(dm->tMovEst, {{"Produto", p},
                                          {"NaoControlaEstoque", false},
                                          {"TipoTran", 4},
                                          {"Quant", 5.0},
                                          {"Entrada", false},
                                          {"EstoqueAnt", 20.0},
                                          {"Cancelado", false},
                                          {"DataHora", amanha}});
            // The row was inserted directly, so the product does not know of it yet. 15 is the
            // balance after it, 20 - 5, and becomes the starting point of the case.
            dm->AjustaSaldoPost(std::int32_t(p), amanha, std::int32_t(depois), 15, false);
        }
        TqzMovEst me;
        Currency total;
        for (const double q : c.quant)
            total += item(me, p, q, "2.5").imTotalSemDesc;
        // The header is filled after the items because its total is the sum of theirs; the zeros
        // given here are replaced at once by the real amounts.
        vendaNova(me, ana, "0", "0");
        me.SetTotalBruto(total);
        me.SetPago(total);
        linhaPag(me.PagEsp(), 1, 0, total);
        ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
        for (size_t i = 0; i < c.quant.size(); ++i) {
            const TqzItemMovEst &im = *me.Itens().GetItem(int(i));
            // The second item of the same product starts where the first one ended. Reading the
            // product's stock once for the whole sale would give 20 to both.
            EXPECT_DOUBLE_EQ(im.imEstoqueAnt, c.estoqueAnt[i]) << i;
            EXPECT_DOUBLE_EQ(movEst(im.imID, "EstoqueAnt"), c.estoqueAnt[i]) << i;
        }
        if (depois) {
            EXPECT_DOUBLE_EQ(movEst(depois, "EstoqueAnt"), c.estoqueAntDepois);
        }
        // The final stock is the end of the whole chain, including the later row: with one item of
        // 4 it is 20 - 4 - 5 = 11.
        EXPECT_DOUBLE_EQ(estoque(p), c.estoqueAtual);
        EXPECT_DOUBLE_EQ(estoque(p, "EstoqueTot"), c.estoqueAtual);
    }
}

// Commission terms and costs are read for many products at once, so this checks that each item
// gets the values of its own product, and that one missing product far down the list is still
// noticed.
TEST_P(SalvaMovEstDM, ASaleOfManyProductsGetsEachItsOwnCommissionAndAMissingOneAmongThemIsRefused) {
    // More products than one read of them takes, each with its own percentage (1 to 9 %) of 10.00.
    std::vector<std::int64_t> produtos;
    // Neighbouring products have different percentages, so a result shifted by one place would
    // give a wrong commission.
    for (int i = 0; i < 70; ++i)
        produtos.push_back(produto("Item", false, "1", double(i % 9 + 1), false, 1));
    // Builds the same order of 70 items, with the one product named in trocado replaced by an ID
    // that does not exist. Passing 0 replaces none.
    const auto pedido = [&](TqzMovEst &me, std::int64_t trocado) {
        for (const std::int64_t p : produtos)
            item(me, p == trocado ? 999999 : p, 1, "10");
        vendaNova(me, ana, "700", "700");
        linhaPag(me.PagEsp(), 1, 0, din("700"));
    };

    const QString antes = dump();
    TqzMovEst falta;
    // The missing product stands near the end of the 70, where a check of the first group alone
    // would not reach it.
    pedido(falta, produtos[66]);
    EXPECT_EQ(dm->SalvaMovEst(falta, false), 3);
    EXPECT_EQ(dump(), antes);

    TqzMovEst me;
    pedido(me, 0);
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    Currency soma;
    for (size_t i = 0; i < produtos.size(); ++i) {
        const TqzItemMovEst &im = *me.Itens().GetItem(int(i));
        // The raw value counts ten-thousandths, so 1000 is 0.10, which is 1 % of 10.00. The ninth
        // product earns 0.90, and the tenth starts again at 0.10.
        const Currency esperada = Currency::fromRaw(std::int64_t(i % 9 + 1) * 1000);
        EXPECT_EQ(movDin(im.imID, "Comissao"), esperada) << i;
        EXPECT_EQ(movDin(im.imID, "CustoU"), din("1")) << i;
        soma += esperada;
    }
    // The header must equal the sum of the items: seven rounds of 4.50 and the 2.80 of the last
    // seven products make 34.30.
    EXPECT_EQ(tranDin(me.ID(), "Comissao"), soma);
}
