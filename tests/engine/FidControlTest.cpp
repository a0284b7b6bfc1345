// The engine frame: starting a transaction (nested calls, lock conflicts retried), the loyalty change control
// fed by every customer post, the automatic-award queue and its worker on its own connection, and the host
// notes that go out only after the outermost commit.
#include <atomic>

#include "EngineTest.h"
#include "engine/FidPremiador.h"
#include "engine/TranDM.h"
#include "objects/qzConfig.h"
#include "platform/core/ScopedHook.h"
#include "platform/db/DbError.h"

using namespace qz;
using qz::test::EngineTest;

namespace {

// Loyalty on, automatic award of 10.00 at 100 points, for one test.
class ConfigPremio : public qz::test::ConfigTeste {
public:
    // Passes a lambda that changes four loyalty settings to the ConfigTeste base. The settings
    // hold for the test body because each test keeps the object as a named local; a temporary
    // would be gone at the end of its statement.
    explicit ConfigPremio(bool autoPremiar = true)
        : ConfigTeste([autoPremiar](TqzConfig &c) {
              c.FidAtivo = true;
              c.FidAutoPremiar = autoPremiar;
              c.FidAutoPremiarValor = Currency::fromDouble(10);
              c.FidAutoPremiarPontos = 100;
          }) {}
};

} // namespace

class FrameDM : public EngineTest {
protected:
    // Inserts through the module's own customer table, so the post rules apply here too: with
    // semFidelidade set, 12 points are stored as 0.
    std::int64_t cliente(double pontos, bool semFidelidade = false) {
        return insere(dm->tCli, {{"Nome", "Ana"}, {"FidPontos", pontos}, {"SemFidelidade", semFidelidade}});
    }
    // Changes the points by edit and post on dm->tCli, because the post is what feeds FidControl;
    // a plain SQL UPDATE would leave no record. A failed ASSERT here returns from this helper
    // only, and the calling test goes on.
    void mudaPontos(std::int64_t id, double pontos) {
        ASSERT_TRUE(dm->tCli.findKey({Variant(id)}));
        dm->tCli.edit();
        dm->tCli.field(QStringLiteral("FidPontos")).setDouble(pontos);
        dm->tCli.post();
    }
    // Reads the stored value with a query, so the cursor and any pending edit on dm->tCli stay out
    // of the result.
    double pontos(std::int64_t id) {
        return real(QStringLiteral("SELECT FidPontos AS v FROM Cliente WHERE ID = :id"),
                    {{"id", Variant(id)}});
    }
};

TEST_P(FrameDM, CanCommitRefusesOnlyPointsThatNewlyFallBelowZero) {
    struct Caso {
        const char *nome;
        double antes;
        std::vector<double> passos;
        bool aceita;
    };
    // The rule under test compares the points before the transaction with those at its end. A
    // negative balance may rise, so -20 to -5 passes, but it may not fall further, so -20 to -25
    // is refused. Steps in between do not count: 10, 20, -5 is judged as 10 to -5.
    const Caso casos[] = {
        {"10 to -5 is refused", 10, {-5}, false},
        {"-20 to -5 passes", -20, {-5}, true},
        {"-20 to -25 falls further", -20, {-25}, false},
        {"10 to 3 passes", 10, {3}, true},
        {"two posts keep the points before the transaction", 10, {20, -5}, false},
        {"down and back up passes", 10, {-5, 0}, true},
    };
    for (const Caso &k : casos) {
        // Created before the transaction starts, so that the insert's own post cannot count as a
        // change: the start clears the records, which the check for an empty list below confirms
        // for the previous case too.
        const std::int64_t id = cliente(k.antes);
        // No case commits. The guard rolls back at the end of each pass, which lets the next one
        // start a transaction of its own and leaves none running after the loop.
        TTranDM tr(*dm, {&dm->tCli});
        ASSERT_TRUE(tr.Iniciou());
        EXPECT_TRUE(dm->FidControl.Mudancas().empty()) << "InitTran starts with no records";
        for (double p : k.passos)
            mudaPontos(id, p);
        // One record per customer, however many posts there were: after 10, 20, -5 there is still
        // one, and its PontosAntes is 10, not 20.
        ASSERT_EQ(dm->FidControl.Mudancas().size(), 1u) << k.nome;
        EXPECT_DOUBLE_EQ(dm->FidControl.Mudancas()[0].PontosAntes, k.antes) << k.nome;
        EXPECT_EQ(dm->FidControl.CanCommit(false), k.aceita) << k.nome;
    }
    EXPECT_FALSE(db->inTransaction());
}

TEST_P(FrameDM, ACustomerWithoutLoyaltyIsPostedWithZeroPoints) {
    const std::int64_t id = cliente(12, true);
    EXPECT_DOUBLE_EQ(pontos(id), 0);
    // The zeroing belongs to the post, not just to the insert, so a later edit to 30 is stored as
    // 0 again.
    mudaPontos(id, 30);
    EXPECT_DOUBLE_EQ(pontos(id), 0);
}

TEST_P(FrameDM, AwardQueueTakesCustomersWithinATenThousandthOfTheThreshold) {
    ConfigPremio config;
    const std::int64_t quase = cliente(0);
    const std::int64_t longe = cliente(0);
    {
        TTranDM tr(*dm, {&dm->tCli});
        // 99.99995 is 0.00005 short of 100, inside the tolerance of 0.0001, while 99.9 is 0.1
        // short and stays out. The tolerance keeps a sum of fractions that ends just under the
        // threshold from losing its award.
        mudaPontos(quase, 99.99995);
        mudaPontos(longe, 99.9);
        // CanCommit does more than answer: it also fills the award queue, so Premiar has to be
        // read after it.
        EXPECT_TRUE(dm->FidControl.CanCommit(false));
        EXPECT_EQ(dm->FidControl.Premiar(), std::vector<std::int32_t>{std::int32_t(quase)});
        EXPECT_TRUE(dm->FidControl.TimerAtivo());
        mudaPontos(quase, 150);
        EXPECT_TRUE(dm->FidControl.CanCommit(false));
        EXPECT_EQ(dm->FidControl.Premiar().size(), 1u) << "each customer once";
        tr.Commit();
    }
    // Handed to the worker at the commit (none runs here): the queue is empty again.
    EXPECT_FALSE(dm->FidControl.TimerAtivo());
    EXPECT_TRUE(dm->FidControl.Premiar().empty());

    {
        // This block ends without Commit, so its 120 points are rolled back and the customer is at
        // 150 again for the next one.
        TTranDM tr(*dm, {&dm->tCli});
        mudaPontos(quase, 120);
        // The argument tells CanCommit that the transaction is a cancellation. The points are
        // still checked, but 120, although above the threshold, puts nobody in the queue.
        EXPECT_TRUE(dm->FidControl.CanCommit(true));
        EXPECT_TRUE(dm->FidControl.Premiar().empty()) << "a cancellation queues no award";
    }
    ConfigPremio semPremio(false);
    {
        TTranDM tr(*dm, {&dm->tCli});
        mudaPontos(quase, 130);
        EXPECT_TRUE(dm->FidControl.CanCommit(false));
        EXPECT_TRUE(dm->FidControl.Premiar().empty()) << "automatic award off";
        EXPECT_FALSE(dm->FidControl.TimerAtivo());
    }
}

TEST_P(FrameDM, NotesGoOutOnlyAfterTheOutermostCommit) {
    qz::test::NotasHost sink;
    const Guid a = Guid::create(), b = Guid::create(), c = Guid::create();
    {
        // Two guards on one module: the outer one starts the transaction and owns it, the inner
        // one finds it running and reports Iniciou as false. The inner Commit therefore ends
        // nothing, and its note waits until the outer Commit.
        TTranDM externo(*dm, {&dm->tTran, &dm->tCli});
        ASSERT_TRUE(externo.Iniciou());
        {
            TTranDM interno(*dm, {&dm->tTran});
            EXPECT_FALSE(interno.Iniciou()) << "InitTran inside a running transaction";
            dm->NotificaHost(ntTranSalva, a);
            interno.Commit();
            EXPECT_TRUE(db->inTransaction()) << "a nested handler leaves the commit to the caller";
        }
        EXPECT_TRUE(db->inTransaction());
        EXPECT_TRUE(sink.notas().empty());
        externo.Commit();
    }
    ASSERT_EQ(sink.notas().size(), 1u);
    EXPECT_EQ(sink.notas()[0].Tipo, ntTranSalva);
    EXPECT_EQ(sink.notas()[0].UID, a);

    {
        // Leaves the block without Commit, so the guard rolls back and the waiting note is dropped
        // with the transaction. The count of 1 below is still the note from the first block.
        TTranDM desfeito(*dm, {&dm->tTran});
        dm->NotificaHost(ntTranCancelada, b);
    }
    EXPECT_EQ(sink.notas().size(), 1u) << "a rolled-back transaction tells the host nothing";

    dm->NotificaHost(ntInutilizacao, c);
    ASSERT_EQ(sink.notas().size(), 2u) << "outside a transaction the note goes at once";
    // The byte form of a note is one byte for the type followed by the 16 bytes of the Guid, 17 in
    // all. Cut to 16 bytes, the Guid has only 15 left and reading it throws.
    const QByteArray bytes = sink.notas()[1].Bytes();
    ASSERT_EQ(bytes.size(), 17);
    EXPECT_EQ(bytes[0], char(4));
    EXPECT_EQ(bytes.mid(1), c.toBytes());
    EXPECT_EQ(TNotifTran::DeBytes(bytes).UID, c);
    EXPECT_THROW(TNotifTran::DeBytes(bytes.left(16)), qz::GuidError);
}

TEST_P(FrameDM, ARefusedHandlerLeavesNothingAndKeepsNoPendingEdits) {
    const std::int64_t id = cliente(10);
    {
        TTranDM tr(*dm, {&dm->tCli});
        mudaPontos(id, -5);
        ASSERT_FALSE(dm->FidControl.CanCommit(false));
        ASSERT_TRUE(dm->tCli.findKey({Variant(id)}));
        // Leaves an edit open on purpose after the refusal. If the guard only rolled back, the
        // table would stay in Edit state with "pendente" in its buffer, and a later post could
        // still write it.
        dm->tCli.edit();
        dm->tCli.field(QStringLiteral("Nome")).setString(QStringLiteral("pendente"));
    } // refusal: the guard cancels the edit and rolls back
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dm->tCli.state(), qz::db::Table::State::Browse);
    EXPECT_DOUBLE_EQ(pontos(id), 10);
    EXPECT_EQ(valor(QStringLiteral("SELECT Nome FROM Cliente WHERE ID = :id"), {{"id", Variant(id)}}),
              QStringLiteral("Ana"));
}

TEST_P(FrameDM, InitTranRetriesALockHeldByAnotherConnection) {
    qz::db::OpenOptions curto;
    // A short lock wait on this connection makes each failed start return quickly; the other
    // connection holds the lock on Cliente all through the first part.
    curto.lockWaitMs = 100;
    auto outra = scratch->open();
    auto minha = scratch->open(curto);
    TDM dm2(*minha);
    dm2.Open(false);
    outra->beginTransaction({QStringLiteral("Cliente")});

    std::vector<int> esperas;
    dm2.FRetry.tries = 3;
    // Replaces the real sleep: the test records the waits instead of spending them. Three tries
    // have two waits between them, and the third conflict is passed on to the caller as
    // LockConflict.
    dm2.FRetry.sleep = [&](int ms) { esperas.push_back(ms); };
    EXPECT_THROW(dm2.InitTran({&dm2.tCli}, true), qz::db::LockConflict);
    EXPECT_EQ(esperas.size(), 2u);
    // The waits are checked as a range and not as fixed values: from 100 to 599 ms, both included.
    for (int ms : esperas) {
        EXPECT_GE(ms, 100);
        EXPECT_LE(ms, 599);
    }
    EXPECT_FALSE(minha->inTransaction());

    // The other connection lets go during the second wait: the third start succeeds.
    esperas.clear();
    // Plants a record before the start, so that the empty list after InitTran proves that a new
    // transaction clears what was there.
    dm2.FidControl.SaveChange(1, Variant(5.0), 3);
    dm2.FRetry.sleep = [&](int ms) {
        esperas.push_back(ms);
        // The order is try, wait, try, wait, try. Releasing the lock inside the second wait makes
        // the third and last try the one that succeeds, so esperas holds two entries again.
        if (esperas.size() == 2) outra->rollback();
    };
    EXPECT_TRUE(dm2.InitTran({&dm2.tCli, &dm2.tCaixa}, true));
    EXPECT_EQ(esperas.size(), 2u);
    EXPECT_TRUE(dm2.FidControl.Mudancas().empty());
    dm2.FidControl.SaveChange(1, Variant(5.0), 3);
    // InitTran returns false because a transaction is already running. It must not clear the
    // records then, or the outer transaction would lose the points it has to compare at its end.
    EXPECT_FALSE(dm2.InitTran({&dm2.tCli}, true));
    EXPECT_EQ(dm2.FidControl.Mudancas().size(), 1u) << "a nested start keeps the records";
    // InitTran was called directly here, with no guard object to end the transaction, so the test
    // has to roll back itself.
    dm2.RollbackTran();
}

TEST_P(FrameDM, TheAwardWorkerAwardsOnItsOwnConnectionWhileThePointsLast) {
    ConfigPremio config;
    // An open cash session is a condition for any award; without this row the customer would keep
    // all the points.
    insere(dm->tCaixa, {{"Aberto", true}, {"Usuario", "maria"}});
    const std::int64_t id = cliente(0);
    std::atomic<int> travas{0};
    // The worker runs on its own thread, so the counter it raises through the lock function is
    // atomic. That function is captured by reference to travas, which is declared first and so
    // outlives the worker.
    TFidPremiador premiador(
        *db,
        [&](const std::function<void()> &f) {
            ++travas;
            f();
        },
        20);
    // A commit reaches the worker through this global pointer. It is taken back before the results
    // are checked, and by the hook's destructor if the test leaves early, so no pointer to the
    // local worker remains.
    qz::ScopedHook global(TFidPremiador::SetGlobal, &premiador);

    {
        TTranDM tr(*dm, {&dm->tCli});
        mudaPontos(id, 250);
        ASSERT_TRUE(dm->FidControl.CanCommit(false));
        mudaPontos(id, 260);
        ASSERT_TRUE(dm->FidControl.CanCommit(false));
        tr.Commit();
    }
    // The awards are made on another thread after Commit returns, so the test has to wait for the
    // worker to be idle before it reads the tables.
    EXPECT_TRUE(premiador.AguardaOcioso(20000));
    global.restore();

    EXPECT_EQ(travas.load(), 1) << "queued twice, awarded by one queue entry";
    // 260 points give two awards of 100 points each and leave 60, which is below the threshold.
    // Both credits come from one run of the lock function.
    EXPECT_DOUBLE_EQ(pontos(id), 60);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Credito WHERE Cliente = :c AND Func = :f"),
                    {{"c", Variant(id)}, {"f", Variant("_auto_")}}),
              QStringLiteral("2"));
}

TEST_P(FrameDM, NoAwardWithoutAnOpenCashSession) {
    ConfigPremio config;
    const std::int64_t id = cliente(300);
    // Calls the award directly, with enough points for three awards, so the missing cash session
    // is the one thing that stops it.
    dm->PremiaFidAuto(std::int32_t(id));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Credito"), {}), QStringLiteral("0"));
    EXPECT_FALSE(db->inTransaction());
    EXPECT_DOUBLE_EQ(pontos(id), 300);
}

TEST_P(FrameDM, TheOpenCashSessionItsUserAndItsAutoFlag) {
    EXPECT_EQ(dm->NumCaixaAberto(), 0);
    EXPECT_EQ(dm->FuncCaixaAberto(), QString());
    EXPECT_FALSE(dm->CaixaAuto());
    EXPECT_FALSE(dm->CaixaAbertoNaoAuto());

    // A closed session must not be taken for the open one, so it is stored first and the later
    // checks must still find maria's.
    insere(dm->tCaixa, {{"Aberto", false}, {"Usuario", "antigo"}});
    // Opened by another terminal: the module sees it at the next look.
    auto outra = scratch->open();
    outra->setSchema(&storeSchema());
    qz::db::Table caixa(*outra, QStringLiteral("Caixa"));
    caixa.open();
    const std::int64_t id = insere(caixa, {{"Aberto", true}, {"Usuario", "maria"}, {"Auto", false}});
    EXPECT_EQ(dm->NumCaixaAberto(), std::int32_t(id));
    EXPECT_EQ(dm->FuncCaixaAberto(), QStringLiteral("maria"));
    EXPECT_FALSE(dm->CaixaAuto());
    // Not the plain opposite of CaixaAuto: with no open session both are false, as checked at the
    // top. With one open, its Auto column decides which of the two is true.
    EXPECT_TRUE(dm->CaixaAbertoNaoAuto());
    caixa.edit();
    caixa.field(QStringLiteral("Auto")).setBool(true);
    caixa.post();
    EXPECT_TRUE(dm->CaixaAuto());
    EXPECT_FALSE(dm->CaixaAbertoNaoAuto());
}

TEST_P(FrameDM, OpenNamesTheMissingTableUnlessTheFormatHookBuildsIt) {
    db->execute(QStringLiteral("DROP TABLE Tiluza"));
    // The table was dropped by plain SQL, so the connection has to forget the catalog it may hold
    // before a module is opened on it.
    db->forgetCatalog();
    TDM outro(*db);
    try {
        outro.Open(false);
        // Reached only if Open did not throw; without it a silent success would pass the test.
        ADD_FAILURE() << "Open should fail";
    } catch (const qz::db::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Tiluza: "))) << e.message().toStdString();
    }
    int chamadas = 0;
    outro.FBuildEvolveDB = [&] {
        ++chamadas;
        upgradeStoreDatabase(*db);
    };
    EXPECT_THROW(outro.Open(false), qz::db::Error) << "the hook runs only when the formats are checked";
    EXPECT_EQ(chamadas, 0);
    // The same module object is opened again after two failures, so a failed Open must leave it in
    // a state from which it can start over.
    outro.Open(true);
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(outro.tTiluza.isOpen());
}

TEST_P(FrameDM, ExecQueryBindsItsValuesAndRaisesErrors) {
    const std::int64_t id = cliente(1);
    // The quote and the semicolon are there to show that the value is bound and not pasted into
    // the statement: they come back as plain text and the table still answers.
    dm->ExecQuery(
        QStringLiteral("UPDATE Cliente SET Nome = :n WHERE ID = :id"),
        {{QStringLiteral("n"), Variant("O'Brien; DROP TABLE Cliente")}, {QStringLiteral("id"), Variant(id)}});
    EXPECT_EQ(valor(QStringLiteral("SELECT Nome FROM Cliente WHERE ID = :id"), {{"id", Variant(id)}}),
              QStringLiteral("O'Brien; DROP TABLE Cliente"));
    EXPECT_THROW(dm->ExecQuery(QStringLiteral("UPDATE NaoExiste SET x = 1")), std::exception);
}

QZ_DB_BACKENDS(FrameDM);
