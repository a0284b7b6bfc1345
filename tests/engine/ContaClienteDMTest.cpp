// The customer's debt and credit: the sum of the debt rows, or, in current-account mode, the balance after
// the last transaction, with the account chain kept in one order over every later transaction; the debt
// limit; the open debts and paid lines loaded into a debt payment.
#include "LojaTeste.h"
#include "objects/qzDebito.h"

using namespace qz;
using qz::test::Campos;
using qz::test::LojaTeste;

// Follows a customer's account from its transactions to the debt and credit stored in the
// customer's row. In current-account mode each Tran row holds the balance before it (SaldoAntCC)
// and after it (SaldoCC), negative for debt; reprocessaCC and atualizaCC_Tran carry balances down
// the chain, and the refresh calls then turn the last one into Debito or ValorCred. In debt-row
// mode the Debito table is summed instead. RefreshDebitoCliente and LimiteDeb take no customer, so
// the tests place tCli on the right row before calling them.
class ContaCliente : public LojaTeste {
protected:
    // Current-account mode and a default debt limit of 200.00.
    void configura(TqzConfig &c) override {
        c.SetParameters(QStringLiteral("DebitoCC=S"));
        c.LimitePadraoDebito = 200;
    }
    // A transaction of Ana on day n (from 1), with a stale balance before unless given.
    std::int64_t conta(int tipo, int dia, const Campos &outros) {
        // 999.00 fits no balance expected in these tests, so a chain step that kept the stored
        // value instead of the previous row's SaldoCC would show at once.
        Campos c = {{"Cliente", ana}, {"SaldoAntCC", din("999")}};
        c.insert(c.end(), outros.begin(), outros.end());
        // The hour is fixed at 10:00, so two transactions given the same day share the same
        // instant and only their IDs can order them.
        return tran(tipo, hora(10, 0, 1).addDays(dia - 1), c);
    }
    // The pair is the balance before and the balance after, read from the database and not from an
    // open table.
    std::pair<Currency, Currency> cc(std::int64_t id) {
        return {moeda(QStringLiteral("SELECT SaldoAntCC FROM Tran WHERE ID = :id"), {{"id", Variant(id)}}),
                moeda(QStringLiteral("SELECT SaldoCC FROM Tran WHERE ID = :id"), {{"id", Variant(id)}})};
    }
    std::pair<Currency, Currency> debCred() { return {cliDin("Debito", ana), cliDin("ValorCred", ana)}; }
};

TEST_P(ContaCliente, TheLastNonPendingBalanceGivesEitherTheDebtOrTheCredit) {
    // A sale of 35.00 left open.
    const std::int64_t venda = conta(4, 1, {{"Total", din("35")}, {"SaldoAntCC", Currency()}});
    // No SaldoCC was given: storing the row already derives it from SaldoAntCC and the amounts,
    // here 0 - 35.00.
    EXPECT_EQ(cc(venda), std::make_pair(Currency(), -din("35")));
    // A pending order after it moves nothing.
    insere(dm->tTran, {{"Tipo", 4}, {"Cliente", ana}, {"PagPend", true}, {"Total", din("500")}});
    dm->atualizaDebCredCli(std::uint32_t(ana));
    // Had the pending order counted, the debt would be 535.00.
    EXPECT_EQ(debCred(), std::make_pair(din("35"), Currency()));

    const std::int64_t credito = conta(2, 2, {{"Credito", din("47")}});
    dm->atualizaCC_Tran(false, std::uint32_t(credito), std::uint32_t(ana));
    // The stale 999.00 gives way to the sale's -35.00, and 47.00 of credit turns it into +12.00. A
    // balance above zero goes to ValorCred and leaves Debito at zero.
    EXPECT_EQ(cc(credito), std::make_pair(-din("35"), din("12")));
    ASSERT_TRUE(dm->tCli.findKey({Variant(ana)}));
    dm->RefreshDebitoCliente();
    EXPECT_EQ(debCred(), std::make_pair(Currency(), din("12")));

    const std::int64_t zera = conta(3, 3, {{"CreditoUsado", din("12")}});
    // The given transaction is itself part of the reprocessing: its balance before becomes 12.00,
    // using that credit brings it to 0, and both customer columns must then be cleared.
    dm->reprocessaCC(std::uint32_t(ana), std::uint32_t(zera));
    dm->atualizaDebCli();
    EXPECT_EQ(debCred(), std::make_pair(Currency(), Currency()));
}

TEST_P(ContaCliente, TheAccountChainFollowsDateThenIDOverEveryLaterTransaction) {
    // IDs and dates disagree: a is stored first but dated last but one.
    const std::int64_t a = conta(4, 10, {{"Total", din("100")}});       // -100
    const std::int64_t b = conta(2, 1, {{"Credito", din("30")}});       // +30
    const std::int64_t c = conta(8, 5, {{"Pago", din("50")}});          // +50
    const std::int64_t d = conta(2, 10 + 400, {{"Credito", din("5")}}); // +5, over a year later
    const std::int64_t e = conta(2, 5, {{"Credito", din("1")}});        // +1, same instant as c
    // The order is b, c, e, a, d: c and e share an instant, so the lower ID goes first. Nothing
    // precedes b, so it starts from zero, and the balances run 30, 80, 81, -19, -14, each row's
    // balance before being the one after its predecessor.
    dm->reprocessaCC(std::uint32_t(ana), std::uint32_t(b));
    EXPECT_EQ(cc(b), std::make_pair(Currency(), din("30")));
    EXPECT_EQ(cc(c), std::make_pair(din("30"), din("80")));
    EXPECT_EQ(cc(e), std::make_pair(din("80"), din("81")));
    EXPECT_EQ(cc(a), std::make_pair(din("81"), -din("19")));
    EXPECT_EQ(cc(d), std::make_pair(-din("19"), -din("14")));

    // Cancelling c: it passes its balance before on, and so does the chain down to d.
    ASSERT_TRUE(dm->tTran2.findKey({Variant(c)}));
    dm->tTran2.edit();
    dm->tTran2.field(QStringLiteral("Cancelado")).setBool(true);
    dm->tTran2.post();
    // The cancelled flag is stored before the chain is walked. Without c's 50.00 the later
    // balances each fall by 50.00: 81 to 31, -19 to -69 and -14 to -64, the last of which becomes
    // the customer's debt.
    dm->atualizaCC_Tran(true, std::uint32_t(c), std::uint32_t(ana));
    EXPECT_EQ(cc(b), std::make_pair(Currency(), din("30")));
    EXPECT_EQ(cc(c), std::make_pair(din("30"), din("30")));
    EXPECT_EQ(cc(e), std::make_pair(din("30"), din("31")));
    EXPECT_EQ(cc(a), std::make_pair(din("31"), -din("69")));
    EXPECT_EQ(cc(d), std::make_pair(-din("69"), -din("64")));
    dm->atualizaDebCredCli(std::uint32_t(ana));
    EXPECT_EQ(debCred(), std::make_pair(din("64"), Currency()));
}

TEST_P(ContaCliente, InDebtRowModeTheDebtIsTheSumOfTheCustomersRows) {
    // Drops the DebitoCC=S set by configura, which leaves the store in debt-row mode for this
    // test.
    ConfigGlobal().SetParameters(QString());
    const std::int64_t bia = insere(dm->tCli, {{"Nome", "Bia"}});
    insere(dm->tDebito,
           {{"Tipo", 1}, {"ID", 501}, {"Cliente", ana}, {"Valor", din("60")}, {"Data", hora(9)}});
    insere(dm->tDebito,
           {{"Tipo", 1}, {"ID", 502}, {"Cliente", ana}, {"Valor", din("10")}, {"Data", hora(8)}});
    insere(dm->tDebito, {{"Tipo", 6}, {"ID", 77}, {"Cliente", bia}, {"Valor", din("5")}, {"Data", hora(8)}});
    // 60.00 + 10.00; the 5.00 belongs to the other customer.
    EXPECT_EQ(dm->TotalDeb(std::int32_t(ana)), din("70"));
    ASSERT_TRUE(dm->tCli.findKey({Variant(ana)}));
    dm->RefreshDebitoCliente();
    EXPECT_EQ(cliDin("Debito", ana), din("70"));
    // The refresh writes to tCli itself, so it must post its edit and not leave the table in an
    // editing state for the next caller.
    EXPECT_EQ(dm->tCli.state(), qz::db::Table::State::Browse);

    TqzDebito deb;
    deb.Cliente = std::int32_t(ana);
    dm->LoadIDeb(deb);
    ASSERT_EQ(deb.Itens().Count(), 2);
    // Debt 502 is dated 8:00 and 501 is dated 9:00, so sorting by ID would give the opposite
    // order.
    EXPECT_EQ(deb.Itens().GetItem(0)->idItemID, 502u) << "in date order";
    EXPECT_EQ(deb.Itens().GetItem(1)->idTotal, din("60"));

    db->execute(QStringLiteral("DELETE FROM Debito"));
    ASSERT_TRUE(dm->tCli.findKey({Variant(ana)}));
    // With no rows left to sum, the stored 70.00 has to be overwritten with zero, not kept.
    dm->RefreshDebitoCliente();
    EXPECT_EQ(cliDin("Debito", ana), Currency());
}

TEST_P(ContaCliente, TheDebtLimitIsTheCustomersLimitOrTheStoresDefault) {
    const std::int64_t comLimite =
        insere(dm->tCli, {{"Nome", "Com"}, {"Debito", din("40")}, {"LimiteDebito", din("150")}});
    const std::int64_t semLimite = insere(dm->tCli, {{"Nome", "Sem"}, {"Debito", din("40")}});
    ASSERT_TRUE(dm->tCli.findKey({Variant(comLimite)}));
    // The whole limit is returned; the 40.00 already owed is not taken off it.
    EXPECT_EQ(dm->LimiteDeb(), din("150"));
    ASSERT_TRUE(dm->tCli.findKey({Variant(semLimite)}));
    EXPECT_EQ(dm->LimiteDeb(), din("200"));
}

TEST_P(ContaCliente, ADebtPaymentLoadsTheAccountsOpenTransactionsAndItsOwnPaidLines) {
    const std::int64_t venda = conta(4, 1, {{"Total", din("35")}, {"SaldoAntCC", Currency()}});
    const std::int64_t cancelada = conta(4, 2, {{"Total", din("9")}, {"Cancelado", true}});
    dm->reprocessaCC(std::uint32_t(ana), std::uint32_t(venda));
    TqzDebito deb;
    deb.Cliente = std::int32_t(ana);
    dm->LoadIDeb(deb);
    ASSERT_EQ(deb.Itens().Count(), 1) << "a cancelled transaction that paid no debt is left out";
    EXPECT_EQ(deb.Itens().GetItem(0)->idTran, std::uint32_t(venda));
    // Here the total keeps the account's sign, so an open sale of 35.00 is listed as -35.00,
    // unlike the positive totals in debt-row mode.
    EXPECT_EQ(deb.Itens().GetItem(0)->idTotal, -din("35"));
    (void)cancelada;

    const std::int64_t pagto = conta(8, 3, {{"Pago", din("20")}});
    insere(dm->tAuxITran,
           {{"Tran", pagto}, {"TipoTran", 8}, {"TipoItem", 1}, {"ItemID", 11}, {"Pago", din("15")}});
    insere(dm->tAuxITran,
           {{"Tran", pagto}, {"TipoTran", 8}, {"TipoItem", 1}, {"ItemID", 12}, {"Desconto", din("5")}});
    // A line with neither payment nor discount: it must not be loaded, which is why two items are
    // expected from three rows.
    insere(dm->tAuxITran, {{"Tran", pagto}, {"TipoTran", 8}, {"TipoItem", 1}, {"ItemID", 13}});
    deb.SetID(std::int32_t(pagto));
    // The lines are found by the payment's ID set just above. The open sale loaded earlier is no
    // longer in the list, so the load replaces the items instead of adding to them.
    dm->LoadIDebPagos(deb);
    ASSERT_EQ(deb.Itens().Count(), 2);
    EXPECT_EQ(deb.Itens().GetItem(0)->idItemID, 11u);
    EXPECT_EQ(deb.Itens().GetItem(1)->idDesconto, din("5"));
}

QZ_DB_BACKENDS(ContaCliente);
