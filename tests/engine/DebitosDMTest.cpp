// A customer's debts rebuilt from its transactions: right after a post nothing changes; stored lines that
// disagree with their sale are placed again; payments and returns take off what they paid and lowered.
#include <QFile>
#include <QTemporaryDir>

#include "PostagemTeste.h"
#include "engine/TranDM.h"
#include "objects/qzDebito.h"

using namespace qz;

// Posts sales, returns and debt payments, upsets some of the stored rows with SQL, runs a rebuild
// and compares what the tables hold. An open debt is a Debito row keyed by type and ID: type 1
// points to a sold item and type 6 to a sale's freight. ITran holds what was paid on each line,
// and the customer's Debito column must end up as the sum of the open rows. The snapshot from
// conta serves wherever a run must change nothing; debitos lists the open rows in (Tipo, ID)
// order, the same order in which money is spread over them.
class DebitosDM : public qz::test::PostagemTeste {
protected:
    // Every row of the tables a rebuild may write.
    QString conta() {
        return qz::test::dumpTables(*db, {QStringLiteral("Debito"), QStringLiteral("ITran"),
                                          QStringLiteral("MovEst"), QStringLiteral("Cliente"),
                                          QStringLiteral("Tran")});
    }
    QStringList debitos() {
        qz::db::Query q =
            qz::test::consulta(*db, QStringLiteral("SELECT Tipo, ID, Valor FROM Debito ORDER BY Tipo, ID"));
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << QStringLiteral("%1 %2 %3")
                     .arg(q.field(0).asInt())
                     .arg(q.field(1).asInt64())
                     .arg(q.field(2).asCurrency().toString());
        return r;
    }
    // The rebuild takes no customer and works on the row tCli stands on, so the search must come
    // first. A failed ASSERT leaves this helper only, not the test that called it.
    void refaz(std::int64_t cliente) {
        ASSERT_TRUE(dm->tCli.findKey({Variant(cliente)}));
        dm->refaz_itran_debcli();
    }
    static void tax(TqzItemMovEst &im, double perc) { qz::test::taxaNoItem(im, perc); }
    // A stored sale of two items of 15.00 and 25.00 with 10.00 of freight, `pago` received.
    std::int64_t vendaComFrete(const char *pago, bool ignoraCaixa = false) {
        TqzMovEst me;
        venda(me, "40", pago);
        me.SetFrete(din("10"));
        item(me, p12, 1, "15");
        item(me, p12, 1, "25");
        if (din(pago) > Currency()) linhaPag(me.PagEsp(), 1, 0, din(pago));
        me.PagEsp().SetDebito(din("50") - din(pago));
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(dm->SalvaMovEst(me, ignoraCaixa), 0);
        // The item IDs are read after the post, once the stored rows have them; a second call
        // overwrites both fields with the newer sale's items.
        itemA = me.Itens().GetItem(0)->imID;
        itemB = me.Itens().GetItem(1)->imID;
        return me.ID();
    }
    static QString ZerosEsq(std::int64_t v) { return TDM::ZerosEsquerda(QString::number(v), 4); }

    std::int64_t itemA = 0, itemB = 0;
};

TEST_P(DebitosDM, ARebuildRightAfterAPostChangesNothing) {
    // Freight 10.00, tax of 10 % on top of the second item, 12.34 paid: the payment covers the freight first.
    TqzMovEst me;
    venda(me, "40", "12.34");
    me.SetFrete(din("10"));
    item(me, p12, 1, "15");
    tax(item(me, p12, 1, "25"), 10);
    linhaPag(me.PagEsp(), 1, 0, din("12.34"));
    // 15.00 + 25.00 + 2.50 of tax + 10.00 of freight - 12.34 paid.
    me.PagEsp().SetDebito(din("40.16"));
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    const std::int64_t a = me.Itens().GetItem(0)->imID, b = me.Itens().GetItem(1)->imID;
    // The 12.34 settles the freight, which therefore has no row, and its last 2.34 comes off the
    // first item: 15.00 - 2.34 = 12.66. The second item keeps its 25.00 plus 10 %.
    ASSERT_EQ(debitos(),
              QStringList({"1 " + QString::number(a) + " 12.66", "1 " + QString::number(b) + " 27.5"}));

    // A sale stored without a cash session and left unpaid keeps its debt too.
    TqzMovEst semCaixa;
    venda(semCaixa, "7.77", "0");
    item(semCaixa, p12, 1, "7.77");
    semCaixa.PagEsp().SetDebito(din("7.77"));
    ASSERT_EQ(dm->SalvaMovEst(semCaixa, true), 0);
    // And a debt payment that paid the second item, not the first.
    TqzDebito d;
    TqzItemDebito &l = *d.Itens().NewItem();
    l.idTipoItem = 1;
    // The payment goes to the second item while the first is still open. A rebuild that spread the
    // money in order instead of following the payment's lines would move it and change the
    // snapshot.
    l.idItemID = std::uint32_t(b);
    l.idTotal = din("27.5");
    d.Cliente = std::int32_t(ana);
    d.Func = QStringLiteral("maria");
    d.Desconto = din("0.5");
    d.Pago = din("20");
    d.Total = din("20.5");
    d.CreateGuid();
    linhaPag(d.PagEsp(), 1, 0, din("20"));
    ASSERT_EQ(dm->SalvaPagDebito(d), 0);
    // 12.66 on the first item, 27.50 - 20.00 - 0.50 = 7.00 on the second and 7.77 from the sale
    // without a session.
    ASSERT_EQ(cliDin("Debito", ana), din("27.43"));

    const QString antes = conta();
    dm->ReprocessaITranDeb();
    EXPECT_EQ(conta(), antes);
    dm->ReprocessaDebitos();
    EXPECT_EQ(conta(), antes);
    // Both rebuilds must also finish whatever transaction they began, or later posts would run
    // inside it.
    EXPECT_FALSE(db->inTransaction());
}

TEST_P(DebitosDM, LinesThatDisagreeWithTheirSaleArePlacedFreightFirst) {
    // 30.00 open with 10.00 of freight; the stored lines say nothing was paid on either item.
    const std::int64_t s = vendaComFrete("20");
    // The sale still records 20.00 received while its lines now add up to nothing paid; this
    // difference is what makes the rebuild place the debt again.
    dm->ExecQuery(QStringLiteral("UPDATE ITran SET Pago = 0 WHERE Tran = :t"),
                  {{QStringLiteral("t"), Variant(s)}});
    dm->ExecQuery(QStringLiteral("DELETE FROM Debito"));
    refaz(ana);
    // What is placed is the open 30.00, not the payment: 10.00 to the freight, 15.00 to the first
    // item and the remaining 5.00 to the second. The 20.00 paid thus falls on the second item, and
    // both ITran and MovEst must say so.
    EXPECT_EQ(debitos(),
              QStringList({"1 " + QString::number(itemA) + " 15", "1 " + QString::number(itemB) + " 5",
                           "6 " + QString::number(s) + " 10"}));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Pago FROM ITran WHERE ItemID = :i"), {{"i", Variant(itemB)}}),
              din("20"));
    EXPECT_EQ(movDin(itemB, "Pago"), din("20"));
    EXPECT_EQ(cliDin("Debito", ana), din("30"));
    // Placed once, the lines agree: a second run writes nothing.
    const QString antes = conta();
    refaz(ana);
    EXPECT_EQ(conta(), antes);
}

TEST_P(DebitosDM, APaymentTakesWhatItsLinesPaidAndTheRestGoesInOrder) {
    // Two sales on account: 30.00 and 40.00.
    TqzMovEst v1, v2;
    venda(v1, "30", "0");
    item(v1, p12, 1, "30");
    v1.PagEsp().SetDebito(din("30"));
    ASSERT_EQ(dm->SalvaMovEst(v1, false), 0);
    venda(v2, "40", "0");
    item(v2, p12, 1, "40");
    v2.PagEsp().SetDebito(din("40"));
    ASSERT_EQ(dm->SalvaMovEst(v2, false), 0);
    const auto i1 = v1.Itens().GetItem(0)->imID, i2 = v2.Itens().GetItem(0)->imID;

    // A payment of 50.00 whose lines were lost: the money goes to the debts in (Tipo, ID) order.
    TqzDebito d;
    for (const auto &[item, total] : {std::pair{i1, "30"}, std::pair{i2, "40"}}) {
        TqzItemDebito &l = *d.Itens().NewItem();
        l.idTipoItem = 1;
        l.idItemID = item;
        l.idTotal = din(total);
    }
    d.Cliente = std::int32_t(ana);
    d.Func = QStringLiteral("maria");
    d.Pago = din("50");
    d.Total = din("50");
    d.CreateGuid();
    linhaPag(d.PagEsp(), 1, 0, din("50"));
    ASSERT_EQ(dm->SalvaPagDebito(d), 0);
    // Taken while the payment's lines are intact: a rebuild that reads them has to arrive at the
    // same rows.
    const QString depoisDoPagamento = conta();
    refaz(ana);
    EXPECT_EQ(conta(), depoisDoPagamento);

    // Deletes the payment's lines and leaves those of the two sales, so the 50.00 is still known
    // but not what it paid.
    dm->ExecQuery(QStringLiteral("DELETE FROM ITran WHERE Tran = :t"),
                  {{QStringLiteral("t"), Variant(std::int64_t(d.ID()))}});
    refaz(ana);
    // The first debt takes 30.00 and closes, the second takes the other 20.00 and keeps 20.00
    // open.
    EXPECT_EQ(debitos(), QStringList({"1 " + QString::number(i2) + " 20"}));
    qz::db::Query q = qz::test::consulta(
        *db, QStringLiteral("SELECT ItemID, Total, Pago FROM ITran WHERE Tran = :t ORDER BY ItemID"),
        {{"t", Variant(std::int64_t(d.ID()))}});
    QStringList linhas;
    for (q.first(); !q.eof(); q.next())
        linhas << QStringLiteral("%1 %2 %3")
                      .arg(q.field(0).asInt64())
                      .arg(q.field(1).asCurrency().toString(), q.field(2).asCurrency().toString());
    // The lost lines are written anew, each with the debt's total before the payment and the part
    // paid on it.
    EXPECT_EQ(linhas, QStringList({QStringLiteral("%1 30 30").arg(i1), QStringLiteral("%1 40 20").arg(i2)}));
}

TEST_P(DebitosDM, AReturnBeyondItsItemTakesTheRestOffTheOtherDebtsInOrder) {
    const std::int64_t s = vendaComFrete("0"); // freight 10, items 15 and 25
    // A return of item A that lowered the debt by 20.00: 15 from A, 5 from the next debt in (Tipo, ID) order.
    const DateTime depois = DateTime::now().addDays(1.0 / 24);
    const std::int64_t dev = tran(18, depois, {{"Cliente", ana}, {"Total", din("15")}});
    // The rows are inserted directly, not posted, because DebDev has to exceed the 15.00 owed on
    // the item it refers to.
    insere(dm->tMovEst, {{"Tran", dev},
                         {"Produto", p12},
                         {"TipoTran", 18},
                         {"ID_ref", itemA},
                         {"DebDev", din("20")},
                         {"Quant", 1.0},
                         {"Cancelado", false},
                         {"DataHora", depois},
                         {"Cliente", ana}});
    refaz(ana);
    // Item A closes with 15.00 and the next row in order, item B, gives the other 5.00: 25.00
    // becomes 20.00. The freight is of type 6, sorts after the items and is not reached.
    EXPECT_EQ(debitos(),
              QStringList({"1 " + QString::number(itemB) + " 20", "6 " + QString::number(s) + " 10"}));
    EXPECT_EQ(cliDin("Debito", ana), din("30"));
}

TEST_P(DebitosDM, OldDebtsBecomeOneSaleEachAndTheProductIsMadeOnce) {
    // The three customers have a debt in their own row but no Debito rows behind it. The amounts
    // lie around the smallest one that counts: 0.009 makes no sale, 0.01 does.
    const std::int64_t bia = insere(dm->tCli, {{"Nome", "Bia"}, {"Debito", din("12.34")}});
    const std::int64_t caio = insere(dm->tCli, {{"Nome", "Caio"}, {"Debito", din("0.009")}});
    const std::int64_t duda = insere(dm->tCli, {{"Nome", "Duda"}, {"Debito", din("0.01")}});
    dm->RecriaDebitos();
    EXPECT_FALSE(db->inTransaction());
    // Two sales are made from the old debts and both share this one product.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Produto WHERE Descricao = 'Debito Antigo'")),
              QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Codigo FROM Produto WHERE Descricao = 'Debito Antigo'")),
              QStringLiteral("debito"));
    const auto vendas = [&](std::int64_t c) {
        return valor(
            QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 4 AND Cliente = :c AND Obs = :o"),
            {{"c", Variant(c)}, {"o", Variant("Lançados automaticamente na conversão de programa")}});
    };
    EXPECT_EQ(vendas(bia), QStringLiteral("1"));
    EXPECT_EQ(vendas(caio), QStringLiteral("0")) << "0.009 is no debt";
    EXPECT_EQ(vendas(duda), QStringLiteral("1"));
    // The new sale leaves an open row of the same amount, so the customer's debt is unchanged by
    // the conversion.
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM Debito WHERE Cliente = :c"), {{"c", Variant(bia)}}),
              din("12.34"));
    EXPECT_EQ(cliDin("Debito", bia), din("12.34"));

    // A second conversion finds the debts held by their rows and converts nothing twice; the rebuild keeps
    // converted debts although their sales have no cash session.
    dm->RecriaDebitos();
    EXPECT_EQ(vendas(bia), QStringLiteral("1"));
    EXPECT_EQ(cliDin("Debito", bia), din("12.34"));
    dm->tCli.findKey({Variant(bia)});
    const QString antes = debitos().join(u',');
    dm->refaz_itran_debcli();
    EXPECT_EQ(debitos().join(u','), antes);
}

TEST_P(DebitosDM, ReturnedItemsLoseTheirDebtButTheFreightStays) {
    const std::int64_t s = vendaComFrete("0"); // freight 10, items 15 and 25, nothing paid
    const DateTime depois = DateTime::now().addDays(1.0 / 24);
    const std::int64_t dev = tran(18, depois, {{"Cliente", ana}, {"Total", din("15")}});
    insere(dm->tMovEst, {{"Tran", dev},
                         {"Produto", p12},
                         {"TipoTran", 18},
                         {"ID_ref", itemA},
                         {"DebDev", din("15")},
                         {"Quant", 1.0},
                         {"Cancelado", false},
                         {"DataHora", depois},
                         {"Cliente", ana}});
    // Needs no customer chosen beforehand. The return's 15.00 covers the whole of item A, whose
    // row goes, and the customer's debt drops from 50.00 to 35.00.
    dm->RemoveDebitosDevolvidos();
    EXPECT_EQ(debitos(),
              QStringList({"1 " + QString::number(itemB) + " 25", "6 " + QString::number(s) + " 10"}));
    EXPECT_EQ(cliDin("Debito", ana), din("35"));
}

TEST_P(DebitosDM, ADiscountRespreadIsAllOrNothing) {
    QTemporaryDir pasta;
    // Sends the report to a temporary folder, which is deleted with its contents when the test
    // ends.
    dm->FPastaRelatorios = pasta.path();
    TqzMovEst v1, v2;
    venda(v1, "30", "0");
    item(v1, p12, 1, "30");
    v1.PagEsp().SetDebito(din("30"));
    ASSERT_EQ(dm->SalvaMovEst(v1, false), 0);
    venda(v2, "40", "0");
    item(v2, p12, 1, "40");
    v2.PagEsp().SetDebito(din("40"));
    ASSERT_EQ(dm->SalvaMovEst(v2, false), 0);
    const auto i2 = v2.Itens().GetItem(0)->imID;
    TqzDebito d;
    for (const auto &[it, total] : {std::pair{v1.Itens().GetItem(0)->imID, "30"}, std::pair{i2, "40"}}) {
        TqzItemDebito &l = *d.Itens().NewItem();
        l.idTipoItem = 1;
        l.idItemID = it;
        l.idTotal = din(total);
    }
    d.Cliente = std::int32_t(ana);
    d.Func = QStringLiteral("maria");
    d.Desconto = din("5");
    d.Pago = din("50");
    d.Total = din("55");
    d.CreateGuid();
    linhaPag(d.PagEsp(), 1, 0, din("50"));
    ASSERT_EQ(dm->SalvaPagDebito(d), 0);
    // The lines' discounts no longer add up to the payment's.
    dm->ExecQuery(QStringLiteral("UPDATE ITran SET Desconto = 3 WHERE Tran = :t AND ItemID = :i"),
                  {{QStringLiteral("t"), Variant(std::int64_t(d.ID()))},
                   {QStringLiteral("i"), Variant(std::int64_t(i2))}});

    // A failure half-way leaves every table as it was, and reaches no caller.
    const QString antes = conta();
    {
        int posts = 0;
        qz::db::Table::Hook original = dm->tITran.beforePost;
        // The table's own hook still runs, and the second post throws, when one line has already
        // been written and must be rolled back. The exception has to be caught inside
        // CorrigePgDebitoDesc, since nothing here catches it.
        dm->tITran.beforePost = [&](qz::db::Table &t) {
            original(t);
            if (++posts == 2) throw std::runtime_error("disco cheio");
        };
        dm->CorrigePgDebitoDesc();
        // The replacement holds references to posts and original, which end with this block, so it
        // must be taken off before then.
        dm->tITran.beforePost = original;
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(conta(), antes);
    // The list of corrected customers must not appear when the correction was rolled back.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("debitos_corrigidos.txt"))));

    dm->CorrigePgDebitoDesc();
    // 70.00 owed less 50.00 paid and 5.00 of discount leaves 15.00, all on the second sale.
    EXPECT_EQ(debitos(), QStringList({"1 " + QString::number(i2) + " 15"}));
    EXPECT_EQ(cliDin("Debito", ana), din("15"));
    QFile f(pasta.filePath(QStringLiteral("debitos_corrigidos.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The report has one line per corrected customer: the number filled with zeros to four digits,
    // then the name.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(), ZerosEsq(ana) + QStringLiteral(" - Ana"));
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions())
        << "customers' names and debts are the store's own";
}

TEST_P(DebitosDM, AnAccountCorrectionPostsOnlyWhatIsMissingAndDeletesNothing) {
    const auto correcoes = [&] {
        // Gives the number of corrections and their sum as one text, the sum in units of 1/10000.
        // COALESCE is needed because SUM over no rows is null, and a null would make the whole
        // text null.
        return valor(
            QStringLiteral("SELECT COUNT(*) || ' ' || COALESCE(SUM(Pago), 0) FROM Tran WHERE Tipo = 37 AND "
                           "Cliente = :c"),
            {{"c", Variant(ana)}});
    };
    // Uses 12.34 of credit that no earlier transaction gave, so the account is short by that
    // amount and the correction must post it: 12.34 reads as 123400.
    tran(4, hora(9), {{"Cliente", ana}, {"CreditoUsado", din("12.34")}});
    dm->CorrigeDebitoCC_SaldoMaior();
    EXPECT_EQ(correcoes(), QStringLiteral("1 123400"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Descricao FROM Tran WHERE Tipo = 37")),
              QStringLiteral("Correção de Debito / Credito"));
    dm->CorrigeDebitoCC_SaldoMaior();
    EXPECT_EQ(correcoes(), QStringLiteral("1 123400")) << "a second run posts nothing";
    tran(4, hora(10), {{"Cliente", ana}, {"CreditoUsado", din("1")}});
    dm->CorrigeDebitoCC_SaldoMaior();
    // The second shortage adds a correction of 1.00 alone beside the first, 123400 + 10000; the
    // earlier one is neither changed nor replaced.
    EXPECT_EQ(correcoes(), QStringLiteral("2 133400"));
}

QZ_DB_BACKENDS(DebitosDM);
