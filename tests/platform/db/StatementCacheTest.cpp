// The statements a session keeps prepared: none holds a lock between calls, they outlive changes to the
// schema, their errors name the statement, and long walks read the rows let go of again.
#include <functional>
#include <iterator>
#include <optional>

#include "MovRows.h"
#include "TestSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaSync.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

namespace {

// Runs on each backend and adds helpers for filling the Mov and Contador tables.
class StatementCache : public StoreTest {
protected:
    // Inserts rows numbered i = 1 to rows, all with Produto 5 and with DataHora and Tran both
    // equal to i, so tests can work out which row a key or a position must give. The recursion
    // emits its first row before testing the limit, so a count below 1 still inserts one row.
    void fillMov(int rows) {
        // One statement for many rows on both databases.
        Query q(*db, QStringLiteral("INSERT INTO Mov (Produto, DataHora, Tran, Item) WITH RECURSIVE n(i) AS "
                                    "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :rows) "
                                    "SELECT 5, i, i, 1 FROM n"));
        q.setParam(QStringLiteral("rows"), rows);
        q.exec();
    }

    // Needs an open table; each call posts one row, with the name read as UTF-8.
    static void appendContador(Table &t, const char *name) {
        t.append();
        t.field(QStringLiteral("Nome")).setString(QString::fromUtf8(name));
        t.post();
    }
};

// Ignores case because a database may fold names in its messages, as PostgreSQL does with unquoted
// ones.
bool mentions(const Error &e, const char *text) {
    return e.message().contains(QLatin1String(text), Qt::CaseInsensitive);
}

} // namespace

// Runs one cursor or query call at a time on the first connection and then commits on a second
// one. A read statement left unfinished would keep its shared lock on the SQLite file, and that
// commit would fail.
TEST_P(StatementCache, NoCursorCallLeavesALockThatStallsAnotherConnectionsCommit) {
    fillMov(100);
    OpenOptions quick;
    // Short waits turn a lock left behind into an error after a fraction of a second instead of a
    // long stall.
    quick.busyTimeoutMs = 200;
    quick.lockWaitMs = 200;
    auto other = scratch->open(quick);
    other->setSchema(&qz::test::testSchema());
    Table writer(*other, QStringLiteral("Contador"));
    writer.open();

    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IProduto"));
    t.open();
    struct Case {
        const char *what;
        std::function<void()> call;
    };
    // The cases share the cursor t and run in this order, each starting where the one before left
    // it. The counts depend on that: append makes 101 rows and delete brings them back to 100,
    // which is what the query read expects.
    const Case cases[] = {
        {"open and first", [&] { t.first(); }},
        {"next", [&] { t.next(); }},
        {"range", [&] { t.setRange({5}, {5}); }},
        {"next past the first page",
         [&] {
             for (int i = 0; i < 40; ++i)
                 t.next();
         }},
        {"last and prior",
         [&] {
             t.last();
             t.prior();
         }},
        {"findKey",
         [&] {
             EXPECT_TRUE(t.findKey({5, 50.0}));
         }},
        {"findNearest",
         [&] {
             // fillMov writes whole numbers only, so 70.5 matches no row exactly and the search
             // has to settle on a neighbour.
             t.findNearest({5, 70.5});
         }},
        {"locate", [&] { EXPECT_TRUE(t.locate(QStringLiteral("Tran"), {60})); }},
        {"isEmpty and recordCount",
         [&] {
             t.refresh();
             EXPECT_FALSE(t.isEmpty());
             EXPECT_EQ(t.recordCount(), 100);
         }},
        {"edit and post",
         [&] {
             t.edit();
             t.field(QStringLiteral("Quant")).setDouble(2);
             t.post();
         }},
        {"append and post",
         [&] {
             t.append();
             t.field(QStringLiteral("Produto")).setInt(5);
             t.post();
         }},
        {"delete", [&] { t.deleteRecord(); }},
        {"query read",
         [&] {
             // The query object ends with the lambda, so the commit that follows meets only what
             // the session itself still keeps.
             Query q(*db, QStringLiteral("SELECT ID, Quant FROM Mov WHERE Produto = :p ORDER BY ID"));
             q.setParam(QStringLiteral("p"), 5);
             q.open();
             EXPECT_EQ(q.recordCount(), 100);
         }},
        {"query write",
         [&] {
             Query q(*db, QStringLiteral("UPDATE Mov SET Quant = :q WHERE Tran = :t"));
             q.setParam(QStringLiteral("q"), 3.0);
             q.setParam(QStringLiteral("t"), 61);
             EXPECT_EQ(q.exec(), 1);
         }},
    };
    for (const Case &c : cases) {
        c.call();
        // A commit needs every reader of the file gone on SQLite's rollback journal.
        try {
            // Only the second connection writes to Contador, so no case competes with it for a
            // row; what can stall the commit is a lock held on the file.
            other->beginTransaction({QStringLiteral("Contador")});
            appendContador(writer, c.what);
            other->commit();
        } catch (const Error &e) {
            // The failure is recorded under the name of its case, and the rollback frees the
            // second connection so the remaining cases still run.
            ADD_FAILURE() << c.what << ": " << e.what();
            other->rollback();
        }
    }
    // One row per case: a commit that failed would leave the count short.
    EXPECT_EQ(writer.recordCount(), std::int64_t(std::size(cases)));
}

TEST_P(StatementCache, CachedStatementsOutliveASchemaChangeAndNameTheStatementInErrors) {
    Table t(*db, QStringLiteral("Contador"), QStringLiteral("IID"));
    t.open();
    appendContador(t, "antes");
    t.first();

    // Another program adds a column and an index while this session keeps its statements.
    Schema wider;
    wider.table(QStringLiteral("Contador"))
        .autoInc(QStringLiteral("ID"))
        .wstr(QStringLiteral("Nome"), 20)
        .i64(QStringLiteral("Valor"))
        .wstr(QStringLiteral("Extra"), 5)
        .index(QStringLiteral("IID"), QStringLiteral("ID"))
        .index(QStringLiteral("INome"), QStringLiteral("Nome"));
    auto other = scratch->open();
    // The change is made through another connection, so the first session is not told and goes on
    // with statements prepared for the narrower table.
    SchemaSync::apply(*other, wider);
    appendContador(t, "depois");
    t.first();
    EXPECT_EQ(t.field(QStringLiteral("Nome")).asString(), QStringLiteral("antes"));
    t.next();
    EXPECT_EQ(t.field(QStringLiteral("Nome")).asString(), QStringLiteral("depois"));
    EXPECT_EQ(t.recordCount(), 2);

    // The table goes away: each cached statement fails with the database's words and its own text.
    other->execute(QStringLiteral("DROP TABLE Contador"));
    try {
        t.first();
        ADD_FAILURE() << "read a dropped table";
    } catch (const LockConflict &e) {
        // LockConflict is a kind of Error, so its handler must stand before the general one, which
        // would otherwise accept it as the expected failure.
        ADD_FAILURE() << "reported as a lock conflict: " << e.what();
    } catch (const Error &e) {
        EXPECT_TRUE(mentions(e, "Contador")) << e.what();
        EXPECT_TRUE(mentions(e, "SELECT")) << e.what();
    }
    // append stands outside the try because the missing table is expected to show only when post
    // sends the insert.
    t.append();
    t.field(QStringLiteral("Nome")).setString(QStringLiteral("perdido"));
    try {
        t.post();
        ADD_FAILURE() << "wrote to a dropped table";
    } catch (const Error &e) {
        EXPECT_TRUE(mentions(e, "Contador")) << e.what();
        EXPECT_TRUE(mentions(e, "INSERT INTO")) << e.what();
    }
    // A failed post keeps its row pending, so the row is dropped here before the cursor is used
    // again.
    t.cancel();

    // Created again, the same statements reach the new table.
    SchemaSync::apply(*other, qz::test::testSchema());
    appendContador(t, "novo");
    t.first();
    EXPECT_EQ(t.field(QStringLiteral("Nome")).asString(), QStringLiteral("novo"));
    // The table is a new one, so its numbering starts again at 1 and none of the earlier rows are
    // in it.
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 1);
    EXPECT_EQ(t.recordCount(), 1);
    t.edit();
    t.field(QStringLiteral("Valor")).setInt(7);
    t.post();
    // Read through the other connection, which shows that the update reached the database and not
    // just the cursor's own copy of the row.
    Query q(*other, QStringLiteral("SELECT Nome, Valor FROM Contador"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(QStringLiteral("Valor")).asInt(), 7);
}

// Walks the table forward, backward, and far forward then back again, once over a range on an
// ascending index and once over a whole descending index. A row skipped, repeated or misplaced
// when rows are read again breaks the comparison with the computed ID list.
TEST_P(StatementCache, WalksPastTheRowsHeldInMemoryAndBackInOrder) {
    constexpr int kRows = 5000;
    fillMov(kRows);
    struct Case {
        const char *index;
        bool range;
        bool ascending; // ID order of the walk
    };
    for (const Case c : {Case{"IProduto", true, true}, Case{"IDataDesc", false, false}}) {
        Table t(*db, QStringLiteral("Mov"), QString::fromUtf8(c.index));
        t.open();
        // Every row has Produto 5, so the range leaves none out; it only makes the walk run
        // between bounds.
        if (c.range) t.setRange({5}, {5});
        std::vector<int> forward = qz::test::idsFromHere(t);
        ASSERT_EQ(forward.size(), size_t(kRows)) << c.index;
        std::vector<int> expected(kRows);
        // IDs count from 1 in insertion order: ascending gives expected[0] = 1 and expected[4999]
        // = 5000, descending gives 5000 and 1.
        for (int i = 0; i < kRows; ++i)
            expected[size_t(i)] = c.ascending ? i + 1 : kRows - i;
        EXPECT_EQ(forward, expected) << c.index;

        std::vector<int> backward;
        // bof turns true only when prior steps off the first row, so that row is still collected
        // before the loop ends.
        for (t.last(); !t.bof(); t.prior())
            backward.push_back(t.field(QStringLiteral("ID")).asInt());
        EXPECT_EQ(std::vector<int>(backward.rbegin(), backward.rend()), expected) << c.index;

        // Far along, then back over rows read long ago.
        t.first();
        for (int i = 0; i < kRows - 10; ++i)
            t.next();
        for (int i = 0; i < kRows - 20; ++i)
            t.prior();
        // From position 0, 4990 steps forward and 4980 back end at position 10: ID 11 on the
        // ascending index, 4990 on the descending one.
        EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), expected[10]) << c.index;
    }
}

QZ_DB_BACKENDS(StatementCache);

// For SQLite alone, where one connection's write lock covers the whole file. The lock is held by a
// second connection while the first posts, then released, and the same post is repeated without
// entering the row again.
TEST(SqliteStatementCache, ALockConflictOnACachedStatementIsReportedAndThePostCanBeRepeated) {
    auto scratch = qz::test::ScratchDatabase::create(qz::test::DbKind::Sqlite, nullptr);
    OpenOptions quick;
    // Only the posting connection gets the short timeout, so each blocked post fails after about a
    // tenth of a second.
    quick.busyTimeoutMs = 100;
    auto db = scratch->open(quick);
    db->setSchema(&qz::test::testSchema());
    SchemaSync::apply(*db, qz::test::testSchema());
    auto holder = scratch->open();
    holder->setSchema(&qz::test::testSchema());

    Table t(*db, QStringLiteral("Contador"));
    t.open();
    t.append();
    t.field(QStringLiteral("Nome")).setString(QStringLiteral("um"));
    t.post(); // the insert is now prepared and kept

    // Beginning with a table named takes the write lock at once; the holder needs to write nothing
    // to block the post.
    holder->beginTransaction({QStringLiteral("Contador")});
    t.append();
    t.field(QStringLiteral("Nome")).setString(QStringLiteral("dois"));
    try {
        t.post();
        ADD_FAILURE() << "wrote under another connection's lock";
    } catch (const LockConflict &e) {
        // Pins both ends of the message: the fixed Portuguese prefix and, inside it, the text of
        // the kept statement.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro no banco de dados: "))) << e.what();
        EXPECT_TRUE(mentions(e, "INSERT INTO")) << e.what();
    }
    holder->rollback();
    t.post(); // the pending row is still there and goes in now
    EXPECT_EQ(t.field(QStringLiteral("Nome")).asString(), QStringLiteral("dois"));
    // Two and not three: the failed attempt left nothing behind, and the repeat wrote the row
    // once.
    EXPECT_EQ(t.recordCount(), 2);

    // The same for an edit: its changes survive the failed post.
    t.edit();
    t.field(QStringLiteral("Valor")).setInt(3);
    holder->beginTransaction({QStringLiteral("Contador")});
    EXPECT_THROW(t.post(), LockConflict);
    holder->rollback();
    // After the failed post the cursor must still be in Edit with the new value in place,
    // otherwise the repeated post would have nothing to write.
    EXPECT_EQ(t.state(), Table::State::Edit);
    EXPECT_EQ(t.field(QStringLiteral("Valor")).asInt(), 3);
    t.post();
    Query q(*db, QStringLiteral("SELECT Nome FROM Contador WHERE Valor = 3"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(QStringLiteral("Nome")).asString(), QStringLiteral("dois"));
}

TEST_P(StatementCache, RowsWrittenByOneStatementInTurnKeepEachValueAsGiven) {
    // One cursor writes every row through the same statements, so each value must reach its row even when
    // it differs from the row before only as null against empty, 0 against 0.0 or -0.0, or false.
    struct Linha {
        // An absent value, whether nullptr or an empty optional, means the field is never set on
        // the appended row and must come back null.
        const char *descr; // nullptr: left null
        std::optional<double> quant;
        std::optional<bool> cancelado;
        std::optional<std::int64_t> grande;
        const char *img;
    };
    // Neighbours are chosen to differ little: the first two are equal, the third only loses its
    // text, and the fifth swaps 0.0 for -0.0 and an empty Img for none. A value left bound from
    // the row before would show up in the next one.
    const Linha linhas[] = {
        {"a", 1.5, true, 7, "x"},          {"a", 1.5, true, 7, "x"},
        {nullptr, 1.5, true, 7, "x"},      {"", 0.0, false, 0, ""},
        {"", -0.0, false, 0, nullptr},     {nullptr, std::nullopt, std::nullopt, std::nullopt, nullptr},
        {"b", 0.0, false, -1, "\x01\x02"}, {"b", 2.25, true, 0, "\x01\x02"},
    };
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    for (const Linha &l : linhas) {
        t.append();
        t.field(QStringLiteral("Produto")).setInt(9);
        if (l.descr) t.field(QStringLiteral("Descr")).setString(QString::fromUtf8(l.descr));
        if (l.quant) t.field(QStringLiteral("Quant")).setDouble(*l.quant);
        if (l.cancelado) t.field(QStringLiteral("Cancelado")).setBool(*l.cancelado);
        if (l.grande) t.field(QStringLiteral("Grande")).setInt64(*l.grande);
        // The bytes are taken up to the terminating zero, so "\x01\x02" gives two bytes and ""
        // gives an empty array.
        if (l.img) t.field(QStringLiteral("Img")).setBytes(QByteArray(l.img));
        t.post();
    }
    // The last row edited back to nulls and then to the first row's values, through the update statement.
    t.last();
    // The cursor is on the eighth row, stored as "b" and 2.25. Two updates in turn take both
    // fields to null and then to "a" and 1.5, so the second must replace the nulls bound by the
    // first.
    t.edit();
    t.field(QStringLiteral("Descr")).setNull();
    t.field(QStringLiteral("Quant")).setNull();
    t.post();
    t.edit();
    t.field(QStringLiteral("Descr")).setString(QStringLiteral("a"));
    t.field(QStringLiteral("Quant")).setDouble(1.5);
    t.post();

    Query q(*db, QStringLiteral("SELECT Descr, Quant, Cancelado, Grande, Img FROM Mov ORDER BY ID"));
    q.open();
    ASSERT_EQ(q.recordCount(), std::int64_t(std::size(linhas)));
    for (size_t i = 0; i < std::size(linhas); ++i, q.next()) {
        // Works on a copy, so the last entry can take the values its edits left without changing
        // the table of inputs.
        Linha l = linhas[i];
        if (i + 1 == std::size(linhas)) {
            l.descr = "a";
            l.quant = 1.5;
        }
        SCOPED_TRACE(i);
        if (!l.descr) {
            EXPECT_TRUE(q.field(0).isNull());
        }
        // A null text is expected to read as empty text, so the null itself is checked separately
        // above.
        EXPECT_EQ(q.field(0).asString(), QString::fromUtf8(l.descr ? l.descr : ""));
        EXPECT_EQ(q.field(1).isNull(), !l.quant);
        if (l.quant) {
            // Compared with ==, under which 0.0 and -0.0 are equal.
            EXPECT_EQ(q.field(1).asDouble(), *l.quant);
        }
        EXPECT_EQ(q.field(2).isNull(), !l.cancelado);
        if (l.cancelado) {
            EXPECT_EQ(q.field(2).asBool(), *l.cancelado);
        }
        EXPECT_EQ(q.field(3).isNull(), !l.grande);
        if (l.grande) {
            EXPECT_EQ(q.field(3).asInt64(), *l.grande);
        }
        // Qt treats a null and an empty QByteArray as equal, so one comparison serves rows with an
        // empty Img and rows with none.
        EXPECT_EQ(q.field(4).asBytes(), QByteArray(l.img ? l.img : ""));
    }

    // A raw statement run in turn: a null text and an empty one stay apart.
    db->execute(QStringLiteral("DELETE FROM Mov"));
    Statement &ins =
        db->statement(QStringLiteral("INSERT INTO Mov (Produto, Descr, Quant) VALUES (?, ?, ?)"));
    // Three of these must be stored as null: the two default QString values and the variant that
    // has a type but no value. Only the "" literal is an empty text.
    const QVariant textos[] = {QVariant(QString()), QVariant(QStringLiteral("")), QVariant(QString()),
                               QVariant(QMetaType::fromType<QString>()), QVariant(QStringLiteral("c"))};
    // The second entry is an integer zero sent to the Quant column between two floating zeros; all
    // three must be stored as zero and not as null.
    const QVariant numeros[] = {QVariant(0.0), QVariant(qlonglong(0)), QVariant(-0.0),
                                QVariant(QMetaType::fromType<double>()), QVariant(3.5)};
    // Each pass binds the same statement again through a StatementRun that ends with the pass.
    // Produto takes the value of i, so the ordered read below returns the rows in the order of the
    // arrays.
    for (size_t i = 0; i < std::size(textos); ++i)
        StatementRun run(ins, {QVariant(qlonglong(i)), textos[i], numeros[i]});
    // The database itself answers IS NULL, so the check sees what was stored and not how the
    // reading side converts it.
    Statement &sel = db->statement(
        QStringLiteral("SELECT Descr IS NULL, Descr, Quant IS NULL, Quant FROM Mov ORDER BY Produto"));
    StatementRun run(sel, {});
    const bool textoNulo[] = {true, false, true, true, false};
    const bool numeroNulo[] = {false, false, false, true, false};
    for (size_t i = 0; i < std::size(textos); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(run->next());
        EXPECT_EQ(run->int64(0) != 0, textoNulo[i]);
        EXPECT_EQ(run->int64(2) != 0, numeroNulo[i]);
        if (!numeroNulo[i]) {
            EXPECT_EQ(run->value(3, FieldType::Double).toDouble(), numeros[i].toDouble());
        }
    }
    EXPECT_FALSE(run->next());
}
