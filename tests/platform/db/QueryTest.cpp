// Queries with named parameters, rows affected, time-outs and result types, on both backends.
#include <QElapsedTimer>

#include "MovRows.h"
#include "TestSchema.h"
#include "platform/db/DbError.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

// Runs SQL through Query against the seven movement rows, which SetUp inserts afresh, so the
// expected IDs and counts follow from that list. A query takes its values by name, runs with
// open() for rows or exec() for a count of rows changed, and is then read like a cursor. The tests
// also cover what outlives one run: the session's time limit, and statements that run again after
// another connection has altered the table.
class Queries : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (db) qz::test::insertSeven(*db);
    }
};

TEST_P(Queries, ParametersAreBoundNeverSpliced) {
    // The names :d and :D2 must stay apart although one begins the other, and :D2 is set as "d2",
    // so case is ignored. The quoted value matches no Descr as plain text, which leaves only row 3
    // with "c".
    Query q(*db, QStringLiteral("SELECT ID FROM Mov WHERE Descr = :d OR Descr = :D2 ORDER BY ID"));
    q.setParam(QStringLiteral("d"), QStringLiteral("x' OR '1'='1"));
    q.setParam(QStringLiteral("d2"), QStringLiteral("c"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(QStringLiteral("ID")).asInt(), 3);

    Query u(*db, QStringLiteral("UPDATE Mov SET Unitario = :v, Cancelado = :c WHERE Produto = :p"));
    u.setParam(QStringLiteral("v"), Currency::fromString(QStringLiteral("2.5")));
    u.setParam(QStringLiteral("c"), false);
    u.setParam(QStringLiteral("p"), 1);
    // Product 1 has five rows: IDs 1, 2, 3, 5 and 7.
    EXPECT_EQ(u.exec(), 5);

    Query s(*db,
            QStringLiteral("SELECT SUM(Unitario) AS total, COUNT(*) AS n FROM Mov WHERE Cancelado = false"));
    s.open();
    // The update also cleared Cancelado on row 7, so only row 4 is still cancelled and six rows
    // are counted. Five of them carry 2.5, which makes 12.5; row 6 was given no Unitario and adds
    // nothing.
    EXPECT_EQ(s.field(QStringLiteral("total")).asCurrency(), Currency::fromString(QStringLiteral("12.5")));
    EXPECT_EQ(s.field(QStringLiteral("n")).asInt(), 6);
}

TEST_P(Queries, UnknownOrMissingParametersAreErrors) {
    Query q(*db, QStringLiteral("SELECT ID FROM Mov WHERE ID = :id AND Descr <> ':naoeparametro'"));
    // The colon inside the quoted text does not start a parameter, so id is the only name found.
    EXPECT_EQ(Query::parameterNames(q.sql()), QStringList{QStringLiteral("id")});
    EXPECT_THROW(q.setParam(QStringLiteral("outro"), 1), Error);
    // Opening with id still unset is an error, but the same query object works once the value is
    // given.
    EXPECT_THROW(q.open(), Error);
    q.setParam(QStringLiteral("ID"), 4);
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    Query bad(*db, QStringLiteral("SELECT Nada FROM Mov"));
    EXPECT_THROW(bad.open(), Error);
}

TEST_P(Queries, TimeOutStopsALongStatementAndTheSessionGoesOn) {
    // Counting to two billion takes far longer than the limit, so reaching the line after open()
    // means the limit was not applied.
    Query q(*db, QStringLiteral(
                     "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
                     "SELECT COUNT(*) FROM c"));
    q.setTimeout(200);
    QElapsedTimer timer;
    timer.start();
    try {
        q.open();
        ADD_FAILURE() << "finished";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("tempo limite"))) << e.what();
    }
    // The bound is deliberately loose: it shows that the statement was cut short, not how exactly
    // the limit was kept.
    EXPECT_LT(timer.elapsed(), 10000);
    Query after(*db, QStringLiteral("SELECT COUNT(*) AS n FROM Mov"));
    after.open(); // no limit left behind
    EXPECT_EQ(after.field(QStringLiteral("n")).asInt(), 7);
    EXPECT_EQ(db->statementTimeout(), 0);
}

TEST_P(Queries, ResultTypesReadAsTheCallerAsks) {
    Query q(*db, QStringLiteral("SELECT ID, DataHora, Pend, UID FROM Mov WHERE ID = 2"));
    q.open();
    EXPECT_TRUE(q.field(QStringLiteral("DataHora")).isNull());
    EXPECT_TRUE(q.field(QStringLiteral("Pend")).asBool());
    // The type is set after open() and applies to the row already fetched, with no second run.
    q.setFieldType(QStringLiteral("Pend"), FieldType::Bool);
    EXPECT_EQ(q.field(QStringLiteral("pend")).asVariant().kind(), Variant::Kind::Boolean);
    EXPECT_THROW(q.field(QStringLiteral("ID")).setInt(1), Error); // read-only
    q.next();
    EXPECT_TRUE(q.eof());
}

TEST_P(Queries, AKeptStatementRunsAgainWithNewValuesRepeatedNamesAndAfterASchemaChange) {
    // One name twice, a quoted text that looks like a name, and a cast that is no name.
    const QString sql = isPostgres()
                            ? QStringLiteral("SELECT ID, Descr || ':x' AS d FROM Mov WHERE Produto = :p AND "
                                             "(ID = :id OR ID = :id + 1) AND ID::text <> ':p' ORDER BY ID")
                            : QStringLiteral("SELECT ID, Descr || ':x' AS d FROM Mov WHERE Produto = :p AND "
                                             "(ID = :id OR ID = :id + 1) AND ID <> ':p' ORDER BY ID");
    std::vector<std::vector<int>> seen;
    // Each pass builds a new Query with the same text. For 2 the rows are 2 and 3; for 4 only row
    // 5, since row 4 belongs to product 2. Going back to 2 shows that no value lingers from the
    // run between.
    for (int id : {2, 4, 2}) {
        Query q(*db, sql);
        q.setParam(QStringLiteral("p"), 1);
        q.setParam(QStringLiteral("id"), id);
        q.open();
        std::vector<int> ids;
        for (q.first(); !q.eof(); q.next())
            ids.push_back(q.field(QStringLiteral("ID")).asInt());
        seen.push_back(ids);
    }
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_NE(seen[0], seen[1]);
    ASSERT_FALSE(seen[0].empty());

    // Another program adds a column: a kept "*" read shows it, and a kept narrow one still runs.
    Query all(*db, QStringLiteral("SELECT * FROM Mov WHERE ID = :id"));
    all.setParam(QStringLiteral("id"), 3);
    all.open();
    const int before = all.fieldCount();
    // The column is added through a second connection, so this session is not the one that changes
    // the table.
    auto other = scratch->open();
    other->execute(QStringLiteral("ALTER TABLE Mov ADD COLUMN Extra INTEGER"));
    // The same object is opened again with its parameter still set, and its field list must be
    // rebuilt to include the new column.
    all.open();
    EXPECT_EQ(all.fieldCount(), before + 1);
    EXPECT_EQ(all.field(QStringLiteral("ID")).asInt(), 3);
    Query narrow(*db, sql);
    narrow.setParam(QStringLiteral("p"), 1);
    narrow.setParam(QStringLiteral("id"), 2);
    narrow.open();
    EXPECT_EQ(narrow.recordCount(), std::int64_t(seen[0].size()));
}

QZ_DB_BACKENDS(Queries);
