// Postings worked through as a shop uses them, each checked against the store's invariants computed from the
// rows alone: change at the till close, credit spent and kept, edits made from a stale copy or naming rows of
// other transactions, tax added on top, the paying session's chain, moves in time and session, resends of an
// edit or a cancel, transfer files waiting in the outbox, and a debt paid beyond its value.
#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PostagemTeste.h"
#include "base/qzDebugLog.h"
#include "engine/TransferOutbox.h"
#include "engine/qzDMCaixa.h"
#include "objects/qzDebito.h"
#include "objects/qzLancExtra.h"
#include "objects/qzSalvaCredito.h"
#include "platform/core/ByteStream.h"
#include "tests/support/StoreInvariants.h"

using namespace qz;

namespace {

// Requests are built and posted through dm by small helpers, and TearDown then runs the invariant
// checker over the stored rows, so a broken balance fails even a test that was not looking for it.
// Tests call invariantes as well where a later step would hide the state in between. copia sends a
// request through its byte form, giving the separate copies that stale edits and resends need. A
// refusal is shown by its code together with two equal dumps, one taken before the call and one
// after. The check in TearDown has to come before the base class takes the fixture down.
class PostagemCoerente : public qz::test::PostagemTeste {
protected:
    void configura(TqzConfig &c) override { c.PedirSaldoF = true; }

    void TearDown() override {
        // Without a database there are no rows to check, and SetUp leaves db empty in that case.
        if (db && !semInvariantes) {
            const QStringList quebras = qz::test::storeInvariantBreaks(*db);
            EXPECT_TRUE(quebras.isEmpty()) << quebras.join(QLatin1Char('\n')).toStdString();
        }
        PostagemTeste::TearDown();
    }
    // The checker reads the customers' debts outside current-account mode.
    bool semInvariantes = false;

    // Checks at once instead of at the end. A test that goes on to cancel needs this, since the
    // cancel could undo a wrong balance before TearDown sees it. semInvariantes does not switch
    // this one off.
    void invariantes() {
        const QStringList quebras = qz::test::storeInvariantBreaks(*db);
        EXPECT_TRUE(quebras.isEmpty()) << quebras.join(QLatin1Char('\n')).toStdString();
    }
    // The expected code is 0 unless the caller names a refusal; callers that do so drop the
    // returned ID.
    std::int64_t salva(TqzMovEst &me, std::int32_t esperado = 0) {
        EXPECT_EQ(dm->SalvaMovEst(me, false), esperado);
        return me.ID();
    }
    // A sale of n units of p10 at unit, paid in cash with the change given.
    std::int64_t vendaDinheiro(TqzMovEst &me, int n, const char *unit, const char *dado, const char *troco) {
        // Multiplied as decimals, so 3 times 2.49 is exactly 7.47 with no binary rounding.
        const Currency total = din(unit).times(Decimal::fromInt(n));
        qz::test::vendaNova(me, ana, "0", dado);
        // Replaces the "0" given to vendaNova, as the total is worked out here from quantity and
        // price.
        me.SetTotalBruto(total);
        item(me, p10, n, unit);
        // The line holds the money tendered and the change apart; what stays in the till is the
        // difference, for example 10.00 less 2.53.
        linhaPag(me.PagEsp(), 1, 0, din(dado), din(troco));
        return salva(me);
    }
    void daCredito(const char *valor) {
        TqzSalvaCredito c;
        c.Adicionar = true;
        c.Cliente = std::uint32_t(ana);
        c.Caixa = std::uint32_t(caixa);
        c.Valor = din(valor);
        c.Func = QStringLiteral("maria");
        ASSERT_EQ(dm->SalvaCredito(c), 0);
    }
    // The request as the store server decodes it from the bytes a terminal sent.
    static void copia(TqzMovEst &de, TqzMovEst &para) {
        // The bytes are read by a second stream that starts at their beginning. The target gets
        // what travels in the stream and shares no item with the source, so editing one leaves the
        // other as it was.
        qz::MemoryStream s;
        de.SalvaStream(s, false);
        qz::MemoryStream l(s.data());
        ASSERT_TRUE(para.LeStream(l));
    }
    static void tax(TqzItemMovEst &im, double perc) { qz::test::taxaNoItem(im, perc); }
    // Debts carry the ID of the sold item, so the way to a sale's debts goes through its MovEst
    // rows. Without debts SUM yields NULL, and the callers rely on that reading as zero.
    Currency debitosDe(std::int64_t tran) {
        return moeda(QStringLiteral("SELECT SUM(Valor) FROM Debito WHERE Tipo = 1 AND ID IN (SELECT ID FROM "
                                    "MovEst WHERE Tran = :t)"),
                     {{"t", Variant(tran)}});
    }
};

TEST_P(PostagemCoerente, AnExactDrawerClosesWithoutABreakAfterSalesWithChange) {
    TqzMovEst s1;
    const std::int64_t id1 = w1(s1); // 36.00 due, 40.00 tendered, 4.00 back
    TqzMovEst s2;
    const std::int64_t id2 = vendaDinheiro(s2, 3, "2.49", "10", "2.53");
    EXPECT_EQ(tranDin(id1, "Troco"), din("4"));
    // The amount paid is stored as tendered, 10.00, with the change beside it and not taken off.
    EXPECT_EQ(tranDin(id2, "Pago"), din("10"));
    EXPECT_EQ(tranDin(id2, "Troco"), din("2.53"));
    invariantes();

    // 50.00 deposited, 36.00 and 7.47 taken.
    TdmCaixa cx(*dm);
    // Counting the tendered 40.00 and 10.00 would make the drawer expect 100.00 and report 6.53
    // missing. With the change taken off, the expected sum is exactly the 93.47 counted.
    ASSERT_EQ(cx.FechaCaixa(QStringLiteral("maria"), std::int32_t(caixa), din("93.47")), 0);
    const auto caixaDin = [&](const char *col) {
        return moeda(QStringLiteral("SELECT %1 FROM Caixa WHERE ID = :id").arg(QLatin1String(col)),
                     {{"id", Variant(caixa)}});
    };
    // The session's total holds the two sales, 36.00 and 7.47, and leaves out the 50.00 deposited.
    EXPECT_EQ(caixaDin("TotalFinal"), din("43.47"));
    EXPECT_EQ(caixaDin("Quebra"), Currency());
}

TEST_P(PostagemCoerente, CreditSpentInASaleIsTakenAndComesBackOnCancel) {
    daCredito("12.34");
    TqzMovEst me;
    qz::test::vendaNova(me, ana, "10", "0");
    item(me, p10, 4, "2.5");
    // The sale has no payment line at all: 10.00 of the 12.34 credit cover it. That no debt is
    // created shows that credit counts as payment.
    me.PagEsp().SetCreditoUsado(din("10"));
    const std::int64_t id = salva(me);
    EXPECT_EQ(qz::test::cliDin(*db, "ValorCred", ana), din("2.34"));
    EXPECT_EQ(debitosDe(id), Currency());
    invariantes();

    ASSERT_EQ(dm->CancelarTran(std::int32_t(id), QStringLiteral("maria"), QStringLiteral("errada")), 0);
    EXPECT_EQ(qz::test::cliDin(*db, "ValorCred", ana), din("12.34"));
    invariantes();

    // More credit than the customer has is refused, and nothing changes.
    const QString antes = dump();
    TqzMovEst demais;
    qz::test::vendaNova(demais, ana, "15", "0");
    item(demais, p11, 1, "15");
    // 15.00 against the 12.34 that came back with the cancel.
    demais.PagEsp().SetCreditoUsado(din("15"));
    salva(demais, 11);
    EXPECT_EQ(dump(), antes);
}

TEST_P(PostagemCoerente, ChangeKeptAsCreditIsAddedAndGoesOnCancel) {
    TqzMovEst me;
    qz::test::vendaNova(me, ana, "7.47", "10");
    item(me, p10, 3, "2.49");
    // Of the 2.53 due back from 10.00, only 0.53 is handed over; the other 2.00 stay with the shop
    // as the customer's credit, set on the next line.
    linhaPag(me.PagEsp(), 1, 0, din("10"), din("0.53"));
    me.PagEsp().SetCredito(din("2"));
    const std::int64_t id = salva(me);
    EXPECT_EQ(qz::test::cliDin(*db, "ValorCred", ana), din("2"));
    invariantes();
    // The cancel has to take the credit away again, or the customer would keep 2.00 from a sale
    // that no longer counts.
    ASSERT_EQ(dm->CancelarTran(std::int32_t(id), QStringLiteral("maria"), QStringLiteral("errada")), 0);
    EXPECT_EQ(qz::test::cliDin(*db, "ValorCred", ana), Currency());
}

TEST_P(PostagemCoerente, RemovingAnItemMendsTheStockFromTheStoredRowNotTheTerminalsCopy) {
    // Terminal A holds S2 while terminal B cancels the earlier S1.
    TqzMovEst s1;
    const std::int64_t id1 = w1(s1);
    TqzMovEst s2;
    qz::test::vendaNova(s2, ana, "20", "20");
    item(s2, p10, 2, "2.5");
    item(s2, p11, 1, "15");
    linhaPag(s2.PagEsp(), 3, 1, din("20"));
    salva(s2);
    // The save notes in the object the stock before the sale: 20 less the 4 that S1 took. The
    // cancel that follows makes this figure stale in the terminal's copy but not in the store.
    ASSERT_DOUBLE_EQ(s2.Itens().GetItem(0)->imEstoqueAnt, 16);
    ASSERT_EQ(dm->CancelarTran(std::int32_t(id1), QStringLiteral("bia"), QStringLiteral("errada")), 0);

    s2.SetOperacao(2);
    // Total, amount paid and card line drop to 15.00 together, since the removed item was worth
    // 5.00.
    s2.SetTotalBruto(din("15"));
    s2.SetPago(din("15"));
    s2.PagEsp().GetItem(0)->peValor = din("15");
    s2.Itens().GetItem(0)->_Operacao = opItemRemovido;
    // An item marked this way keeps its stored row, so only the other one moves stock.
    s2.Itens().GetItem(1)->_Operacao = opItemNenhuma;
    salva(s2);
    // With S1 gone the stock stood at 18, and giving back 2 makes 20. Going by the 16 in the
    // terminal's copy would leave 16.
    EXPECT_DOUBLE_EQ(estoque(p10), 20);
    EXPECT_DOUBLE_EQ(estoque(p11), 4);
}

TEST_P(PostagemCoerente, PayingAPendingOrderWhileDroppingAnItemLeavesThatItemsStock) {
    TqzMovEst pedido;
    qz::test::vendaNova(pedido, ana, "25", "0");
    pedido.SetPagPend(true);
    item(pedido, p10, 4, "2.5");
    item(pedido, p11, 1, "15");
    salva(pedido);
    // A pending order takes its goods from stock when it is stored, before any payment: p11 goes
    // from 5 to 4.
    EXPECT_DOUBLE_EQ(estoque(p11), 4);

    // The same object now becomes an edit that pays the order and drops an item in one posting, so
    // both changes to the stock meet.
    pedido.SetOperacao(2);
    pedido.SetPagPend(false);
    pedido.SetTotalBruto(din("10"));
    pedido.SetPago(din("10"));
    linhaPag(pedido.PagEsp(), 1, 0, din("10"));
    pedido.Itens().GetItem(0)->_Operacao = opItemAlterado;
    pedido.Itens().GetItem(1)->_Operacao = opItemRemovido;
    salva(pedido);
    // The dropped item returns exactly once, and the 4 units of p10 taken by the pending order are
    // not taken again when it is paid.
    EXPECT_DOUBLE_EQ(estoque(p11), 5);
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
}

TEST_P(PostagemCoerente, AnEditNamingRowsOfAnotherKindOrTransactionIsRefusedAndChangesNothing) {
    TqzMovEst s1;
    w1(s1);
    TqzMovEst s2;
    // pedidoW2 only fills the request, so it has to be posted here; w1 above posts by itself.
    pedidoW2(s2);
    salva(s2);
    TqzLancExtra sangria;
    sangria.Tipo = 10;
    sangria.Total = din("12.34");
    sangria.Func = QStringLiteral("maria");
    ASSERT_EQ(dm->SalvaLancExtra(sangria), 0);
    // The first case below borrows the withdrawal's UpdID. An empty one could get it refused for
    // that reason and hide whether the kind of transaction is checked.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE UpdID IS NULL")), QStringLiteral("0"))
        << "every stored transaction carries an UpdID";

    struct Caso {
        const char *nome;
        std::function<void(TqzMovEst &)> prepara;
    };
    const std::vector<Caso> casos = {
        {"a sale edit carrying the withdrawal's ID and UpdID",
         [&](TqzMovEst &me) {
             // A sound sale that points to an existing row with the right UpdID. Only the type of
             // that row, a withdrawal, shows that the edit does not belong to it.
             pedidoW2(me);
             me.SetOperacao(2);
             me.SetID(sangria.ID);
             me.SetUpdID(tranCol(sangria.ID, "UpdID"));
         }},
        {"a removed item of another sale",
         [&](TqzMovEst &me) {
             // The case works on a decoded copy, so s2 stays as it was posted for the cases after
             // it.
             copia(s2, me);
             me.SetOperacao(2);
             TqzItemMovEst &im = *me.Itens().GetItem(0);
             im._Operacao = opItemRemovido;
             // Both IDs are valid and belong together, but to S1. Removing the item unchecked
             // would give back the stock of a sale that this edit does not name.
             im.imID = s1.Itens().GetItem(0)->imID;
             im.imITran = s1.Itens().GetItem(0)->imITran;
         }},
        {"a changed item of another sale",
         [&](TqzMovEst &me) {
             copia(s2, me);
             me.SetOperacao(2);
             TqzItemMovEst &im = *me.Itens().GetItem(0);
             // The same intrusion with a change in place of a removal, since the two could be
             // checked in different places.
             im._Operacao = opItemAlterado;
             im.imID = s1.Itens().GetItem(1)->imID;
             im.imITran = s1.Itens().GetItem(1)->imITran;
         }},
        {"an item of its own with another sale's line",
         [&](TqzMovEst &me) {
             copia(s2, me);
             me.SetOperacao(2);
             TqzItemMovEst &im = *me.Itens().GetItem(0);
             // The stock item is the sale's own and only its line ID is foreign, so checking imID
             // alone would let this through.
             im._Operacao = opItemRemovido;
             im.imITran = s1.Itens().GetItem(0)->imITran;
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TqzMovEst me;
        c.prepara(me);
        const QString antes = dump();
        // The four cases share one code, and the dump also proves that nothing written before the
        // refusal was kept.
        salva(me, 3);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(dump(), antes);
    }
}

TEST_P(PostagemCoerente, TaxOnTopKeepsTheHeaderTheItemsAndTheDebtsToTheCent) {
    // Five items of 1.49 at 1 %: 0.01 of tax each.
    TqzMovEst me;
    // 7.45 is the total before tax. With 0.05 of tax 7.50 is due, and the 5.00 paid leave 2.50
    // owing.
    qz::test::vendaNova(me, ana, "7.45", "5");
    for (int i = 0; i < 5; ++i)
        tax(item(me, p10, 1, "1.49"), 1);
    linhaPag(me.PagEsp(), 1, 0, din("5"));
    const std::int64_t id = salva(me);
    // Each item's 0.0149 rounds to 0.01, so the sum is 0.05. Taking 1 % of 7.45 at once would give
    // 0.07, and the header would no longer match its items.
    EXPECT_EQ(tranDin(id, "tax_incluir"), din("0.05"));
    EXPECT_EQ(
        moeda(QStringLiteral("SELECT SUM(tax_incluir) FROM MovEst WHERE Tran = :t"), {{"t", Variant(id)}}),
        din("0.05"));
    // The tax has to enter the debts too: without it they would add up to 2.45.
    EXPECT_EQ(debitosDe(id), din("2.5"));
    EXPECT_EQ(qz::test::cliDin(*db, "Debito", ana), din("2.5"));
}

TEST_P(PostagemCoerente, CancellingASaleWithTaxOnTopLeavesNoDebt) {
    // 4 × 2.50 with 15 %: 11.50 due, 10.50 paid.
    TqzMovEst me;
    qz::test::vendaNova(me, ana, "10", "10.5");
    tax(item(me, p10, 4, "2.5"), 15);
    linhaPag(me.PagEsp(), 1, 0, din("10.5"));
    const std::int64_t id = salva(me);
    // The tax is 1.50 on 10.00, so the debt exists although more than the untaxed total was paid.
    // Working the cancel out from 10.00 would get this debt wrong.
    EXPECT_EQ(debitosDe(id), din("1"));
    invariantes();
    ASSERT_EQ(dm->CancelarTran(std::int32_t(id), QStringLiteral("maria"), QStringLiteral("errada")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
    EXPECT_EQ(qz::test::cliDin(*db, "Debito", ana), Currency());
}

TEST_P(PostagemCoerente, TheCashChainFollowsThePayingSession) {
    // A sale stored without its session (the engine's own steps do so) still pays into the open one.
    TqzMovEst semCaixa;
    qz::test::vendaNova(semCaixa, ana, "7.47", "7.47");
    item(semCaixa, p10, 3, "2.49");
    linhaPag(semCaixa.PagEsp(), 1, 0, din("7.47"));
    // Passes true where salva passes false. The sale is then stored with session 0, while the
    // payment still finds the open session.
    ASSERT_EQ(dm->SalvaMovEst(semCaixa, true), 0);
    EXPECT_EQ(tranCol(semCaixa.ID(), "Caixa"), QStringLiteral("0"));
    EXPECT_EQ(tranCol(semCaixa.ID(), "CaixaPag"), QString::number(caixa));
    TqzMovEst depois;
    const std::int64_t id = vendaDinheiro(depois, 1, "3.21", "3.21", "0");
    // The balance before this sale is 50.00 plus the 7.47 of the sale without a session, so that
    // sale is a link in the chain like any other.
    EXPECT_EQ(valor(QStringLiteral("SELECT PagEspValor FROM Tran WHERE ID = :id"), {{"id", Variant(id)}}),
              QStringLiteral("1={saldoant: 5.74700000000000E+0001},{valor: 3.21000000000000E+0000}\r\n"));

    // A sale naming a closed session as its paying one is refused.
    const std::int64_t fechado =
        insere(dm->tCaixa, {{"Aberto", false}, {"Usuario", "bia"}, {"UID", Guid::create().toString()}});
    // Taken after the closed session is inserted, so the comparison covers just the refused sale.
    const QString antes = dump();
    TqzMovEst velha;
    qz::test::vendaNova(velha, ana, "5", "5");
    item(velha, p10, 2, "2.5");
    linhaPag(velha.PagEsp(), 1, 0, din("5"));
    // Names the closed session outright; left unset, the payment would have gone to the open one,
    // as the first sale's did.
    velha.SetCaixaPag(std::int32_t(fechado));
    salva(velha, 35);
    EXPECT_EQ(dump(), antes);
}

TEST_P(PostagemCoerente, MovingASaleInTimeOrSessionRechainsFromItsOldPlace) {
    TqzMovEst a, b, c;
    vendaDinheiro(a, 4, "2.5", "10", "0");
    vendaDinheiro(b, 3, "2.49", "10", "2.53");
    vendaDinheiro(c, 1, "3.21", "5", "1.79");
    // The first sale moves after the last one.
    a.SetOperacao(2);
    // One minute later than the third sale, as a day has 1440 minutes.
    a.SetDataHora(c.DataHora().addDays(1.0 / 1440));
    a.Itens().GetItem(0)->_Operacao = opItemAlterado;
    // The chain must be redone from the sale's old place, not from its new one. The second sale's
    // prior balance falls from 60.00 to 50.00, the third's from 67.47 to 57.47, and the moved sale
    // now starts from 60.68.
    salva(a);
    invariantes();

    // The second moves to the next session when the first is closed.
    dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :f"), {{"f", Variant(false)}});
    const std::int64_t novo =
        insere(dm->tCaixa, {{"Aberto", true}, {"Usuario", "bia"}, {"UID", Guid::create().toString()}});
    b.SetOperacao(2);
    // Only the paying session is changed. The sale has to leave the old session's chain and join
    // the new one's, and the check in TearDown looks at the stored result.
    b.SetCaixaPag(std::int32_t(novo));
    b.Itens().GetItem(0)->_Operacao = opItemNenhuma;
    salva(b);
    EXPECT_EQ(tranCol(b.ID(), "CaixaPag"), QString::number(novo));
}

TEST_P(PostagemCoerente, InCurrentAccountModeMovingASaleToAnotherCustomerRechainsBothAccounts) {
    semInvariantes = true;
    ConfigGlobal().SetParameters(QStringLiteral("DebitoCC=S"));
    const std::int64_t bia = insere(dm->tCli, {{"Nome", "Bia"}});
    // 30.00 of which 10.00 paid, then 10.00 paid in full: Ana's account owes 20.00 before the second.
    TqzMovEst x;
    qz::test::vendaNova(x, ana, "30", "10");
    // The reference is kept because the item is marked as changed further down, after the sale has
    // been saved.
    TqzItemMovEst &ix = item(x, p12, 1, "30");
    linhaPag(x.PagEsp(), 1, 0, din("10"));
    salva(x);
    TqzMovEst y;
    qz::test::vendaNova(y, ana, "10", "10");
    item(y, p12, 1, "10");
    linhaPag(y.PagEsp(), 1, 0, din("10"));
    salva(y);
    // Debt counts as negative in this balance: 30.00 less the 10.00 paid leaves the account 20.00
    // down before the second sale.
    EXPECT_EQ(tranDin(y.ID(), "SaldoAntCC"), din("-20"));

    // The first sale was Bia's: Ana's later sale no longer follows it.
    x.SetOperacao(2);
    x.SetCliente(std::int32_t(bia));
    ix._Operacao = opItemAlterado;
    salva(x);
    // The second sale was not posted again, so its row changes only if moving the first one
    // recalculates the account it has left.
    EXPECT_EQ(tranDin(y.ID(), "SaldoAntCC"), Currency());
    EXPECT_EQ(qz::test::cliDin(*db, "Debito", ana), Currency());
    EXPECT_EQ(qz::test::cliDin(*db, "Debito", bia), din("20"));
}

TEST_P(PostagemCoerente, AResentEditOrCancelIsAnsweredAsTheFirstAndChangesNothing) {
    TqzMovEst s;
    const std::int64_t id = w1(s);
    s.SetOperacao(2);
    s.SetObs(QStringLiteral("entregar amanhã"));
    // Both items are marked as untouched, so the edit changes the note alone.
    s.Itens().GetItem(0)->_Operacao = opItemNenhuma;
    s.Itens().GetItem(1)->_Operacao = opItemNenhuma;
    // Each as the store server decodes it from the terminal's bytes.
    TqzMovEst primeira, reenvio, outra;
    // The three copies are made before the first is saved, so they carry the same UpdID. Once the
    // first is stored, the other two are out of date in the same way.
    copia(s, primeira);
    copia(s, reenvio);
    copia(s, outra);
    salva(primeira);

    const QString antes = dump();
    salva(reenvio);
    // The resend gets the UpdID the first edit was given, so the terminal can go on editing from
    // there.
    EXPECT_EQ(reenvio.UpdID().toLower(), primeira.UpdID().toLower());
    EXPECT_EQ(reenvio.Itens().GetItem(1)->imID, s.Itens().GetItem(1)->imID);
    EXPECT_EQ(dump(), antes);
    // As stale as the resend but with other content. It is the comparison with what is stored that
    // tells a repeated request from a conflicting one.
    outra.SetObs(QStringLiteral("outra coisa"));
    salva(outra, 69);
    EXPECT_EQ(dump(), antes);

    ASSERT_EQ(dm->CancelarTran(std::int32_t(id), QStringLiteral("maria"), QStringLiteral("errada")), 0);
    const QString cancelada = dump();
    // The same user and the same reason make this a repeat, answered with 0. Another user asking
    // for the same cancel gets 39.
    EXPECT_EQ(dm->CancelarTran(std::int32_t(id), QStringLiteral("maria"), QStringLiteral("errada")), 0);
    EXPECT_EQ(dump(), cancelada);
    EXPECT_EQ(dm->CancelarTran(std::int32_t(id), QStringLiteral("bia"), QStringLiteral("errada")), 39);
}

TEST_P(PostagemCoerente, ATransferFileWaitsInTheOutboxUntilItCanBeWritten) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Makes the temporary folder the program's home while the test runs, so the transfer files
    // land there.
    const qz::test::PastaProgramaTeste casa(home.path());
    // The folder cannot be made: a file stands where it goes.
    QFile bloqueio(home.filePath(QStringLiteral("transf")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();

    TqzMovEst tr;
    tr.SetOperacao(1);
    tr.SetTipo(20);
    tr.SetFunc(QStringLiteral("maria"));
    item(tr, p10, 3, "1.25");
    // The posting has to succeed although its file cannot be written; the content waits in a
    // TransferOutbox row marked as not written.
    salva(tr);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TransferOutbox WHERE Tran = :t AND Escrito = :nao"),
                    {{"t", Variant(std::int64_t(tr.ID()))}, {"nao", Variant(false)}}),
              QStringLiteral("1"));

    ASSERT_TRUE(QFile::remove(home.filePath(QStringLiteral("transf"))));
    // The call returns how many files it wrote, so 1 here and 0 on the repeat below.
    EXPECT_EQ(EscreveTransfPendentes(*db), 1);
    const QStringList arquivos = QDir(home.filePath(QStringLiteral("transf"))).entryList(QDir::Files);
    // Guards the access to the first name in the lines that follow.
    ASSERT_EQ(arquivos.size(), 1);
    EXPECT_TRUE(arquivos[0].startsWith(QStringLiteral("transfLojas_%1_").arg(tr.ID())));
    QFile f(home.filePath(QStringLiteral("transf/") + arquivos[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Looking at the end of the content shows that the file was written through to its last line.
    EXPECT_TRUE(f.readAll().endsWith("}\r\n"));
    EXPECT_EQ(EscreveTransfPendentes(*db), 0) << "a written file is not written again";
}

TEST_P(PostagemCoerente, ADebtPaidBeyondItsValueIsRefused) {
    TqzMovEst w4;
    pedidoW4(w4); // 70.00 on the customer's account
    salva(w4);
    const QString antes = dump();
    TqzDebito d;
    d.Cliente = std::int32_t(ana);
    d.Func = QStringLiteral("maria");
    TqzItemDebito &l = *d.Itens().NewItem();
    l.idTipoItem = 1;
    l.idItemID = std::uint32_t(w4.Itens().GetItem(0)->imID);
    // This item owes 60.00 of the sale's 70.00, so 80.01 is more than the line's debt and more
    // than the whole account.
    l.idTotal = din("80.01");
    d.Total = din("80.01");
    d.Pago = din("80.01");
    // Line, total, amount paid and cash all say 80.01. The request agrees with itself, and only
    // the stored debt can give a reason to refuse it.
    linhaPag(d.PagEsp(), 1, 0, din("80.01"));
    EXPECT_EQ(dm->SalvaPagDebito(d), 69);
    EXPECT_EQ(dump(), antes);
}

} // namespace

QZ_DB_BACKENDS(PostagemCoerente);
