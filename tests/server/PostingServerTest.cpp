// Posting through the real store server program by a real terminal: the worked examples of the store (a
// split-paid sale, a second sale, its cancellation, a sale partly on credit with its debt payment, a pending
// order, cash entries), the refusals that leave the database as it was, the events every terminal gets, the
// login and rights the server checks on its side, and input it refuses before the engine sees it.
#include <cmath>
#include <csignal>

#include <gtest/gtest.h>

#include <QtEndian>

#include "PostingFixture.h"
#include "engine/NotifTran.h"
#include "objects/RegistrosServidor.h"
#include "objects/qzConfig.h"
#include "objects/qzDebito.h"
#include "objects/qzItemDebito.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzLancExtra.h"
#include "objects/qzMovEst.h"
#include "objects/qzMsgCom.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzSalvaCC.h"
#include "objects/qzSalvaCredito.h"
#include "platform/core/ByteStream.h"
#include "server/RequestIds.h"

using namespace qz;
using qz::test::codigoDe;
using qz::test::esperaEventos;
using qz::test::TerminalPostagem;

namespace {

// The transaction GUIDs of the 11043 events a terminal got, with their kinds.
std::vector<std::pair<int, Guid>> notas(const TerminalPostagem &t) {
    // The order of eventos() is kept, so front() and back() in the tests stand for the first and
    // the latest announcement.
    std::vector<std::pair<int, Guid>> out;
    for (const auto &e : t.eventos(qzmc_NFEUpdatedEv)) {
        const TNotifTran n = TNotifTran::DeBytes(e.dados);
        out.emplace_back(n.Tipo, n.UID);
    }
    return out;
}

} // namespace

// The tests calculate from the state the shared fixture leaves: a logged-in admin terminal, an
// open cash session holding 50.00 in cash, 20 units of p10, 5 of p11, a p12 without a stock
// figure, and 3 loyalty points for Ana.
class PostingServer : public qz::test::PostingServer {};

// One chain of three steps, each calculated from the balances the step before left: a split-paid
// sale, a second sale on top of it, then the cancel of the first underneath the second.
TEST_P(PostingServer, SalesAndTheCancelOfOneStoreTheirRowsAndBalancesAndReachEveryTerminal) {
    // Logged in before the first sale, so that this terminal can receive the announcements of all
    // three steps.
    TerminalPostagem outro(server->port());
    outro.entra(QStringLiteral("admin"));
    // W1: 4 × 2.50 of Caneta and 2 × 15.00 of Caderno, 4.00 off, 20.00 cash with 4.00 change, 20.00 by card.
    TqzMovEst me;
    pedidoW1(me);
    admin->cliente.SalvaMovEst(me);
    const std::int64_t s1 = idDe(me.UID());
    ASSERT_GT(s1, 0);

    EXPECT_EQ(tranCol(s1, "Caixa"), QString::number(caixa));
    EXPECT_EQ(tranCol(s1, "CaixaPag"), QString::number(caixa));
    // Total is the gross 10.00 + 30.00. Pago is what was handed over, 20.00 in cash plus 20.00 by
    // card, which is the 36.00 due plus the 4.00 of change.
    EXPECT_EQ(tranDin(s1, "Total"), din("40"));
    EXPECT_EQ(tranDin(s1, "Desconto"), din("4"));
    EXPECT_EQ(tranDin(s1, "Pago"), din("40"));
    EXPECT_EQ(tranDin(s1, "Comissao"), din("1.95"));
    EXPECT_EQ(tranCol(s1, "PagEsp"), QStringLiteral("65535"));
    EXPECT_EQ(tranCol(s1, "ids_pagto"), QStringLiteral("1,3"));
    EXPECT_EQ(tranCol(s1, "Vendedor"), QStringLiteral("maria"));
    EXPECT_EQ(tranCol(s1, "NomeCliente"), QStringLiteral("Ana"));
    // Each entry holds a kind's balance before this transaction and what the transaction adds.
    // Cash starts at 50.00 and gains 16.00, the 20.00 less the change. The kinds the sale uses
    // come first; the unused kind 2 follows with a value of 0.
    EXPECT_EQ(tranCol(s1, "PagEspValor"),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 1.60000000000000E+0001}\r\n"
                             "3={saldoant: 0.00000000000000E+0000},{valor: 2.00000000000000E+0001}\r\n"
                             "2={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"));
    // The column name goes into the SQL text because a bound parameter can stand for a value but
    // not for a column.
    const auto mov = [&](int item, const char *col) {
        return moeda(
            QStringLiteral("SELECT %1 FROM MovEst WHERE Tran = :t AND Item = :i").arg(QLatin1String(col)),
            {{"t", Variant(s1)}, {"i", Variant(item)}});
    };
    const auto movReal = [&](int item, const char *col) {
        return real(
            QStringLiteral("SELECT %1 FROM MovEst WHERE Tran = :t AND Item = :i").arg(QLatin1String(col)),
            {{"t", Variant(s1)}, {"i", Variant(item)}});
    };
    // The 4.00 discount is shared out by gross value: 10.00 of 40.00 bears 1.00, leaving 9.00, and
    // 30.00 bears 3.00, leaving 27.00. The two commissions, 0.45 and 1.50, add up to the 1.95 on
    // the transaction.
    EXPECT_EQ(mov(1, "Pago"), din("9"));
    EXPECT_EQ(mov(1, "DescRat"), din("1"));
    EXPECT_EQ(mov(1, "Comissao"), din("0.45"));
    EXPECT_DOUBLE_EQ(movReal(1, "EstoqueAnt"), 20);
    EXPECT_EQ(mov(2, "Pago"), din("27"));
    EXPECT_EQ(mov(2, "Comissao"), din("1.5"));
    EXPECT_DOUBLE_EQ(movReal(2, "EstoqueAnt"), 5);
    // The two points match whole tens counted line by line: 9.00 earns none and 27.00 earns two.
    // Ana goes from 3 to 5.
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(FidPontos) FROM ITran WHERE Tran = :t AND TipoItem = 1"),
                    {{"t", Variant(s1)}})
                  .toDouble(),
              2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Tran = :t"), {{"t", Variant(s1)}}),
              QStringLiteral("2"));
    // The card's 20.00 is expected less 2.5 %, which is 0.50. In this table Tran holds the
    // transaction's GUID, not its number.
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorReceber FROM Recebiveis WHERE Tran = :u AND EspecieID = 3"),
                    {{"u", Variant(me.UID())}}),
              din("19.5"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    EXPECT_DOUBLE_EQ(estoque(p11), 3);
    EXPECT_DOUBLE_EQ(cli("FidPontos"), 5);
    EXPECT_DOUBLE_EQ(cli("FidTotal"), 5);
    // Announcements arrive separately from the answer to the request, so the test waits for them
    // instead of reading the list at once.
    ASSERT_TRUE(esperaEventos([&] { return notas(*admin).size() == 1; }));
    EXPECT_EQ(notas(*admin).front(), std::make_pair(int(ntTranSalva), Guid::parse(me.UID())));

    // W2: the card kind moves, the cash kind is carried, Caneta's stock chains on.
    TqzMovEst s2;
    pedidoW2(s2);
    admin->cliente.SalvaMovEst(s2);
    const std::int64_t id2 = idDe(s2.UID());
    // The card balance starts from the 20.00 of the first sale. Cash is not used here, yet its
    // 50.00 + 16.00 = 66.00 is carried along with a value of 0, so the next transaction can take
    // it from this row.
    EXPECT_EQ(tranCol(id2, "PagEspValor"),
              QStringLiteral("3={saldoant: 2.00000000000000E+0001},{valor: 5.00000000000000E+0000}\r\n"
                             "1={saldoant: 6.60000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n"
                             "2={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"));
    EXPECT_DOUBLE_EQ(estoque(p10), 14);
    // 5.00 less the same 2.5 %: 0.125 off.
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorReceber FROM Recebiveis WHERE Tran = :u"),
                    {{"u", Variant(s2.UID())}}),
              din("4.875"));
    EXPECT_DOUBLE_EQ(cli("FidPontos"), 5);

    // W3: the cancel gives stock, points and cash back; the card kind drops out of the later row's balances.
    admin->cliente.CancelaTran(std::int32_t(s1), QStringLiteral("quem for"), QStringLiteral("teste"));
    EXPECT_TRUE(tranBool(s1, "Cancelado"));
    EXPECT_EQ(tranCol(s1, "CanceladoPor"), QStringLiteral("admin")) << "the session's user, not the record's";
    EXPECT_EQ(tranCol(s1, "MotivoCanc"), QStringLiteral("teste"));
    // The later row is rewritten: the earlier sale's 20.00 by card and 16.00 in cash leave its
    // starting balances, while its own 5.00 stays.
    EXPECT_EQ(tranCol(id2, "PagEspValor"),
              QStringLiteral("3={saldoant: 0.00000000000000E+0000},{valor: 5.00000000000000E+0000}\r\n"
                             "1={saldoant: 5.00000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n"
                             "2={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"));
    // The first sale's 4 units come back on top of the 14 left after both sales; the 2 units of
    // the second sale stay sold.
    EXPECT_DOUBLE_EQ(estoque(p10), 18);
    EXPECT_DOUBLE_EQ(estoque(p11), 5);
    EXPECT_DOUBLE_EQ(cli("FidPontos"), 3);
    // The payment rows are kept and flagged, not deleted.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Tran = :t AND Cancelado = :v"),
                    {{"t", Variant(s1)}, {"v", Variant(true)}}),
              QStringLiteral("2"));
    // Two stored sales and one cancel. Both terminals must have received all three before their
    // lists can be compared.
    ASSERT_TRUE(esperaEventos([&] { return notas(*admin).size() == 3 && notas(outro).size() == 3; }));
    EXPECT_EQ(notas(*admin).back(), std::make_pair(int(ntTranCancelada), Guid::parse(me.UID())));
    EXPECT_EQ(notas(outro), notas(*admin)) << "every terminal hears of it, not only the sender";

    // Cancelling twice must be refused without giving stock, points or cash back a second time;
    // comparing whole dumps covers every table the dump holds.
    const QString antes = dump();
    EXPECT_EQ(codigoDe([&] { admin->cliente.CancelaTran(std::int32_t(s1), {}, QStringLiteral("de novo")); }),
              39);
    EXPECT_EQ(dump(), antes);
}

// Follows one debt from the sale that creates it through its payment, then undoes both in reverse
// order and expects the starting figures again.
TEST_P(PostingServer, ADebtPaymentClearsTheDebtsAndMustBeCancelledBeforeTheSaleItPaid) {
    // W4: Mochila 100.00 and 4 × 2.50 of Caneta, 40.00 cash, 70.00 on Ana's account, which the store's
    // default limit allows.
    configura([](TqzConfig &c) { c.LimitePadraoDebito = 500; });
    TqzMovEst s3;
    pedidoW4(s3);
    admin->cliente.SalvaMovEst(s3);
    const std::int64_t idS3 = idDe(s3.UID());
    const auto itemDe = [&](int n) {
        // The IDs of the sale's lines are needed because a debt row carries the ID of the line it
        // came from.
        return std::int64_t(real(QStringLiteral("SELECT ID FROM MovEst WHERE Tran = :t AND Item = :i"),
                                 {{"t", Variant(idS3)}, {"i", Variant(n)}}));
    };
    const std::int64_t m4 = itemDe(1), m5 = itemDe(2);
    const auto debito = [&](std::int64_t m) {
        return moeda(QStringLiteral("SELECT Valor FROM Debito WHERE Tipo = 1 AND ID = :id AND Cliente = :c"),
                     {{"id", Variant(m)}, {"c", Variant(ana)}});
    };
    // The 40.00 in cash goes to the first line, leaving 60.00 of the 100.00 owed, and nothing is
    // left for the second, which is owed in full. The customer's balance is the sum, 70.00.
    EXPECT_EQ(debito(m4), din("60"));
    EXPECT_EQ(debito(m5), din("10"));
    EXPECT_EQ(cliDin("Debito"), din("70"));
    // The part on the account shows up as d, next to the cash kind 1.
    EXPECT_EQ(tranCol(idS3, "ids_pagto"), QStringLiteral("d,1"));
    // Points come from the 40.00 paid, not from the 110.00 sold: 3 + 4 = 7.
    EXPECT_DOUBLE_EQ(cli("FidPontos"), 7);
    // A product without a stock figure keeps none; the sale must not turn the null into -1.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT EstoqueAtual FROM Produto WHERE ID = :id"), {{"id", Variant(p12)}}),
        QStringLiteral("<null>"));

    // W5: both debts paid, 5.00 off, 65.00 cash.
    TqzDebito d1;
    // One line per debt, each for its full amount. The 5.00 discount is given on the payment as a
    // whole, so 70.00 less 5.00 makes the 65.00 paid.
    for (const auto &[m, total] : {std::pair{m4, "60"}, std::pair{m5, "10"}}) {
        TqzItemDebito &l = *d1.Itens().NewItem();
        l.idTipoItem = 1;
        l.idItemID = std::uint32_t(m);
        l.idTotal = din(total);
    }
    d1.Cliente = std::int32_t(ana);
    d1.Desconto = din("5");
    d1.Pago = din("65");
    d1.Total = din("70");
    d1.CreateGuid();
    linhaPag(d1.PagEsp(), 1, 0, din("65"));
    admin->cliente.SalvaDebito(d1);
    const std::int64_t idD1 = idDe(d1.UID());
    ASSERT_GT(idD1, idS3);
    EXPECT_EQ(tranCol(idD1, "Tipo"), QStringLiteral("8"));
    EXPECT_EQ(tranCol(idD1, "Func"), QStringLiteral("admin")) << "an empty author is the session's user";
    // Cash before the payment is the opening 50.00 plus the 40.00 of the sale.
    EXPECT_EQ(tranCol(idD1, "PagEspValor"),
              QStringLiteral("1={saldoant: 9.00000000000000E+0001},{valor: 6.50000000000000E+0001}\r\n"
                             "2={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"
                             "3={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
    // The whole discount falls on the first debt: its 60.00 is settled by 55.00 in money and 5.00
    // off, and the sale line records both parts.
    EXPECT_EQ(moeda(QStringLiteral("SELECT PagoPost FROM MovEst WHERE ID = :id"), {{"id", Variant(m4)}}),
              din("55"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT DescPost FROM MovEst WHERE ID = :id"), {{"id", Variant(m4)}}),
              din("5"));
    EXPECT_EQ(cliDin("Debito"), Currency());
    // The 65.00 paid brings six more points: 7 + 6 = 13.
    EXPECT_DOUBLE_EQ(cli("FidPontos"), 13);

    // W6: the sale cannot go while its payment stands; the payment first, then the sale.
    QString antes = dump();
    EXPECT_EQ(codigoDe([&] { admin->cliente.CancelaTran(std::int32_t(idS3), {}, {}); }), 39);
    EXPECT_EQ(dump(), antes);
    admin->cliente.CancelaTran(std::int32_t(idD1), {}, {});
    // Cancelling the payment brings the debts back under their old IDs and amounts, so the sale is
    // again as it was before being paid.
    EXPECT_EQ(debito(m4), din("60"));
    EXPECT_EQ(debito(m5), din("10"));
    EXPECT_EQ(cliDin("Debito"), din("70"));
    EXPECT_DOUBLE_EQ(cli("FidPontos"), 7);
    admin->cliente.CancelaTran(std::int32_t(idS3), {}, {});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
    EXPECT_EQ(cliDin("Debito"), Currency());
    // With the sale gone too, points and stock are back at the fixture's 3 and 20.
    EXPECT_DOUBLE_EQ(cli("FidPontos"), 3);
    EXPECT_DOUBLE_EQ(cli("FidTotal"), 3);
    EXPECT_DOUBLE_EQ(estoque(p10), 20);
}

// The order is posted with no session open and paid in a later one. It must take the stock once,
// on ordering, and enter the cash balances once, on payment.
TEST_P(PostingServer, APendingOrderStaysOutOfTheSessionUntilItIsPaid) {
    // W7: the order needs no open session; paying it re-posts it with the version it was read with.
    admin->cliente.FecharCaixa(caixa, Currency());
    TqzMovEst s5;
    // 4 × 2.50 with nothing paid yet.
    venda(s5, "10", "0");
    s5.SetPagPend(true);
    item(s5, p10, 4, "2.5");
    admin->cliente.SalvaMovEst(s5);
    const std::int64_t id = idDe(s5.UID());
    ASSERT_GT(id, 0);
    // Session 0 and an empty date mark an order that does not belong to a cash session yet.
    EXPECT_EQ(tranCol(id, "Caixa"), QStringLiteral("0"));
    EXPECT_EQ(tranCol(id, "DataHora"), QStringLiteral("<null>"));
    // Unpaid, yet not a debt: the amount is not put on the customer's account.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
    // The units leave the current stock at once and are counted as pending: 20 becomes 16 and 4.
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    EXPECT_DOUBLE_EQ(estoque(p10, "EstoquePend"), 4);

    caixa = admin->cliente.AbrirCaixa(Currency());
    TqzLancExtra r0;
    // A deposit of 50.00 gives the new session a known cash balance, the 50.00 that the paid order
    // starts from further down.
    r0.Tipo = 9;
    r0.Total = din("50");
    admin->cliente.SalvaLancExtra(r0);
    s5.SetID(std::int32_t(id));
    s5.SetOperacao(2);
    // The version read from the stored row; without the current one the server would answer 69.
    s5.SetUpdID(tranCol(id, "UpdID"));
    s5.SetPagPend(false);
    s5.SetPago(din("10"));
    // The line has to name its two stored rows so that the change applies to them and does not add
    // another line.
    TqzItemMovEst &im = *s5.Itens().GetItem(0);
    im.imID =
        std::int32_t(real(QStringLiteral("SELECT ID FROM MovEst WHERE Tran = :t"), {{"t", Variant(id)}}));
    im.imITran = std::int32_t(
        real(QStringLiteral("SELECT ITran FROM MovEst WHERE ID = :m"), {{"m", Variant(im.imID)}}));
    im._Operacao = opItemAlterado;
    linhaPag(s5.PagEsp(), 1, 0, din("10"));
    admin->cliente.SalvaMovEst(s5);
    EXPECT_EQ(tranCol(id, "Caixa"), QString::number(caixa));
    EXPECT_EQ(tranCol(id, "CaixaPag"), QString::number(caixa));
    EXPECT_EQ(tranCol(id, "PagEspValor"),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 1.00000000000000E+0001}\r\n"
                             "2={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"
                             "3={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"));
    // The line records the 20 units that were there before the order took its own 4. The current
    // stock stays at 16 because paying must not take them again; just the pending count drops to
    // 0.
    EXPECT_DOUBLE_EQ(
        real(QStringLiteral("SELECT EstoqueAnt FROM MovEst WHERE ID = :m"), {{"m", Variant(im.imID)}}), 20);
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    EXPECT_DOUBLE_EQ(estoque(p10, "EstoquePend"), 0);
    // The point for 10.00 is there once the order is paid: 3 + 1 = 4.
    EXPECT_DOUBLE_EQ(cli("FidPontos"), 4);

    // The same request once more (its answer lost on the way) is answered as the first was; another change
    // with that version finds someone else's change first.
    const QString antes = dump();
    // s5 still carries the version from before the payment, so it is the unchanged content that
    // lets this request through, and the new note below that gets it refused.
    EXPECT_EQ(codigoDe([&] { admin->cliente.SalvaMovEst(s5); }), 0);
    EXPECT_EQ(dump(), antes);
    s5.SetObs(QStringLiteral("entregar amanhã"));
    EXPECT_EQ(codigoDe([&] { admin->cliente.SalvaMovEst(s5); }), 69);
    EXPECT_EQ(dump(), antes);
}

// Sends the same sale twice, first refused and then allowed, to show that the refusal leaves
// nothing behind that would block the second attempt.
TEST_P(PostingServer, ASaleBeyondTheStockIsRefusedWithNothingWrittenAndNoEvent) {
    // W8, with the store's setting changed through the server while it runs.
    configura([](TqzConfig &c) { c.NaoVenderAlemEstoque = true; });
    TqzMovEst me;
    venda(me, "90", "90");
    // Six units where five are in stock.
    item(me, p11, 6, "15");
    linhaPag(me.PagEsp(), 1, 0, din("90"));
    // Taken after the setting was changed, since that change is itself stored in the database.
    const QString antes = dump();
    EXPECT_EQ(codigoDe([&] { admin->cliente.SalvaMovEst(me); }), 52);
    EXPECT_EQ(dump(), antes);

    // The permission is given on the line, and it overrides the store's setting: 5 - 6 leaves -1.
    me.Itens().GetItem(0)->imPermSemEstoque = true;
    admin->cliente.SalvaMovEst(me);
    EXPECT_DOUBLE_EQ(estoque(p11), -1);
    ASSERT_TRUE(esperaEventos([&] { return !notas(*admin).empty(); }));
    EXPECT_EQ(notas(*admin).size(), 1u) << "only the stored sale is announced";
}

// Ends the server, starts a new process on the same database and sells, so that the settings in
// force can only have come from what was stored.
TEST_P(PostingServer, AServerStartedAgainPostsWithTheStoredConfiguration) {
    // The terminal goes first, as it is connected to the server about to end.
    admin.reset();
    server->signal(SIGTERM);
    // A requested stop has to end with exit code 0, within the time waitExit() allows.
    ASSERT_EQ(server->waitExit(), std::optional<int>(0));
    server = std::make_unique<qz::test::QelservProcess>();
    ASSERT_TRUE(server->start({"--db", scratch->url()})) << server->output().toStdString();
    // A new terminal is needed because the port is asked of the new server process.
    admin = std::make_unique<TerminalPostagem>(server->port());
    admin->entra(QStringLiteral("admin"));

    TqzMovEst me;
    venda(me, "30", "30");
    item(me, p11, 2, "15");
    linhaPag(me.PagEsp(), 1, 0, din("30"));
    admin->cliente.SalvaMovEst(me);
    // 30.00 earns three points on top of the 3 Ana had.
    EXPECT_DOUBLE_EQ(cli("FidPontos"), 6) << "loyalty on, one point per 10.00";
}

// A withdrawal and a deposit of the same amount, the second starting from the balance the first
// left.
TEST_P(PostingServer, CashEntriesMoveTheCashKindOnly) {
    // W9: a withdrawal of 20.00, then a deposit of 20.00.
    const auto lanca = [&](int tipo) {
        TqzLancExtra le;
        le.Tipo = tipo;
        le.Total = din("20");
        admin->cliente.SalvaLancExtra(le);
        // The entry is looked up as the newest of its type in the session. For type 9 that
        // matters, since an earlier deposit may be there too.
        return std::int64_t(real(QStringLiteral("SELECT MAX(ID) FROM Tran WHERE Tipo = :t AND Caixa = :c"),
                                 {{"t", Variant(tipo)}, {"c", Variant(caixa)}}));
    };
    const std::int64_t idSaida = lanca(10);
    // The amount is sent as a positive 20.00 and stored negative for type 10. In the text the
    // minus sign takes the place of the blank that stands before a positive number.
    EXPECT_EQ(tranCol(idSaida, "PagEspValor"),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor:-2.00000000000000E+0001}\r\n"
                             "2={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"
                             "3={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"));
    EXPECT_EQ(
        moeda(QStringLiteral("SELECT Valor FROM PagEspecies WHERE Tran = :t AND Especie = 1 AND Tipo = 0"),
              {{"t", Variant(idSaida)}}),
        din("-20"));
    // A cash entry leaves nothing to be received later, unlike a card payment.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Recebiveis WHERE Tran = :u"),
                    {{"u", Variant(tranCol(idSaida, "UID"))}}),
              QStringLiteral("0"));

    // The deposit starts from 50.00 - 20.00 = 30.00 and brings the balance back to 50.00.
    const std::int64_t idEntrada = lanca(9);
    EXPECT_EQ(tranCol(idEntrada, "PagEspValor"),
              QStringLiteral("1={saldoant: 3.00000000000000E+0001},{valor: 2.00000000000000E+0001}\r\n"
                             "2={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"
                             "3={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"));
}

// The smaller requests reach their handlers and post as the session's user, not as the name a record carries.
TEST_P(PostingServer, TheOtherPostingRequestsActAsTheSessionUser) {
    // A plain client that sends hand-made records, so that the requests can carry a user name
    // other than the one logged in.
    qz::test::EventClient c;
    ASSERT_TRUE(c.openTcp(server->port()));
    ASSERT_EQ(c.request(ReqLogin, RegLogin("admin", {}, false, 0)).result, 0);
    ASSERT_EQ(c.request(ReqAjustaPontosFid, RegAjustaPontosFid("intruso", std::int32_t(ana), 1, 10, "bônus"))
                  .result,
              0);
    EXPECT_EQ(valor(QStringLiteral("SELECT Func FROM Tran WHERE Tipo = 14")), QStringLiteral("admin"));
    // The accented letter must come back unchanged from the record and the database.
    EXPECT_EQ(valor(QStringLiteral("SELECT Obs FROM Tran WHERE Tipo = 14")), QStringLiteral("bônus"));
    EXPECT_DOUBLE_EQ(cli("FidPontos"), 13);

    TqzSalvaCredito credito;
    credito.Adicionar = true;
    credito.Cliente = std::uint32_t(ana);
    credito.Valor = din("10");
    admin->cliente.SalvaCredito(credito);
    EXPECT_EQ(cliDin("ValorCred"), din("10"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Func FROM Tran WHERE Tipo = 2")), QStringLiteral("admin"));

    TqzSalvaCC cc;
    cc.Adicionar = true;
    cc.Cliente = std::uint32_t(ana);
    cc.NomeCli = QStringLiteral("Ana");
    cc.Valor = din("15");
    // The GUID has to exist before sending, because the stored row is found by it afterwards.
    cc.CreateGuid();
    linhaPag(cc.PagEsp(), 1, 0, din("15"));
    admin->cliente.SalvaCC(cc);
    EXPECT_EQ(tranCol(idDe(cc.UID()), "Tipo"), QStringLiteral("34"));

    ASSERT_EQ(c.request(ReqZerarEstoque, RegZerarEstoque("intruso")).result, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT Func FROM Tran WHERE Tipo = 17")), QStringLiteral("admin"));
    EXPECT_DOUBLE_EQ(estoque(p10), 0);
    EXPECT_DOUBLE_EQ(estoque(p11), 0);

    // A rejected fiscal document is generated again, and every terminal hears of it.
    TqzMovEst me;
    venda(me, "5", "5");
    item(me, p12, 1, "5");
    linhaPag(me.PagEsp(), 1, 0, din("5"));
    admin->cliente.SalvaMovEst(me);
    const std::int64_t id = idDe(me.UID());
    // Both states are written straight into the table, so that each of the two requests below has
    // something to set back to 1.
    dm->ExecQuery(QStringLiteral("UPDATE Tran SET StatusNFE = 50, StatusReembolso = 3 WHERE ID = :id"),
                  {{"id", Variant(id)}});
    // The condition is never true, so this just lets 50 ms pass for the sale's own announcement to
    // arrive. It is then dropped, and the one awaited below can only come from the new request.
    esperaEventos([] { return false; }, 50);
    admin->limpaEventos();
    admin->cliente.ReemitirNFCe(Guid::parse(me.UID()));
    EXPECT_EQ(tranCol(id, "StatusNFE"), QStringLiteral("1"));
    ASSERT_TRUE(esperaEventos([&] { return !notas(*admin).empty(); }));
    EXPECT_EQ(notas(*admin).front(), std::make_pair(int(ntTranSalva), Guid::parse(me.UID())));
    admin->cliente.ReprocessarCancelamentoVq(Guid::parse(me.UID()));
    EXPECT_EQ(tranCol(id, "StatusReembolso"), QStringLiteral("1"));
}

// Each refusal of the engine reaches the terminal as its code and leaves every table as it was.
TEST_P(PostingServer, RefusalsComeBackAsTheirCodesWithTheDatabaseUnchanged) {
    TqzMovEst venda1;
    venda(venda1, "10", "10");
    item(venda1, p10, 4, "2.5");
    linhaPag(venda1.PagEsp(), 1, 0, din("10"));
    admin->cliente.SalvaMovEst(venda1);
    const std::int64_t id1 = idDe(venda1.UID());
    // The version after the first sale, which a later case needs to get past the version check.
    const QString updId = tranCol(id1, "UpdID");

    // A change of a stored sale, as a terminal that read it builds it.
    const auto alteracao = [&](TqzMovEst &me, const QString &versao) {
        venda(me, "10", "10");
        me.SetUID(venda1.UID());
        me.SetID(std::int32_t(id1));
        me.SetOperacao(2);
        me.SetUpdID(versao);
        me.SetCaixaPag(tranCol(id1, "CaixaPag").toInt());
        linhaPag(me.PagEsp(), 1, 0, din("10"));
    };
    // An unpaid return of one unit of the product, referring to that sale.
    const auto devolve = [&](std::int64_t prod, const char *unit) {
        TqzMovEst dev;
        venda(dev, unit, "0");
        // The return type has to be set on the transaction and on the line; UID_Ref ties the
        // return to the sale.
        dev.SetTipo(18);
        TqzItemMovEst &im = item(dev, prod, 1, unit);
        im.imTipoTran = 18;
        dev.SetUID_Ref(venda1.UID());
        admin->cliente.SalvaMovEst(dev);
    };
    // The preparation is optional and may change the database; the request in envia must not.
    struct Caso {
        const char *oque;
        int codigo;
        std::function<void()> envia;
        std::function<void()> prepara = {};
    };
    // The cases share one database and depend on their order: one closes the session, the next
    // opens another, which makes the first sale belong to a closed session for the cases after it.
    const std::vector<Caso> casos = {
        {"a change with an old version", 69,
         [&] {
             TqzMovEst me;
             alteracao(me, Guid::create().toString());
             admin->cliente.SalvaMovEst(me);
         }},
        {"a return that would take the customer below zero points", 56, [&] { devolve(p12, "100"); },
         [&] {
             // Makes the sale look as if it had earned 50 points, far more than the 4 Ana has (3
             // at the start and 1 for the 10.00), so that taking them back would go below zero.
             dm->ExecQuery(QStringLiteral(
                               "UPDATE ITran SET FidPontos = 50, FidFator = 1, FidMov = :t WHERE Tran = :id"),
                           {{"t", Variant(true)}, {"id", Variant(id1)}});
         }},
        {"a sale while no cash session is open", 26,
         [&] {
             TqzMovEst me;
             venda(me, "5", "5");
             item(me, p10, 2, "2.5");
             linhaPag(me.PagEsp(), 1, 0, din("5"));
             admin->cliente.SalvaMovEst(me);
         },
         [&] { admin->cliente.FecharCaixa(caixa, Currency()); }},
        {"a change of a sale of a closed session", 35,
         [&] {
             TqzMovEst me;
             // Sent with the current version, so that the closed session is the reason for the
             // refusal and not the version.
             alteracao(me, updId);
             admin->cliente.SalvaMovEst(me);
         },
         [&] { caixa = admin->cliente.AbrirCaixa(Currency()); }},
        {"a cash entry of a closed session", 35,
         [&] {
             TqzLancExtra le;
             // The oldest deposit was recorded in the session closed above, while the record names
             // the new session. The refusal has to follow from the stored entry.
             le.ID = std::int32_t(real(QStringLiteral("SELECT MIN(ID) FROM Tran WHERE Tipo = 9")));
             le.Tipo = 9;
             le.Total = din("60");
             le.Caixa = caixa;
             admin->cliente.SalvaLancExtra(le);
         }},
        {"a cancel of a sale with a later return", 39,
         [&] { admin->cliente.CancelaTran(std::int32_t(id1), {}, {}); }, [&] { devolve(p10, "2.5"); }},
    };
    for (const Caso &c : casos) {
        // Runs before the dump, so that the changes it makes are not taken for traces of the
        // refused request.
        if (c.prepara) c.prepara();
        const QString antes = dump();
        esperaEventos([] { return false; }, 50); // what earlier posts announced
        admin->limpaEventos();
        EXPECT_EQ(codigoDe(c.envia), c.codigo) << c.oque;
        EXPECT_EQ(dump(), antes) << c.oque;
        // A wrong announcement would arrive with some delay, so the list is given time before it
        // is expected to be empty.
        esperaEventos([] { return false; }, 50);
        EXPECT_TRUE(notas(*admin).empty()) << c.oque;
    }
}

// Counts the notices at a terminal that sends nothing itself; each accepted step must add exactly
// one.
TEST_P(PostingServer, CashOpenCloseAndDateCorrectionTellEveryTerminal) {
    TerminalPostagem outro(server->port());
    outro.entra(QStringLiteral("admin"));
    const auto avisos = [&] { return outro.eventos(qzmc_AbriuFechouCaixa).size(); };

    // A session is already open. The wait for exactly one notice after the close below also shows
    // that this refusal sent none.
    EXPECT_EQ(codigoDe([&] { admin->cliente.AbrirCaixa(Currency()); }), 41);
    admin->cliente.FecharCaixa(caixa, din("50"));
    ASSERT_TRUE(esperaEventos([&] { return avisos() == 1; }));
    EXPECT_FALSE(flag(QStringLiteral("SELECT Aberto FROM Caixa WHERE ID = :id"), {{"id", Variant(caixa)}}));
    EXPECT_EQ(valor(QStringLiteral("SELECT UsuarioFech FROM Caixa WHERE ID = :id"), {{"id", Variant(caixa)}}),
              QStringLiteral("admin"));

    // With an ID the call opens that same session again and returns its number instead of creating
    // a new one.
    EXPECT_EQ(admin->cliente.AbrirCaixa(Currency(), std::uint32_t(caixa)), caixa) << "reopened";
    ASSERT_TRUE(esperaEventos([&] { return avisos() == 2; }));
    admin->cliente.FecharCaixa(caixa, din("50"));
    ASSERT_TRUE(esperaEventos([&] { return avisos() == 3; }));

    // A fixed date can be compared exactly with the stored number. The opening date is passed
    // empty.
    const DateTime fechamento = DateTime::encode(2024, 3, 5, 18, 0);
    admin->cliente.CorrigeDataCaixa(caixa, DateTime(), fechamento);
    ASSERT_TRUE(esperaEventos([&] { return avisos() == 4; }));
    EXPECT_EQ(real(QStringLiteral("SELECT Fechamento FROM Caixa WHERE ID = :id"), {{"id", Variant(caixa)}}),
              fechamento.value());
    // The correction leaves a transaction of its own, of type 13.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 13")), QStringLiteral("1"));

    // A refusal tells nobody.
    EXPECT_EQ(codigoDe([&] { admin->cliente.FecharCaixa(caixa, Currency()); }), 42);
    esperaEventos([] { return false; }, 100);
    EXPECT_EQ(avisos(), 4u);
}

// The server checks the session user's rights itself, whatever user name the record carries.
TEST_P(PostingServer, ASessionWithoutTheRightIsRefusedAndNothingChanges) {
    // The rights text holds one number=N per line for a right taken away. Others tried below, such
    // as 37, 101 and 6, are not listed and are refused all the same, so a user does not have those
    // without an entry.
    novoUsuario(QStringLiteral("joao"), QStringLiteral("20=N\r\n59=N\r\n28=N\r\n61=N\r\n62=N"));
    // Sold by the administrator, so that there is a stored sale for the cancel and the change
    // below to aim at.
    TqzMovEst me;
    venda(me, "10", "10");
    item(me, p10, 4, "2.5");
    linhaPag(me.PagEsp(), 1, 0, din("10"));
    admin->cliente.SalvaMovEst(me);
    const std::int32_t id = std::int32_t(idDe(me.UID()));

    TerminalPostagem joao(server->port());
    joao.entra(QStringLiteral("joao"));
    struct Caso {
        const char *oque;
        std::function<void()> envia;
    };
    // The number in brackets is the right the request needs; two of the requests are open to
    // administrators alone.
    const std::vector<Caso> casos = {
        {"cancel (37)", [&] { joao.cliente.CancelaTran(id, QStringLiteral("admin"), {}); }},
        {"close the session (20)", [&] { joao.cliente.FecharCaixa(caixa, Currency()); }},
        {"reopen a session (101)", [&] { joao.cliente.AbrirCaixa(Currency(), std::uint32_t(caixa)); }},
        {"loyalty correction (41)", [&] { joao.cliente.AjustaPontosFid(std::int32_t(ana), 1, 10, {}); }},
        {"zero the stock (administrators)", [&] { joao.cliente.ZerarEstoque(); }},
        {"date correction (administrators)",
         [&] { joao.cliente.CorrigeDataCaixa(caixa, DateTime(), DateTime::now()); }},
        {"credit correction (12)",
         [&] {
             TqzSalvaCredito c;
             c.Adicionar = true;
             c.Cliente = std::uint32_t(ana);
             c.Valor = din("10");
             joao.cliente.SalvaCredito(c);
         }},
        {"a purchase (6)",
         [&] {
             TqzMovEst compra;
             compra.CriaUID();
             compra.SetOperacao(1);
             compra.SetTipo(5);
             item(compra, p10, 10, "1").imTipoTran = 5;
             joao.cliente.SalvaMovEst(compra);
         }},
        {"a sale (59)",
         [&] {
             TqzMovEst v;
             venda(v, "5", "5");
             item(v, p10, 2, "2.5");
             linhaPag(v.PagEsp(), 1, 0, din("5"));
             joao.cliente.SalvaMovEst(v);
         }},
        {"a change of a stored sale (28, 61 or 62)",
         [&] {
             TqzMovEst v;
             venda(v, "10", "10");
             v.SetUID(me.UID());
             v.SetID(id);
             v.SetOperacao(2);
             // The current version, so that a missing right is what stops the change.
             v.SetUpdID(tranCol(id, "UpdID"));
             linhaPag(v.PagEsp(), 1, 0, din("10"));
             joao.cliente.SalvaMovEst(v);
         }},
        {"a withdrawal (19)",
         [&] {
             TqzLancExtra le;
             le.Tipo = 10;
             le.Total = din("5");
             joao.cliente.SalvaLancExtra(le);
         }},
    };
    for (const Caso &c : casos) {
        const QString antes = dump();
        // The code is the same in each case, and it is the lack of a right that must be reported,
        // even where the request would also fail for another reason, such as reopening a session
        // that is open.
        EXPECT_EQ(codigoDe(c.envia), ResSemDireito) << c.oque;
        EXPECT_EQ(dump(), antes) << c.oque;
    }
    // What the user may do still goes: an order ("Realizar pedido" is granted by default).
    TqzMovEst outra;
    // Right 59 is denied to this user, so an accepted order shows that ordering is checked apart
    // from selling.
    venda(outra, "5", "0");
    outra.SetPagPend(true);
    item(outra, p10, 2, "2.5");
    joao.cliente.SalvaMovEst(outra);
    EXPECT_GT(idDe(outra.UID()), 0);
}

// The acting user is read from the store for every request: a right taken away, or the user made inactive,
// by another connection while the terminal stays logged in holds from its next request on.
TEST_P(PostingServer, ARightTakenAwayOrAUserMadeInactiveHoldsFromTheNextRequest) {
    // With an empty rights text the user has the default rights, and selling is one of them.
    novoUsuario(QStringLiteral("joao"), QString());
    TerminalPostagem joao(server->port());
    joao.entra(QStringLiteral("joao"));
    const auto vende = [&] {
        TqzMovEst v;
        venda(v, "5", "5");
        item(v, p10, 2, "2.5");
        linhaPag(v.PagEsp(), 1, 0, din("5"));
        joao.cliente.SalvaMovEst(v);
    };
    // Writes through the test's own connection, so the server is not told of the change and can
    // learn of it just by reading the row again.
    const auto muda = [&](const char *coluna, const Variant &v) {
        dm->ExecQuery(
            QStringLiteral("UPDATE Usuario SET %1 = :v WHERE Username = 'joao'").arg(QLatin1String(coluna)),
            {{"v", v}});
    };
    const auto vendas = [&] { return valor(QStringLiteral("SELECT COUNT(*) FROM Tran")); };
    EXPECT_EQ(codigoDe(vende), 0);
    const QString depoisDaPrimeira = vendas();
    muda("Direitos", Variant(QStringLiteral("59=N")));
    EXPECT_EQ(codigoDe(vende), ResSemDireito);
    EXPECT_EQ(vendas(), depoisDaPrimeira);
    // Giving the right back works in the same way, without a new login.
    muda("Direitos", Variant(QString()));
    EXPECT_EQ(codigoDe(vende), 0);
    const QString depoisDaSegunda = vendas();
    EXPECT_NE(depoisDaSegunda, depoisDaPrimeira);
    muda("Inativo", Variant(true));
    // The test asks for a refusal here and leaves the exact code open.
    EXPECT_NE(codigoDe(vende), 0);
    EXPECT_EQ(vendas(), depoisDaSegunda);
}

// Before a login, and with input that does not decode or has no meaning, the server refuses with a clear
// code below the transport range and writes nothing.
TEST_P(PostingServer, BadInputAndRequestsBeforeLoginAreRefusedWithNothingWritten) {
    const QString antes = dump();
    qz::test::EventClient anonimo;
    ASSERT_TRUE(anonimo.openTcp(server->port()));
    TqzMovEst valida;
    venda(valida, "5", "5");
    item(valida, p10, 2, "2.5");
    linhaPag(valida.PagEsp(), 1, 0, din("5"));
    // The bytes of a valid sale, used whole before the login and later cut short or lengthened.
    MemoryStream sv;
    valida.SalvaStream(sv, false);
    const QByteArray vendaValida = sv.data();
    // The sale request gets a valid body and the others 54 zero bytes, yet all must give the same
    // code. The login is therefore checked before the content; once logged in, content that does
    // not decode gives a different code.
    for (std::int32_t id : {9393, 9394, 9395, 9397, 9398, 9405, 9406, 9407, 9412, 9433, 9436, 9444, 9445})
        EXPECT_EQ(anonimo.request(id, id == 9394 ? vendaValida : QByteArray(54, '\0')).result,
                  ResHandleInvalido)
            << id;
    EXPECT_EQ(dump(), antes);

    const auto objeto = [](TClasseCS &o) {
        MemoryStream s;
        o.SalvaStream(s, false);
        return s.data();
    };
    TqzMovEst tipoDesconhecido;
    venda(tipoDesconhecido, "5", "5");
    // Type 8 is what a debt payment is stored as, and that has its own request.
    tipoDesconhecido.SetTipo(8);
    item(tipoDesconhecido, p10, 2, "2.5");
    TqzMovEst tipoSemNome;
    venda(tipoSemNome, "5", "5");
    tipoSemNome.SetTipo(77);
    TqzLancExtra lancInvalido;
    // Cash entries are of type 9 or 10; type 4 is a sale.
    lancInvalido.Tipo = 4;
    lancInvalido.Total = din("5");
    TqzSalvaCC ajusteInvalido;
    ajusteInvalido.AjustarValor = true;
    ajusteInvalido.TipoAjuste = 4;
    ajusteInvalido.Valor = din("5");
    struct Caso {
        const char *oque;
        std::int32_t id;
        QByteArray dados;
    };
    // The bodies are wrong in different ways: a byte too few or too many, an empty record, a value
    // out of range, or an object that decodes but has a type its request does not take.
    const std::vector<Caso> casos = {
        {"cancel record one byte short", 9393, RegCancelaTran("admin", 1, "x").left(285)},
        {"cash open record one byte long", 9397, RegAbreCaixa("admin", Currency(), 0) + '\0'},
        {"cash open of a negative session", 9397, RegAbreCaixa("admin", Currency(), -5)},
        {"cash close record empty", 9398, QByteArray()},
        {"date correction with a date that is not a number", 9407,
         RegCorrigeDataCaixa("admin", 1, DateTime(std::nan("")), DateTime())},
        {"loyalty record of the wrong size", 9412, QByteArray(200, '\0')},
        {"loyalty factor out of range", 9412, RegAjustaPontosFid("admin", 0, 7, 1, {})},
        {"zero stock record of the wrong size", 9433, QByteArray(30, '\0')},
        {"a GUID of 15 bytes", 9436, QByteArray(15, '\x01')},
        {"a GUID of 17 bytes", 9445, QByteArray(17, '\x01')},
        {"a sale stream cut short", 9394, vendaValida.left(vendaValida.size() / 2)},
        {"a sale stream with bytes after it", 9394, vendaValida + "lixo"},
        {"garbage for a sale", 9394, QByteArray("\xff\x00\x13garbage", 10)},
        {"a debt payment that is not a stream", 9395, QByteArray(40, '\x07')},
        {"a sale of a type with a request of its own", 9394, objeto(tipoDesconhecido)},
        {"a sale of a type without a name", 9394, objeto(tipoSemNome)},
        {"a cash entry of a sale's type", 9405, objeto(lancInvalido)},
        {"an account adjustment of a type it may not make", 9444, objeto(ajusteInvalido)},
        {"an empty credit change", 9406, QByteArray()},
    };
    qz::test::EventClient c;
    ASSERT_TRUE(c.openTcp(server->port()));
    // The login's answer starts with the session handle as a little-endian 32-bit number. A
    // positive one proves the login worked, so the refusals below are about the content.
    const std::int32_t handle = qFromLittleEndian<std::int32_t>(
        c.request(ReqLogin, RegLogin("admin", {}, false, 0)).payload.constData());
    ASSERT_GT(handle, 0);
    for (const Caso &caso : casos) {
        const net::ChannelReply r = c.request(caso.id, caso.dados);
        EXPECT_EQ(r.result, ResRegistroInvalido) << caso.oque;
    }
    EXPECT_EQ(dump(), antes);
    // The same connection took all these requests and must still be open: bad input costs the
    // request, not the session.
    EXPECT_TRUE(c.channel().isOpen());

    // What decodes but names what the store does not have is the engine's to refuse, before it writes.
    struct CasoEngine {
        const char *oque;
        int codigo;
        // Completes a sale that already has its total of 5.00 and its cash payment line.
        std::function<void(TqzMovEst &)> monta;
    };
    const std::vector<CasoEngine> doEngine = {
        {"a product that does not exist", 3, [&](TqzMovEst &me) { item(me, 9999, 1, "5"); }},
        {"a payment kind that does not exist", 3,
         [&](TqzMovEst &me) {
             item(me, p12, 1, "5");
             me.PagEsp().GetItem(0)->peEspecie = 77;
         }},
        {"a negative quantity on a sale", 1,
         [&](TqzMovEst &me) {
             item(me, p10, -2, "2.5");
             // The gross total is set to -2 × 2.50, so that it agrees with the line and the
             // negative quantity is what gets refused.
             me.SetTotalBruto(din("-5"));
         }},
    };
    for (const CasoEngine &caso : doEngine) {
        TqzMovEst me;
        venda(me, "5", "5");
        linhaPag(me.PagEsp(), 1, 0, din("5"));
        caso.monta(me);
        EXPECT_EQ(codigoDe([&] { admin->cliente.SalvaMovEst(me); }), caso.codigo) << caso.oque;
        // Compared with the dump from the very start of the test, so these refusals and all the
        // earlier ones together must have left no trace.
        EXPECT_EQ(dump(), antes) << caso.oque;
    }
}

// Without this line the parameterised tests above would have no database to run on.
QZ_DB_BACKENDS(PostingServer);
