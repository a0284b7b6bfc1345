// Writes deferred on PostgreSQL's pipeline: what a later read sees, commit and rollback with writes pending,
// and a failed write surfacing at the next statement, the commit, Qt's driver or the end of the guard with
// its own error, the transaction then undone as a whole. On SQLite the guard changes nothing.
#include <functional>
#include <optional>

#include "MovRows.h"
#include "TestSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/DeferredWrites.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

namespace {

const QString kNotFound = QStringLiteral("Registro de Mov não encontrado: foi excluído por outro usuário");

std::int64_t stored(Database &db, const QString &sql) {
    Query q(db, sql);
    q.open();
    return q.isEmpty() ? -1 : q.field(0).asInt64();
}

void setItem(Table &t, int id, int item) {
    ASSERT_TRUE(t.findKey({id}));
    t.edit();
    t.field(QStringLiteral("Item")).setInt(item);
    t.post();
}

QString errorOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

// Where a failed deferred write shows itself.
enum class Surface { NextRead, QtDriver, Commit, GuardEnd };

const char *name(Surface s) {
    switch (s) {
    case Surface::NextRead:
        return "next read";
    case Surface::QtDriver:
        return "Qt's driver";
    case Surface::Commit:
        return "commit";
    case Surface::GuardEnd:
        return "guard end";
    }
    return "";
}

} // namespace

class DeferredWritesTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (!db) return;
        qz::test::insertSeven(*db);
        other = scratch->open();
        other->setSchema(&qz::test::testSchema());
    }
    // The stored items of rows 1 to 3, read on another session.
    std::vector<std::int64_t> items() {
        std::vector<std::int64_t> out;
        for (int id = 1; id <= 3; ++id)
            out.push_back(stored(*other, QStringLiteral("SELECT Item FROM Mov WHERE ID = %1").arg(id)));
        return out;
    }
    // Runs the failing transaction, letting the failure surface where asked; returns what it threw. The
    // writes get a cursor, and another already editing row 3, whose post reads nothing.
    QString failAt(Surface surface, const std::function<void(Table &, Table &)> &writes) {
        Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
        Table last(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
        t.open();
        last.open();
        db->beginTransaction({QStringLiteral("Contador")});
        QString message;
        {
            DeferredWrites deferred(*db);
            EXPECT_TRUE(last.findKey({3}));
            last.edit();
            writes(t, last);
            if (surface == Surface::NextRead)
                message = errorOf([&] { stored(*db, QStringLiteral("SELECT COUNT(*) FROM Mov")); });
            if (surface == Surface::QtDriver) message = errorOf([&] { db->tableNames(); });
            if (surface == Surface::Commit) message = errorOf([&] { db->commit(); });
        }
        if (surface == Surface::GuardEnd)
            message = errorOf([&] { stored(*db, QStringLiteral("SELECT COUNT(*) FROM Mov")); });
        if (db->inTransaction()) db->rollback(); // as the handler's guard does
        return message;
    }

    std::unique_ptr<Database> other;
};

TEST_P(DeferredWritesTest, ReadsSeeTheWritesBeforeThemAndCommitKeepsTheOnesStillPending) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    db->beginTransaction({QStringLiteral("Mov")});
    {
        DeferredWrites deferred(*db);
        EXPECT_EQ(db->defersWrites(), isPostgres());
        setItem(t, 1, 11);
        setItem(t, 2, 12);
        EXPECT_EQ(stored(*db, QStringLiteral("SELECT SUM(Item) FROM Mov WHERE ID <= 2")), 23);
        setItem(t, 3, 13);
        // A query with "*" goes through Qt's driver on PostgreSQL.
        Query q(*db, QStringLiteral("SELECT * FROM Mov WHERE ID = 3"));
        q.open();
        EXPECT_EQ(q.field(QStringLiteral("Item")).asInt(), 13);
        setItem(t, 1, 21);
        setItem(t, 2, 22);
        db->commit();
    }
    EXPECT_EQ(items(), (std::vector<std::int64_t>{21, 22, 13}));
    // The cursor reads what was written, row versions included.
    ASSERT_TRUE(t.findKey({2}));
    EXPECT_EQ(t.field(QStringLiteral("RecVer")).asInt(), 2);
    EXPECT_EQ(stored(*other, QStringLiteral("SELECT RecVer FROM Mov WHERE ID = 2")), 2);
}

TEST_P(DeferredWritesTest, RollbackWithWritesPendingLeavesNothingAndTheSessionGoesOn) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    const std::vector<std::int64_t> before = items();
    db->beginTransaction({QStringLiteral("Mov")});
    {
        DeferredWrites deferred(*db);
        setItem(t, 1, 31);
        setItem(t, 2, 32);
        db->rollback();
    }
    EXPECT_EQ(items(), before);
    db->beginTransaction({QStringLiteral("Mov")});
    setItem(t, 3, 33);
    db->commit();
    EXPECT_EQ(items(), (std::vector<std::int64_t>{before[0], before[1], 33}));
}

TEST_P(DeferredWritesTest, AnUpdateOfARowAnotherSessionDeletedFailsWhereItsResultIsReadAndUndoesAll) {
    if (!isPostgres()) GTEST_SKIP() << "only PostgreSQL lets another session write meanwhile";
    for (Surface surface : {Surface::NextRead, Surface::Commit, Surface::GuardEnd}) {
        SCOPED_TRACE(name(surface));
        const std::vector<std::int64_t> before = items();
        const QString message = failAt(surface, [&](Table &t, Table &last) {
            setItem(t, 1, 41);
            ASSERT_TRUE(t.findKey({2}));
            t.edit();
            t.field(QStringLiteral("Item")).setInt(42);
            Query(*other, QStringLiteral("DELETE FROM Mov WHERE ID = 2")).exec();
            t.post(); // sent, not waited for
            last.field(QStringLiteral("Item")).setInt(43);
            last.post();
        });
        EXPECT_EQ(message, kNotFound);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(items(), (std::vector<std::int64_t>{before[0], -1, before[2]}));
        // The session is usable again, out of pipeline mode.
        EXPECT_EQ(stored(*db, QStringLiteral("SELECT COUNT(*) FROM Mov")), 6);
        qz::test::insertMov(*other, qz::test::sevenRows()[1]); // a row 2 again, for the next case
        Query(*other, QStringLiteral("UPDATE Mov SET ID = 2 WHERE ID = (SELECT MAX(ID) FROM Mov)")).exec();
    }
}

TEST_P(DeferredWritesTest, AWriteThatBreaksAConstraintRaisesItsOwnErrorWhereverItSurfaces) {
    if (!isPostgres()) GTEST_SKIP() << "the pipeline is PostgreSQL's";
    db->execute(QStringLiteral("ALTER TABLE Mov ADD CONSTRAINT mov_item_small CHECK (Item < 1000)"));
    // The error the same write gives when it runs at once.
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    db->beginTransaction({QStringLiteral("Contador")});
    const QString direct = errorOf([&] { setItem(t, 2, 2000); });
    db->rollback();
    t.cancel();
    ASSERT_TRUE(direct.contains(QLatin1String("mov_item_small"))) << direct.toStdString();
    ASSERT_TRUE(direct.contains(QLatin1String("UPDATE"))) << direct.toStdString();

    const std::vector<std::int64_t> before = items();
    for (Surface surface : {Surface::NextRead, Surface::QtDriver, Surface::Commit, Surface::GuardEnd}) {
        SCOPED_TRACE(name(surface));
        const QString message = failAt(surface, [&](Table &c, Table &last) {
            setItem(c, 1, 51);
            setItem(c, 2, 2000);
            last.field(QStringLiteral("Item")).setInt(53); // sent after the failure: refused with it
            last.post();
        });
        EXPECT_EQ(message, direct);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(items(), before);
        EXPECT_EQ(stored(*db, QStringLiteral("SELECT COUNT(*) FROM Mov")), 7);
    }
    // An insert with a reserved key is deferred too, and fails the same way.
    for (Surface surface : {Surface::NextRead, Surface::Commit}) {
        SCOPED_TRACE(name(surface));
        const QString message = failAt(surface, [&](Table &c, Table &last) {
            db->reserveKeys(QStringLiteral("Mov"), 1);
            c.append();
            c.field(QStringLiteral("Item")).setInt(3000);
            c.post();
            last.field(QStringLiteral("Item")).setInt(53);
            last.post();
        });
        EXPECT_TRUE(message.contains(QLatin1String("mov_item_small"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String("[INSERT INTO"))) << message.toStdString();
        EXPECT_EQ(items(), before);
        EXPECT_EQ(stored(*db, QStringLiteral("SELECT COUNT(*) FROM Mov")), 7);
    }
}

TEST_P(DeferredWritesTest, WithoutTheGuardOrOutsideATransactionAWriteIsCheckedAtOnce) {
    if (!isPostgres()) GTEST_SKIP() << "only PostgreSQL lets another session write meanwhile";
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    for (const bool guard : {false, true}) {
        SCOPED_TRACE(guard ? "guard outside a transaction" : "no guard");
        std::optional<DeferredWrites> deferred;
        if (guard) deferred.emplace(*db);
        const bool inTransaction = !guard;
        if (inTransaction) db->beginTransaction({QStringLiteral("Contador")});
        EXPECT_FALSE(db->defersWrites());
        ASSERT_TRUE(t.findKey({4}));
        t.edit();
        t.field(QStringLiteral("Item")).setInt(60);
        Query(*other, QStringLiteral("DELETE FROM Mov WHERE ID = 4")).exec();
        EXPECT_EQ(errorOf([&] { t.post(); }), kNotFound);
        // The edit stays, to post again or cancel, as it always did.
        EXPECT_EQ(t.state(), Table::State::Edit);
        t.cancel();
        if (inTransaction) db->rollback();
        qz::test::insertMov(*other, qz::test::sevenRows()[3]);
        Query(*other, QStringLiteral("UPDATE Mov SET ID = 4 WHERE ID = (SELECT MAX(ID) FROM Mov)")).exec();
    }
}

QZ_DB_BACKENDS(DeferredWritesTest);

namespace {

// Appends a movement row through the cursor; its key as the cursor saw it.
std::int64_t appendMov(Table &t, int item) {
    t.append();
    t.field(QStringLiteral("Produto")).setInt(9);
    t.field(QStringLiteral("Item")).setInt(item);
    t.post();
    return t.field(QStringLiteral("ID")).asInt64();
}

} // namespace

TEST_P(DeferredWritesTest, ReservedKeysGoToInsertsInOrderAndTheUnusedOnesAreNeverHandedOut) {
    if (!isPostgres()) GTEST_SKIP() << "keys are reserved from PostgreSQL's sequences";
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    Table c(*db, QStringLiteral("Contador"), QStringLiteral("IID"));
    t.open();
    c.open();
    std::vector<std::int64_t> seen;
    db->beginTransaction({QStringLiteral("Mov"), QStringLiteral("Contador")});
    {
        DeferredWrites deferred(*db);
        db->reserveKeys({{QStringLiteral("Mov"), 3}, {QStringLiteral("Contador"), 1}});
        seen.push_back(appendMov(t, 101));
        seen.push_back(appendMov(t, 102));
        c.append();
        c.field(QStringLiteral("Nome")).setString(QStringLiteral("um"));
        c.post();
        EXPECT_EQ(c.field(QStringLiteral("ID")).asInt64(), 1);
        // The inserts are deferred, and a read sees them.
        EXPECT_EQ(stored(*db, QStringLiteral("SELECT COUNT(*) FROM Mov WHERE Produto = 9")), 2);
        db->commit();
    }
    db->beginTransaction({QStringLiteral("Mov")});
    {
        DeferredWrites deferred(*db);
        seen.push_back(appendMov(t, 103)); // none reserved: 10 went with the last transaction
        db->reserveKeys(QStringLiteral("Mov"), 1);
        seen.push_back(appendMov(t, 104));
        seen.push_back(appendMov(t, 105)); // one more than reserved: read back, after it
        db->rollback();
    }
    // Without the guard the keys are read at once and the insert runs at once.
    db->beginTransaction({QStringLiteral("Mov")});
    db->reserveKeys(QStringLiteral("Mov"), 2);
    seen.push_back(appendMov(t, 106));
    db->commit();
    EXPECT_EQ(seen, (std::vector<std::int64_t>{8, 9, 11, 12, 13, 14}));
    Query q(*other, QStringLiteral("SELECT ID, Item FROM Mov WHERE Produto = 9 ORDER BY ID"));
    q.open();
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    for (; !q.eof(); q.next())
        rows.emplace_back(q.field(0).asInt64(), q.field(1).asInt64());
    EXPECT_EQ(rows, (std::vector<std::pair<std::int64_t, std::int64_t>>{{8, 101}, {9, 102}, {14, 106}}));
    // The sequence moved past every key handed out; the next insert takes a new one.
    EXPECT_EQ(appendMov(t, 107), 16);
}
