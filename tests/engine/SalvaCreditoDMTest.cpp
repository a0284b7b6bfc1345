// A change of a customer's credit: its rows, the credit it adds or removes, the refusals that leave nothing
// behind, a redemption of points, current-account mode; and the automatic loyalty award posting it on the
// award worker's own connection.
#include "LojaTeste.h"
#include "engine/FidPremiador.h"
#include "objects/qzSalvaCredito.h"
#include "platform/core/ScopedHook.h"

using namespace qz;
using qz::test::LojaTeste;

// Adds a ready-made credit request and a row counter to the shop fixture. PremioFidAuto below
// derives from it to run the automatic award against the same shop.
class SalvaCreditoDM : public LojaTeste {
protected:
    // Fills in everything but the cash session. SalvaCredito finds the open one itself and writes
    // it back into the request, which the first test checks.
    void pedido(TqzSalvaCredito &c, bool adicionar, const char *valor) {
        c.Func = QStringLiteral("maria");
        c.Obs = QStringLiteral("ajuste");
        c.Adicionar = adicionar;
        c.Cliente = std::uint32_t(ana);
        c.Valor = din(valor);
    }
    // The table name cannot be a bound parameter, so it is spliced in; pass only fixed literals.
    QString conta(const char *tabela) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela)));
    }
};

// Follows one addition through the rows it leaves: the transaction, the Credito row that belongs
// to it, and the ITran line that ties the two together.
TEST_P(SalvaCreditoDM, AnAdditionStoresItsRowsAndRaisesTheCustomersCredit) {
    TqzSalvaCredito c;
    pedido(c, true, "10");
    ASSERT_EQ(dm->SalvaCredito(c), 0);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(cliDin("ValorCred", ana), din("10"));
    EXPECT_EQ(c.Caixa, std::uint32_t(caixa));

    // The columns are read by position below, so the order of this list and the field numbers must
    // be changed together.
    qz::db::Query t(*db, QStringLiteral("SELECT ID, Tipo, Credito, CreditoUsado, Caixa, CaixaPag, Cliente, "
                                        "NomeCliente, Func, Obs, Descricao, PagPend, UID FROM Tran"));
    t.open();
    ASSERT_EQ(t.recordCount(), 1);
    const std::int64_t tranId = t.field(0).asInt64();
    EXPECT_EQ(t.field(1).asInt(), 2);
    EXPECT_EQ(t.field(2).asCurrency(), din("10"));
    EXPECT_EQ(t.field(3).asCurrency(), Currency());
    EXPECT_EQ(t.field(4).asInt64(), caixa);
    EXPECT_EQ(t.field(5).asInt64(), caixa);
    EXPECT_EQ(t.field(6).asInt64(), ana);
    EXPECT_EQ(t.field(7).asString(), QStringLiteral("Ana"));
    EXPECT_EQ(t.field(8).asString(), QStringLiteral("maria"));
    EXPECT_EQ(t.field(9).asString(), QStringLiteral("ajuste"));
    EXPECT_TRUE(t.field(10).asString().startsWith(QStringLiteral("Valor Creditado = ")));
    // The request was given no identifier, yet the stored row must have one, because other records
    // refer to a transaction by its UID.
    EXPECT_FALSE(t.field(12).asString().isEmpty());

    const QString credito = valor(QStringLiteral("SELECT ID FROM Credito WHERE Tran = :t AND Cliente = :c"),
                                  {{"t", Variant(tranId)}, {"c", Variant(ana)}});
    ASSERT_NE(credito, QStringLiteral("<none>"));
    // The line points to the Credito row through ItemID, with TipoItem 2 marking it as a credit
    // and not a product. Counting with all the conditions in one query proves that a single line
    // meets them together.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM ITran WHERE Tran = :t AND TipoItem = 2 AND TipoTran = 2 "
                             "AND ItemID = :i AND ItemPos = 1 AND FidFator = 0 AND Cliente = :c"),
              {{"t", Variant(tranId)}, {"i", Variant(credito.toLongLong())}, {"c", Variant(ana)}}),
        QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 3) << "a plain credit moves no points";
}

// Runs three refusals and one removal that just passes, all from a credit of 10.00. The passing
// case must stay last: it changes the credit and adds rows, which would upset the refusals' checks
// for an empty Credito and ITran.
TEST_P(SalvaCreditoDM, ARefusalOrAMissingRowLeavesEverythingAsItWas) {
    // Money is stored as an integer with four decimals, hence 100000 for 10.00.
    db->execute(QStringLiteral("UPDATE Cliente SET ValorCred = 100000")); // 10.00
    struct Caso {
        const char *nome;
        bool adicionar;
        const char *valor;
        std::uint32_t cliente;
        bool caixaAberto;
        int codigo;
        const char *credito; // afterwards
    };
    // The tolerance is 0.001. Removing 10.002 goes over by 0.002 and is refused with 11; removing
    // 10.0005 goes over by 0.0005, passes, and leaves -0.0005. The credit is not rounded up to
    // zero.
    const Caso casos[] = {
        {"a removal above the credit by more than 0.001", false, "10.002", 0, true, 11, "10"},
        {"no such customer", true, "5", 4242, true, 3, "10"},
        {"no open cash session", true, "5", 0, false, 26, "10"},
        {"a removal within 0.001 of the credit passes", false, "10.0005", 0, true, 0, "-0.0005"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // The session is set in every round, so the case that closes it does not also refuse the
        // case after it.
        qz::db::Query abre(*db, QStringLiteral("UPDATE Caixa SET Aberto = :a"));
        abre.setParam(QStringLiteral("a"), k.caixaAberto);
        abre.exec();
        const QString antes = conta("Tran");
        TqzSalvaCredito c;
        pedido(c, k.adicionar, k.valor);
        // Zero in the table means "keep Ana".
        if (k.cliente) c.Cliente = k.cliente;
        EXPECT_EQ(dm->SalvaCredito(c), k.codigo);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(cliDin("ValorCred", ana), din(k.credito));
        if (k.codigo != 0) {
            EXPECT_EQ(conta("Tran"), antes);
            EXPECT_EQ(conta("Credito"), QStringLiteral("0"));
            EXPECT_EQ(conta("ITran"), QStringLiteral("0"));
        }
    }
}

// Redeeming lowers the points that can be spent and raises the redeemed ones: 250 becomes 150 and
// FidResg 100. FidTotal stays at 250, because it counts what was ever earned.
TEST_P(SalvaCreditoDM, ARedemptionTakesItsPointsUnlessTheyWouldGoBelowZero) {
    db->execute(QStringLiteral("UPDATE Cliente SET FidPontos = 250, FidTotal = 250"));
    TqzSalvaCredito c;
    pedido(c, true, "10");
    c.FidResgate = true;
    c.FidPontos = 100;
    ASSERT_EQ(dm->SalvaCredito(c), 0);
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 150);
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 250);
    EXPECT_DOUBLE_EQ(cli("FidResg", ana), 100);
    // FidFator -1 gives the direction while FidPontos stays positive, so the line means minus 100
    // points.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITran WHERE FidFator = -1 AND FidPontos = 100 AND "
                                   "FidMov = :v"),
                    {{"v", Variant(true)}}),
              QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Credito WHERE FidResgate = :v AND FidPontos = 100"),
                    {{"v", Variant(true)}}),
              QStringLiteral("1"));

    // The second redemption needs 200 of the 150 points left. It is refused with 56 as a whole:
    // the 10.00 of credit is not granted either, and no second transaction appears.
    c.FidPontos = 200; // only 150 left
    EXPECT_EQ(dm->SalvaCredito(c), 56);
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 150);
    EXPECT_EQ(cliDin("ValorCred", ana), din("10"));
    EXPECT_EQ(conta("Tran"), QStringLiteral("1"));
}

// In this mode a customer has one signed balance, negative when money is owed. Debito and
// ValorCred are derived from it, so a credit first reduces the debt.
TEST_P(SalvaCreditoDM, InCurrentAccountModeTheCreditComesFromTheAccountBalance) {
    ConfigGlobal().SetParameters(QStringLiteral("DebitoCC=S"));
    // An open sale of 35.00 before it.
    const std::int64_t venda = tran(4, hora(9), {{"Cliente", ana}, {"Total", din("35")}});
    // The sale was inserted directly and not posted, so its place in the balance chain has to be
    // worked out here. Without this the credit would not start from -35.00.
    dm->reprocessaCC(std::uint32_t(ana), std::uint32_t(venda));
    TqzSalvaCredito c;
    pedido(c, true, "10");
    ASSERT_EQ(dm->SalvaCredito(c), 0);
    // The balance goes from -35.00 to -25.00. The customer record shows this as a debt of 25.00
    // and no credit, although 10.00 was credited.
    EXPECT_EQ(moeda(QStringLiteral("SELECT SaldoAntCC FROM Tran WHERE Tipo = 2")), -din("35"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT SaldoCC FROM Tran WHERE Tipo = 2")), -din("25"));
    EXPECT_EQ(cliDin("Debito", ana), din("25"));
    EXPECT_EQ(cliDin("ValorCred", ana), Currency());
}

// The shop fixture with the automatic award switched on. The tests inherited in code, such as the
// row counter and the request helper, stay available, but the TEST_P cases of the base belong to
// the base's own suite.
class PremioFidAuto : public SalvaCreditoDM {
protected:
    // 10.00 of credit for every 100 points.
    void configura(TqzConfig &c) override {
        c.FidAutoPremiar = true;
        c.FidAutoPremiarValor = din("10");
        c.FidAutoPremiarPontos = 100;
    }
};

// The posting only queues the customer; the award happens later, on another connection. From 250
// points at 100 each the worker makes two awards, 10.00 apiece, and 50 points remain.
TEST_P(PremioFidAuto, TheWorkerTurnsEveryHundredPointsIntoCreditOnItsOwnConnection) {
    TFidPremiador premiador(*db, {}, 20);
    // The hook is declared after the worker and so is destroyed before it. Even when an assertion
    // leaves the test early, the global pointer is withdrawn while the worker still exists.
    qz::ScopedHook global(TFidPremiador::SetGlobal, &premiador);
    {
        // A post that brings Ana to 250 points queues her at its commit.
        ASSERT_TRUE(dm->InitTran({&dm->tCli}, true));
        // The points are written through the table inside the transaction, as a post does, and not
        // with a direct UPDATE. That is how the change comes to the notice of the points control.
        ASSERT_TRUE(dm->tCli.findKey({Variant(ana)}));
        dm->tCli.edit();
        dm->tCli.field(QStringLiteral("FidPontos")).setDouble(250);
        dm->tCli.field(QStringLiteral("FidTotal")).setDouble(250);
        dm->tCli.post();
        // CanCommit is asked before the commit, as it may refuse the change in points.
        ASSERT_TRUE(dm->FidControl.CanCommit(false));
        dm->CommitTran();
    }
    // The worker runs beside the test, so the results can be read only once its queue is empty.
    // The limit keeps a stuck worker from hanging the test.
    EXPECT_TRUE(premiador.AguardaOcioso(20000));
    global.restore();

    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 50);
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 250);
    EXPECT_DOUBLE_EQ(cli("FidResg", ana), 200);
    EXPECT_EQ(cliDin("ValorCred", ana), din("20"));
    // Each full hundred is posted as a redemption of its own: two rows of 10.00, not one of 20.00.
    // The user "_auto_" tells them from credits entered by hand.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 2 AND Func = :f AND Obs = :o AND "
                                   "FidResgate = :v AND Credito = :c AND Cliente = :cli"),
                    {{"f", Variant("_auto_")},
                     {"o", Variant(QStringLiteral("Prêmio Fidelidade"))},
                     {"v", Variant(true)},
                     {"c", Variant(din("10"))},
                     {"cli", Variant(ana)}}),
              QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Credito WHERE Func = :f AND FidPontos = 100"),
                    {{"f", Variant("_auto_")}}),
              QStringLiteral("2"));
}

QZ_DB_BACKENDS(SalvaCreditoDM);
// The derived fixture is a separate suite, so it needs its own line to run against the backends.
QZ_DB_BACKENDS(PremioFidAuto);
