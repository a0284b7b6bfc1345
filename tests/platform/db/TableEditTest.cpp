// Editing through a cursor: where it lands after a post or delete, hooks, calculated fields, the row version,
// the guards, and edits that must see another cursor's writes.
#include "MovRows.h"
#include "TestSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/TableGuards.h"

using namespace qz;
using namespace qz::db;
using qz::test::allIds;
using qz::test::StoreTest;
using Ids = std::vector<int>;

// The tests start from the seven rows of insertSeven(), so their ids and counts are fixed numbers:
// 1 to 7 by ID, and 2 1 3 5 7 4 6 by Produto and DataHora. Changing those rows shifts expectations
// throughout the suite.
class TableEdit : public StoreTest {
protected:
    // The base goes first because it sets up db. If it leaves db empty, the seeding is skipped.
    void SetUp() override {
        StoreTest::SetUp();
        if (db) qz::test::insertSeven(*db);
    }
    int id(Table &t) { return t.field(QStringLiteral("ID")).asInt(); }
    // Asks the database in a separate query, past the cursors and their pending edits, and returns
    // the first column of the first row. -1 stands for no row, so it suits queries whose value
    // cannot be -1.
    std::int64_t stored(const QString &sql) {
        Query q(*db, sql);
        q.open();
        return q.isEmpty() ? -1 : q.field(0).asInt64();
    }
};

TEST_P(TableEdit, PostedRowFollowsItsKeyOrLeavesTheRangeToTheNextRow) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IProdPendCancelado"));
    t.open();
    t.setRange({1, false, false}, {1, false, false});
    EXPECT_EQ(id(t), 1);
    // The classic loop without Next: every post moves the row out of the range.
    int guard = 0;
    // The post itself lands on the following row, so a next() here would skip one. The limit of 10
    // ends the loop should a post stay where it is. eof() is tested first, so guard is not raised
    // on the way out and equals the number of posts.
    while (!t.eof() && guard++ < 10) {
        t.edit();
        t.field(QStringLiteral("Cancelado")).setBool(true);
        t.post();
    }
    EXPECT_EQ(guard, 3);
    EXPECT_TRUE(t.isEmpty());
    // Two rows were cancelled from the start, and the three posts make five.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Mov WHERE Cancelado = true")), 5);

    t.setIndex(QStringLiteral("IProduto"));
    t.findKey({1, DateTime(10.0)});
    t.edit();
    t.field(QStringLiteral("DataHora")).setDateTime(DateTime(25.0)); // moves between 5 and 7
    t.post();
    // Moving DataHora from 10 to 25 turns the order within Produto 1 from 2 1 3 5 7 into 2 3 5 1
    // 7. The cursor stays with row 1 at its new place, so the next row is 7 and no longer 3.
    EXPECT_EQ(id(t), 1);
    t.next();
    EXPECT_EQ(id(t), 7);
}

TEST_P(TableEdit, InsertCancelDeleteAndEditOfAnEmptyView) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IProduto"));
    t.open();
    t.findKey({1, DateTime(20.0)});
    t.insert();
    t.field(QStringLiteral("Produto")).setInt(1);
    t.cancel();
    EXPECT_EQ(id(t), 3); // back where it was
    t.append();
    t.field(QStringLiteral("Produto")).setInt(2);
    t.field(QStringLiteral("DataHora")).setDateTime(DateTime(1.0));
    // The new row gets ID 8, and its DataHora of 1.0 puts it ahead of row 4 within Produto 2, so
    // the order is now 2 1 3 5 7 8 4 6.
    t.post();
    EXPECT_EQ(id(t), 8);
    t.next();
    EXPECT_EQ(id(t), 4);

    t.findKey({1, DateTime(30.0)}); // 7, then 4 follows
    // After a delete the cursor stands on the row that followed, here the new row 8.
    t.deleteRecord();
    EXPECT_EQ(id(t), 8);
    t.last();
    t.deleteRecord(); // the last row: the cursor falls back to the new last one
    EXPECT_EQ(id(t), 4);
    // eof() is true here although the cursor stands on a valid row. The count below is 7 + 1 - 2 =
    // 6.
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Mov")), 6);

    // A range may name just the leading field of the index. No row has Produto 9 yet, so the view
    // is empty and deleteRecord() has nothing to work on.
    t.setRange({9}, {9});
    EXPECT_TRUE(t.isEmpty());
    EXPECT_THROW(t.deleteRecord(), Error);
    t.edit(); // on an empty view edit means insert
    EXPECT_EQ(t.state(), Table::State::Insert);
    t.field(QStringLiteral("Produto")).setInt(9);
    // Produto 9 lies inside the range still in force, so the posted row shows up in the view.
    t.post();
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_P(TableEdit, NavigatingPostsPendingEdits) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    t.edit();
    t.field(QStringLiteral("Quant")).setDouble(3);
    // next() has to write the open edit to row 1 before it moves, and then land on row 2 in Browse
    // state.
    t.next();
    EXPECT_EQ(id(t), 2);
    EXPECT_EQ(t.state(), Table::State::Browse);
    EXPECT_EQ(stored(QStringLiteral("SELECT Quant FROM Mov WHERE ID = 1")), 3);
}

TEST_P(TableEdit, RowVersionRisesOnEveryWriteUnlessSetExplicitly) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    t.findKey({3});
    EXPECT_TRUE(t.field(QStringLiteral("RecVer")).isNull()); // written by plain SQL
    // A null version counts as 0, so the three posts give 1, 2 and 3.
    for (int i = 1; i <= 3; ++i) {
        t.edit();
        t.field(QStringLiteral("Quant")).setDouble(i);
        t.post();
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT RecVer FROM Mov WHERE ID = 3")), 3);
    t.edit();
    // This is 2^32 - 1, too large for a signed 32-bit number, hence setInt64(). The post after it
    // must store 1, not 0 or 2^32.
    t.field(QStringLiteral("RecVer")).setInt64(4294967295LL); // a forced resend value stays as set
    t.post();
    EXPECT_EQ(stored(QStringLiteral("SELECT RecVer FROM Mov WHERE ID = 3")), 4294967295LL);
    t.edit();
    t.field(QStringLiteral("Quant")).setDouble(9);
    t.post();
    EXPECT_EQ(stored(QStringLiteral("SELECT RecVer FROM Mov WHERE ID = 3")),
              1); // wraps past the largest value
}

TEST_P(TableEdit, HooksRunOnEveryPostAndDeleteAndCanBeSwitchedOff) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    std::vector<QString> calls;
    // The hook runs inside post() before the write, so the Descr it sets is saved by the same
    // post. An exception from it stops the write and reaches the caller of post().
    t.beforePost = [&](Table &self) {
        calls.push_back(QStringLiteral("before"));
        if (self.field(QStringLiteral("Quant")).asDouble() < 0)
            throw Error(QStringLiteral("Quantidade negativa"));
        self.field(QStringLiteral("Descr")).setString(QStringLiteral("hook"));
    };
    t.afterPost = [&](Table &) { calls.push_back(QStringLiteral("after")); };
    t.beforeDelete = [&](Table &self) {
        calls.push_back(QStringLiteral("delete %1").arg(self.field(QStringLiteral("ID")).asInt()));
    };
    t.open();
    t.edit();
    t.field(QStringLiteral("Quant")).setDouble(2);
    t.post();
    EXPECT_EQ(t.field(QStringLiteral("Descr")).asString(), QStringLiteral("hook"));
    t.edit();
    t.field(QStringLiteral("Quant")).setDouble(-1);
    EXPECT_THROW(t.post(), Error);
    EXPECT_EQ(t.state(), Table::State::Edit); // a refused post keeps the edit
    // The refused edit is still open and has to be dropped before going on. The stored Quant is
    // still the 2 of the first post.
    t.cancel();
    EXPECT_EQ(stored(QStringLiteral("SELECT Quant FROM Mov WHERE ID = 1")), 2);
    t.deleteRecord();
    {
        // Row 1 is gone, so the cursor stands on row 2. With the hooks off the negative Quant is
        // accepted and nothing is added to calls; they come back on when the guard leaves its
        // block.
        HookGuard off(t);
        t.edit();
        t.field(QStringLiteral("Quant")).setDouble(-5);
        t.post();
        t.deleteRecord();
    }
    EXPECT_TRUE(t.hooksEnabled());
    // The first post logs before and after, the refused one just before, and the delete of row 1
    // its own entry.
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("before"), QStringLiteral("after"),
                                           QStringLiteral("before"), QStringLiteral("delete 1")}));
}

TEST_P(TableEdit, CalculatedFieldsReadLikeStoredOnesAndAreNeverStored) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.addCalcField(QStringLiteral("Fator"), FieldType::Int32);
    t.addCalcField(QStringLiteral("Debito"), FieldType::Money); // replaces the stored column in this cursor
    int runs = 0;
    // Calculated fields can be set from inside this hook, while setting Fator from outside throws,
    // as tested further down.
    t.onCalcFields = [&](Table &self) {
        ++runs;
        const bool canc = self.field(QStringLiteral("Cancelado")).asBool();
        self.field(QStringLiteral("Fator")).setInt(canc ? 0 : -1);
        self.field(QStringLiteral("Debito"))
            .setCurrency(Currency::fromInt(self.field(QStringLiteral("Produto")).asInt() * 10));
    };
    t.open();
    t.findKey({4});
    // Row 4 is cancelled and has Produto 2, so Fator is 0 and Debito is 2 * 10 = 20.
    EXPECT_EQ(t.field(QStringLiteral("Fator")).asInt(), 0);
    EXPECT_EQ(t.field(QStringLiteral("Debito")).asCurrency(), Currency::fromInt(20));
    t.next();
    EXPECT_EQ(t.field(QStringLiteral("Fator")).asInt(), -1);
    t.edit();
    // The change counts before it is posted: Fator of row 5 goes from -1 to 0.
    t.field(QStringLiteral("Cancelado")).setBool(true); // recalculated on the next read
    EXPECT_EQ(t.field(QStringLiteral("Fator")).asInt(), 0);
    EXPECT_THROW(t.field(QStringLiteral("Fator")).setInt(3), Error);
    t.post();
    // This is a lower bound: row 4, row 5 and row 5 after its change each need a calculation. The
    // query below then shows that the calculated Debito of the posted row did not reach the stored
    // column of that name.
    EXPECT_GE(runs, 3);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Mov WHERE Debito IS NOT NULL")), 0);
}

TEST_P(TableEdit, ViewGuardRestoresIndexRangeFilterAndRow) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IProduto"));
    t.open();
    t.setRange({1}, {1});
    t.setFilter(QStringLiteral("Cancelado = False"));
    t.setFiltered(true);
    t.next();
    const int here = id(t);
    {
        ViewGuard guard(t, ViewGuard::Position::Restore);
        // Dropping the filter alone would leave the five rows of Produto 1, so a count of 7 shows
        // that changing the index lets go of the range as well. The guard has to bring back both.
        t.setIndex(QStringLiteral("IDataDesc"));
        t.setFiltered(false);
        EXPECT_EQ(t.recordCount(), 7);
    }
    EXPECT_EQ(t.indexName(), QStringLiteral("IProduto"));
    EXPECT_TRUE(t.hasRange());
    EXPECT_TRUE(t.filtered());
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_EQ(id(t), here);
}

TEST_P(TableEdit, EditReadsTheRowAgainSoAnotherCursorsWriteIsNotLost) {
    Table a(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    Table b(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    a.open();
    b.open();
    a.findKey({2});
    b.findKey({2});
    b.edit();
    b.field(QStringLiteral("Quant")).setDouble(10);
    b.post();
    // a found row 2 before b wrote to it. Without reading the row again, a would add 1 to its old
    // Quant and overwrite the 10; read again, it stores 11.
    a.edit();
    EXPECT_EQ(a.field(QStringLiteral("Quant")).asDouble(), 10);
    a.field(QStringLiteral("Quant")).setDouble(a.field(QStringLiteral("Quant")).asDouble() + 1);
    a.post();
    EXPECT_EQ(stored(QStringLiteral("SELECT Quant FROM Mov WHERE ID = 2")), 11);

    // A row deleted by the other cursor cannot be edited.
    b.deleteRecord();
    EXPECT_THROW(a.edit(), Error);
}

TEST_P(TableEdit, MissingTableIsReportedWithItsName) {
    // The schema describes a table that the database does not have, so the failure comes from
    // opening it.
    Schema extra;
    extra.table(QStringLiteral("Fantasma")).autoInc(QStringLiteral("ID"));
    Database &d = *db;
    d.setSchema(&extra);
    Table t(d, QStringLiteral("Fantasma"));
    try {
        Table::openAll({&t});
        ADD_FAILURE() << "opened a missing table";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Fantasma: "))) << e.what();
    }
    // extra ends with this function while db lives on, so the shared schema has to go back.
    // ADD_FAILURE does not return, so this line is reached even then; an ASSERT above it would
    // skip it.
    d.setSchema(&qz::test::testSchema());
}

// GoogleTest pairs suites with their instantiations at start-up, so the tests below this line run
// too.
QZ_DB_BACKENDS(TableEdit);

TEST_P(TableEdit, InATransactionTheRowReadServesUntilTheTableIsWrittenAndWalksInTheActiveOrder) {
    db->beginTransaction({QStringLiteral("Mov")});
    Table a(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    Table b(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    a.open();
    b.open();
    ASSERT_TRUE(a.findKey({5}));
    // Found again under another order, the row walks on in that order (IProduto: 2 1 3 5 7 4 6).
    a.setIndex(QStringLiteral("IProduto"));
    // Row 5 is followed by 6 under IID but by 7 under IProduto, so the 7 shows that finding it
    // again placed the cursor in the new order.
    ASSERT_TRUE(a.locate(QStringLiteral("ID"), {5}));
    a.next();
    EXPECT_EQ(id(a), 7);

    // Another cursor's write in the same transaction is seen by the next edit.
    a.setIndex(QStringLiteral("IID"));
    ASSERT_TRUE(a.findKey({3}));
    ASSERT_TRUE(b.findKey({3}));
    b.edit();
    b.field(QStringLiteral("Quant")).setDouble(10);
    b.post();
    ASSERT_TRUE(a.findKey({3}));
    EXPECT_EQ(a.field(QStringLiteral("Quant")).asDouble(), 10);
    a.edit();
    a.field(QStringLiteral("Quant")).setDouble(a.field(QStringLiteral("Quant")).asDouble() + 1);
    a.post();
    // And a cursor's own post is what it edits next.
    a.edit();
    a.field(QStringLiteral("Quant")).setDouble(a.field(QStringLiteral("Quant")).asDouble() + 1);
    a.post();
    // A write by plain SQL reaches every cursor too.
    Query(*db, QStringLiteral("UPDATE Mov SET Quant = Quant + 100 WHERE ID = 3")).exec();
    a.edit();
    a.field(QStringLiteral("Quant")).setDouble(a.field(QStringLiteral("Quant")).asDouble() + 1);
    a.post();
    db->commit();
    // b stores 10, a's two edits make it 11 and 12, the plain SQL 112 and the last edit 113. An
    // edit that started from an outdated row would lose one of these amounts.
    EXPECT_EQ(stored(QStringLiteral("SELECT Quant FROM Mov WHERE ID = 3")), 113);
}

TEST_P(TableEdit, ARowFoundAgainDeepInTheWindowKeepsItsValuesAndWalksOnBothWays) {
    db->beginTransaction({QStringLiteral("Mov")});
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    // first() reads two rows, the walk on reads the next page: row 3 sits behind others in the window.
    t.next();
    t.next();
    ASSERT_EQ(id(t), 3);
    // The row sought is already the current one. What is read next has to be row 3's own values,
    // not those of a neighbour in the window.
    ASSERT_TRUE(t.findKey({3}));
    EXPECT_EQ(id(t), 3);
    EXPECT_EQ(t.field(QStringLiteral("Descr")).asString(), QStringLiteral("c"));
    EXPECT_EQ(t.field(QStringLiteral("Tran")).asInt(), 2);
    t.prior();
    EXPECT_EQ(id(t), 2);
    t.next();
    t.next();
    EXPECT_EQ(id(t), 4);
    // Found by a field that names one row, then edited from the row kept.
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), {4}));
    t.edit();
    // Row 4 has Item 2, so 9 gets stored; working from row 3's Item of 1 would give 8.
    t.field(QStringLiteral("Item")).setInt(t.field(QStringLiteral("Item")).asInt() + 7);
    t.post();
    t.next();
    EXPECT_EQ(id(t), 5);
    db->commit();
    EXPECT_EQ(stored(QStringLiteral("SELECT Item FROM Mov WHERE ID = 4")), 9);
    // Row 3 keeps its Item and there are still seven rows, so the post changed row 4 and inserted
    // nothing.
    EXPECT_EQ(stored(QStringLiteral("SELECT Item FROM Mov WHERE ID = 3")), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Mov")), 7);
}

TEST_P(TableEdit, ACancelledEditLeavesTheRowAsItWasReadInsideOrOutsideATransaction) {
    // Both passes run on the same database, so the first one has to leave row 3 as it found it.
    for (const bool holding : {true, false}) {
        SCOPED_TRACE(holding ? "table held" : "no transaction");
        if (holding) db->beginTransaction({QStringLiteral("Mov")});
        Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
        t.addCalcField(QStringLiteral("Rotulo"), FieldType::WideString, 20);
        int calcs = 0;
        t.onCalcFields = [&](Table &self) {
            ++calcs;
            self.field(QStringLiteral("Rotulo"))
                .setString(self.field(QStringLiteral("Descr")).asString() + "!");
        };
        // The read is narrowed to Descr, the field that Rotulo is calculated from.
        t.setReadFields(QStringLiteral("Descr"));
        t.open();
        ASSERT_TRUE(t.findKey({3}));
        EXPECT_EQ(t.field(QStringLiteral("Rotulo")).asString(), QStringLiteral("c!"));

        t.edit();
        // Descr is set twice within the edit, so cancel() has to go back to the "c" that was read
        // and not to the step before, "mudou".
        t.field(QStringLiteral("Descr")).setString(QStringLiteral("mudou"));
        t.field(QStringLiteral("Item")).setInt(42);
        t.field(QStringLiteral("Descr")).setString(QStringLiteral("outra"));
        t.field(QStringLiteral("Quant")).setDouble(5);          // a field the narrow read left out
        EXPECT_TRUE(t.field(QStringLiteral("Caixa")).isNull()); // read whole from here on
        EXPECT_EQ(t.field(QStringLiteral("Rotulo")).asString(), QStringLiteral("outra!"));
        t.cancel();

        EXPECT_EQ(t.state(), Table::State::Browse);
        EXPECT_EQ(id(t), 3);
        EXPECT_EQ(t.field(QStringLiteral("Descr")).asString(), QStringLiteral("c"));
        EXPECT_EQ(t.field(QStringLiteral("Item")).asInt(), 1);
        EXPECT_TRUE(t.field(QStringLiteral("Quant")).isNull());
        // The counter is noted after the stored fields have been read, so the difference below is
        // what reading Rotulo costs: no calculation with the table held, one without.
        const int calcsCancelled = calcs;
        EXPECT_EQ(t.field(QStringLiteral("Rotulo")).asString(), QStringLiteral("c!"));
        // Held, the row itself came back with its calculated values; else the edit read it anew.
        EXPECT_EQ(calcs, calcsCancelled + (holding ? 0 : 1));
        t.next();
        EXPECT_EQ(id(t), 4);
        t.prior();
        EXPECT_EQ(id(t), 3);

        // A second edit() goes on with the same edit, and the post writes it.
        t.edit();
        t.field(QStringLiteral("Item")).setInt(43);
        t.edit(); // still the same edit
        t.field(QStringLiteral("Item")).setInt(44);
        t.post();
        if (holding) db->commit();
        EXPECT_EQ(stored(QStringLiteral("SELECT Item FROM Mov WHERE ID = 3")), 44);
        // Neither "mudou" nor "outra" was written: the later post changed Item and left Descr at
        // "c".
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Mov WHERE Descr = 'c'")), 1);
        // Puts Item back to 1, the value the second pass expects to see after its cancel.
        Query(*db, QStringLiteral("UPDATE Mov SET Item = 1 WHERE ID = 3")).exec();
    }
}

TEST_P(TableEdit, ATransactionThatDoesNotLockTheTableReadsAnotherSessionsCommitBeforeAnEdit) {
    // SQLite's transaction holds the whole file: no other session commits while it is open.
    if (!db->dialect().isPostgres()) GTEST_SKIP() << "only PostgreSQL lets another session write meanwhile";
    // This is a second session on the same database, and it needs setSchema() for itself.
    auto other = scratch->open();
    other->setSchema(&qz::test::testSchema());
    // The transaction names Contador and leaves Mov unlocked. With Mov locked, the other session's
    // UPDATE would wait for a commit that comes later in this same thread.
    db->beginTransaction({QStringLiteral("Contador")});
    Table a(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    a.open();
    ASSERT_TRUE(a.findKey({4}));
    Query(*other, QStringLiteral("UPDATE Mov SET Quant = 10 WHERE ID = 4")).exec();
    // Finding the row again and editing it must not rely on the copy read before the other
    // session's write, or the 10 would be lost; 10 + 1 gives the 11 checked at the end.
    ASSERT_TRUE(a.findKey({4}));
    a.edit();
    a.field(QStringLiteral("Quant")).setDouble(a.field(QStringLiteral("Quant")).asDouble() + 1);
    a.post();
    db->commit();
    EXPECT_EQ(stored(QStringLiteral("SELECT Quant FROM Mov WHERE ID = 4")), 11);
}
