// Transactions that lock tables: rollback, the handler guard, the start with retries on a real lock held by a
// second connection, and two processes posting at once.
#include <QProcess>

#include "MovRows.h"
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

TEST_P(Transactions, TwoProcessesPostingUnderLocksLoseNoUpdateAndDoNotDeadlock) {
    {
        Table c(*db, QStringLiteral("Contador"));
        c.open();
        c.append();
        c.field(QStringLiteral("Nome")).setString(QStringLiteral("vendas"));
        c.field(QStringLiteral("Valor")).setInt64(0);
        c.post();
    }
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

    Query total(*db, QStringLiteral("SELECT Valor FROM Contador WHERE ID = 1"));
    total.open();
    EXPECT_EQ(total.field(QStringLiteral("Valor")).asInt(), 2 * each);
    Query log(*db, QStringLiteral("SELECT COUNT(*) AS n, COUNT(DISTINCT Valor) AS d, MAX(Valor) AS m, "
                                  "SUM(CASE WHEN Proc = 1 THEN 1 ELSE 0 END) AS p1 FROM Registro"));
    log.open();
    EXPECT_EQ(log.field(QStringLiteral("n")).asInt(), 2 * each);
    EXPECT_EQ(log.field(QStringLiteral("d")).asInt(), 2 * each); // every value written once: no lost update
    EXPECT_EQ(log.field(QStringLiteral("m")).asInt(), 2 * each);
    EXPECT_EQ(log.field(QStringLiteral("p1")).asInt(), each);
}

QZ_DB_BACKENDS(Transactions);
