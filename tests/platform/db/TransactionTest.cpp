// Transactions that lock tables: rollback, the handler guard, the start with retries on a real lock held by a
// second connection, and two processes, or four threads of one, posting at once.
#include <atomic>
#include <thread>

#include <QProcess>

#include "MovRows.h"
#include "PostIncrements.h"
#include "TestSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

namespace {

QStringList dump(Database &db, const QString &table) {
    Query q(db, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
    q.open();
    QStringList lines;
    for (; !q.eof(); q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString());
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

void addCounter(Database &db) {
    Table c(db, QStringLiteral("Contador"));
    c.open();
    c.append();
    c.field(QStringLiteral("Nome")).setString(QStringLiteral("vendas"));
    c.field(QStringLiteral("Valor")).setInt64(0);
    c.post();
}

// Every value from 1 to total written once, and the counter at total: no update lost.
void expectEveryIncrement(Database &db, int total) {
    Query counter(db, QStringLiteral("SELECT Valor FROM Contador WHERE ID = 1"));
    counter.open();
    EXPECT_EQ(counter.field(QStringLiteral("Valor")).asInt(), total);
    Query log(db, QStringLiteral(
                      "SELECT COUNT(*) AS n, COUNT(DISTINCT Valor) AS d, MAX(Valor) AS m FROM Registro"));
    log.open();
    EXPECT_EQ(log.field(QStringLiteral("n")).asInt(), total);
    EXPECT_EQ(log.field(QStringLiteral("d")).asInt(), total);
    EXPECT_EQ(log.field(QStringLiteral("m")).asInt(), total);
}

} // namespace

class Transactions : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (db) qz::test::insertSeven(*db);
    }
};

TEST_P(Transactions, RollbackLeavesTheTableAsItWasAndCancelsPendingEdits) {
    const QStringList before = dump(*db, QStringLiteral("Mov"));
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    {
        TransactionGuard tran(*db, {QStringLiteral("Mov")});
        tran.watch(t);
        EXPECT_TRUE(tran.started());
        EXPECT_TRUE(db->inTransaction());
        t.findKey({3});
        t.edit();
        t.field(QStringLiteral("Quant")).setDouble(99);
        t.post();
        t.append();
        t.field(QStringLiteral("Produto")).setInt(8);
        t.post();
        t.findKey({5});
        t.deleteRecord();
        t.findKey({1});
        t.edit();
        t.field(QStringLiteral("Descr")).setString(QStringLiteral("pendente")); // left unposted
        EXPECT_NE(dump(*db, QStringLiteral("Mov")), before);
    } // leaves without commit, as on an exception
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(t.state(), Table::State::Browse);
    EXPECT_EQ(dump(*db, QStringLiteral("Mov")), before);
    EXPECT_EQ(qz::test::allIds(t), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_P(Transactions, GuardCommitsOrRollsBackOnlyWhatItStarted) {
    TransactionGuard outer(*db, {QStringLiteral("Mov")});
    ASSERT_TRUE(outer.started());
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    {
        TransactionGuard inner(*db, {QStringLiteral("Mov")});
        EXPECT_FALSE(inner.started());
        t.findKey({2});
        t.edit();
        t.field(QStringLiteral("Quant")).setDouble(5);
        t.post();
        inner.commit(); // not its transaction: nothing happens
        EXPECT_TRUE(db->inTransaction());
    }
    {
        TransactionGuard inner(*db, {QStringLiteral("Mov")});
    } // nor does its end roll the caller's transaction back
    EXPECT_TRUE(db->inTransaction());
    outer.commit();
    EXPECT_FALSE(db->inTransaction());

    auto other = scratch->open();
    Query q(*other, QStringLiteral("SELECT Quant FROM Mov WHERE ID = 2"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("Quant")).asDouble(), 5);

    // A guard of the "whatever is open" kind ends the caller's transaction.
    db->beginTransaction();
    {
        TransactionGuard any(*db, {}, TransactionGuard::Scope::Any);
        EXPECT_FALSE(any.started());
    }
    EXPECT_FALSE(db->inTransaction());
}

TEST_P(Transactions, StartRetriesLockConflictsTenTimesWithRandomWaits) {
    auto holder = scratch->open();
    holder->setSchema(&qz::test::testSchema());
    OpenOptions quick;
    quick.lockWaitMs = 50;
    auto db1 = scratch->open(quick);
    db1->setSchema(&qz::test::testSchema());
    const QStringList locks{QStringLiteral("Mov"), QStringLiteral("Contador")};

    holder->beginTransaction({QStringLiteral("Contador")});
    std::vector<int> waits;
    RetryPolicy retry;
    retry.sleep = [&](int ms) { waits.push_back(ms); };
    EXPECT_THROW(Transaction::start(*db1, locks, retry), LockConflict);
    EXPECT_FALSE(db1->inTransaction());
    ASSERT_EQ(waits.size(), 9u); // ten tries, a wait between each two
    for (int ms : waits) {
        EXPECT_GE(ms, 100);
        EXPECT_LE(ms, 599);
    }

    // Nine failures, then the holder lets go during the ninth wait: the tenth try starts it.
    waits.clear();
    retry.sleep = [&](int ms) {
        waits.push_back(ms);
        if (waits.size() == 9) holder->commit();
    };
    EXPECT_TRUE(Transaction::start(*db1, locks, retry));
    EXPECT_EQ(waits.size(), 9u);
    EXPECT_TRUE(db1->inTransaction());

    // Already in a transaction: false at once.
    waits.clear();
    EXPECT_FALSE(Transaction::start(*db1, locks, retry));
    EXPECT_TRUE(waits.empty());
    db1->rollback();
}

TEST_P(Transactions, OtherErrorsOfTheStartAreNotRetried) {
    std::vector<int> waits;
    RetryPolicy retry;
    retry.sleep = [&](int ms) { waits.push_back(ms); };
    if (!isPostgres()) {
        // SQLite locks the whole file and never looks at the list.
        EXPECT_TRUE(Transaction::start(*db, {QStringLiteral("NaoExiste")}, retry));
        db->rollback();
        return;
    }
    try {
        Transaction::start(*db, {QStringLiteral("NaoExiste")}, retry);
        ADD_FAILURE() << "started";
    } catch (const LockConflict &) {
        ADD_FAILURE() << "reported as a lock conflict";
    } catch (const Error &) {
    }
    EXPECT_TRUE(waits.empty());
    EXPECT_FALSE(db->inTransaction());
}

TEST_P(Transactions, ACommitThatFailsSaysWhyAndTheNextOneGoesThrough) {
    // A reference checked only at the commit.
    db->execute(QStringLiteral("CREATE TABLE Pai (ID INTEGER PRIMARY KEY)"));
    db->execute(QStringLiteral("CREATE TABLE Filho (ID INTEGER PRIMARY KEY, Pai INTEGER REFERENCES Pai (ID) "
                               "DEFERRABLE INITIALLY DEFERRED)"));
    auto count = [&](Database &on) {
        Query q(on, QStringLiteral("SELECT COUNT(*) AS n FROM Filho"));
        q.open();
        return q.field(QStringLiteral("n")).asInt();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        db->beginTransaction({QStringLiteral("Pai"), QStringLiteral("Filho")});
        db->execute(QStringLiteral("INSERT INTO Filho (ID, Pai) VALUES (1, 7)"));
        try {
            db->commit();
            ADD_FAILURE() << "committed a row whose reference is missing";
        } catch (const KeyViolation &e) {
            ADD_FAILURE() << "taken for a key violation: " << e.what();
        } catch (const LockConflict &e) {
            ADD_FAILURE() << "taken for a lock conflict: " << e.what();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("Erro no banco de dados: "))) << e.what();
            EXPECT_TRUE(e.message().endsWith(QLatin1String("[COMMIT]"))) << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String("foreign key"), Qt::CaseInsensitive)) << e.what();
        }
        // SQLite keeps the transaction open after a failed commit; PostgreSQL has ended it.
        EXPECT_EQ(db->inTransaction(), !isPostgres());
        db->rollback();
        EXPECT_FALSE(db->inTransaction());
    }
    db->beginTransaction({QStringLiteral("Pai"), QStringLiteral("Filho")});
    db->execute(QStringLiteral("INSERT INTO Pai (ID) VALUES (7)"));
    db->execute(QStringLiteral("INSERT INTO Filho (ID, Pai) VALUES (1, 7)"));
    db->commit();
    auto other = scratch->open();
    EXPECT_EQ(count(*other), 1);
}

TEST_P(Transactions, ACommitThatWaitsTooLongForAReaderIsALockConflictAndCanBeRetried) {
    if (isPostgres() || db->journalMode() == QLatin1String("wal"))
        GTEST_SKIP() << "readers do not hold back a commit here";
    OpenOptions quick;
    quick.busyTimeoutMs = 100;
    auto writer = scratch->open(quick);
    writer->setSchema(&qz::test::testSchema());
    writer->beginTransaction({QStringLiteral("Mov")});
    writer->execute(QStringLiteral("UPDATE Mov SET Quant = 4 WHERE ID = 1"));
    {
        // A reader part-way through its rows holds the file's shared lock.
        StatementRun reading(db->statement(QStringLiteral("SELECT ID FROM Mov ORDER BY ID")), {});
        ASSERT_TRUE(reading->next());
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_THROW(writer->commit(), LockConflict) << attempt;
        EXPECT_TRUE(writer->inTransaction());
    }
    writer->commit();
    EXPECT_FALSE(writer->inTransaction());
    Query q(*db, QStringLiteral("SELECT Quant FROM Mov WHERE ID = 1"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("Quant")).asDouble(), 4);
}

TEST_P(Transactions, EachStartLocksTheTablesOfItsOwnList) {
    struct Case {
        QStringList asked;
        QStringList locked; // in lower case, in order
    };
    const Case cases[] = {
        {{QStringLiteral("Mov"), QStringLiteral("contador"), QStringLiteral("MOV")},
         {QStringLiteral("contador"), QStringLiteral("mov")}},
        {{QStringLiteral("Cad")}, {QStringLiteral("cad")}},
        {{QStringLiteral("Mov"), QStringLiteral("contador"), QStringLiteral("MOV")},
         {QStringLiteral("contador"), QStringLiteral("mov")}},
        {{QStringLiteral("Registro"), QStringLiteral("Cad"), QStringLiteral("Mov")},
         {QStringLiteral("cad"), QStringLiteral("mov"), QStringLiteral("registro")}},
    };
    const QStringList tables{QStringLiteral("Cad"), QStringLiteral("Contador"), QStringLiteral("Mov"),
                             QStringLiteral("Registro")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked.join(QLatin1Char(',')).toStdString());
        db->beginTransaction(c.asked);
        for (const QString &t : tables) {
            // SQLite's transaction holds the whole file.
            const bool held = !isPostgres() || c.locked.contains(t.toLower());
            EXPECT_EQ(db->holdsTable(t), held) << t.toStdString();
            EXPECT_EQ(db->holdsTable(t.toUpper()), held) << t.toStdString();
        }
        if (isPostgres()) {
            // As the server sees them.
            Query q(*db, QStringLiteral("SELECT c.relname AS t FROM pg_locks l JOIN pg_class c ON c.oid = "
                                        "l.relation WHERE l.pid = pg_backend_pid() AND l.mode = "
                                        "'ShareRowExclusiveLock' ORDER BY c.relname"));
            q.open();
            QStringList locked;
            for (; !q.eof(); q.next())
                locked << q.field(QStringLiteral("t")).asString();
            EXPECT_EQ(locked, c.locked);
        }
        db->commit();
        EXPECT_FALSE(db->holdsTable(QStringLiteral("Mov")));
    }
}

TEST_P(Transactions, TwoProcessesPostingUnderLocksLoseNoUpdateAndDoNotDeadlock) {
    addCounter(*db);
    const int each = 150;
    QProcess a, b;
    a.start(QStringLiteral(QZ_DB_POST_HELPER),
            {scratch->url(), QStringLiteral("1"), QString::number(each), QStringLiteral("ab")});
    b.start(QStringLiteral(QZ_DB_POST_HELPER),
            {scratch->url(), QStringLiteral("2"), QString::number(each), QStringLiteral("ba")});
    ASSERT_TRUE(a.waitForStarted());
    ASSERT_TRUE(b.waitForStarted());
    ASSERT_TRUE(a.waitForFinished(120000)) << "process 1 did not finish";
    ASSERT_TRUE(b.waitForFinished(120000)) << "process 2 did not finish";
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    expectEveryIncrement(*db, 2 * each);
    Query first(*db, QStringLiteral("SELECT COUNT(*) AS n FROM Registro WHERE Proc = 1"));
    first.open();
    EXPECT_EQ(first.field(QStringLiteral("n")).asInt(), each);
}

TEST_P(Transactions, FourThreadsOfOneProcessPostingUnderLocksLoseNoUpdate) {
    // The connections of one program (the store server's terminals) meet at the store's locks as two programs
    // do: none may lose a write or give up while the others take their turns.
    addCounter(*db);
    constexpr int threads = 4, each = 40;
    std::atomic<int> failures{0};
    std::vector<std::thread> posting;
    for (int t = 0; t < threads; ++t)
        posting.emplace_back([&, t] {
            try {
                const std::unique_ptr<Database> own = db->connectAgain();
                qz::test::postIncrements(*own, t + 1, each,
                                         {QStringLiteral("Contador"), QStringLiteral("Registro")});
            } catch (const std::exception &e) {
                ++failures;
                ADD_FAILURE() << "thread " << t << ": " << e.what();
            }
        });
    for (std::thread &t : posting)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    expectEveryIncrement(*db, threads * each);
}

QZ_DB_BACKENDS(Transactions);
