// Reads whose range holds every column of their index to one value (the pending stock of one product, say):
// they hand back what other reads of the same rows do, and on PostgreSQL however often they run they read
// the rows of their key through that index, a page at a time, never the whole table nor every row of the
// key.
#include "TestSchema.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

namespace {

class PinnedRead : public StoreTest {
protected:
    // Rows of five products, none pending, IDs 1..rows.
    void fillSettled(int rows) {
        Query q(*db,
                QStringLiteral("INSERT INTO Mov (Produto, DataHora, Tran, Item, Quant, Pend, Cancelado) "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                               ":rows) SELECT 1 + i % 5, i, i, 1, 1.5, :f, :f FROM n"));
        q.setParam(QStringLiteral("rows"), rows);
        q.setParam(QStringLiteral("f"), false);
        q.exec();
    }

    void appendPending(int produto, double quant, bool cancelado) {
        Table t(*db, QStringLiteral("Mov"));
        t.open();
        t.append();
        t.field(QStringLiteral("Produto")).setInt(produto);
        t.field(QStringLiteral("Quant")).setDouble(quant);
        t.field(QStringLiteral("Pend")).setBool(true);
        t.field(QStringLiteral("Cancelado")).setBool(cancelado);
        t.post();
    }
};

// Every field of the current rows of two tables, as canonical values.
void expectSameRow(Table &a, Table &b) {
    ASSERT_EQ(a.fieldCount(), b.fieldCount());
    for (int i = 0; i < a.fieldCount(); ++i) {
        const QVariant x = a.field(i).value(), y = b.field(i).value();
        EXPECT_EQ(x.isNull(), y.isNull()) << a.field(i).name().toStdString();
        EXPECT_EQ(x, y) << a.field(i).name().toStdString();
    }
}

// Rows read through the row key's indexes or by sequential scans, and through one index, from the server's
// statistics after the session's own have been written out.
struct MovReads {
    std::int64_t wholeTable = 0;
    std::int64_t pendIndex = 0;
};

MovReads movReads(Database &session, Database &observer) {
    session.execute(QStringLiteral("SELECT pg_stat_force_next_flush()"));
    MovReads r;
    Query t(observer, QStringLiteral("SELECT COALESCE(seq_tup_read, 0) FROM pg_stat_user_tables "
                                     "WHERE lower(relname) = 'mov'"));
    t.open();
    r.wholeTable = t.field(0).asInt64();
    Query i(observer, QStringLiteral("SELECT lower(indexrelname), COALESCE(idx_tup_read, 0) FROM "
                                     "pg_stat_user_indexes WHERE lower(relname) = 'mov'"));
    i.open();
    for (; !i.eof(); i.next()) {
        const QString name = i.field(0).asString();
        if (name == QLatin1String("mov_pkey") || name == QLatin1String("mov_iid"))
            r.wholeTable += i.field(1).asInt64();
        else if (name == QLatin1String("mov_iprodpendcancelado"))
            r.pendIndex += i.field(1).asInt64();
    }
    return r;
}

} // namespace

TEST_P(PinnedRead, HandsBackEveryStoredTypeAsAReadByRowKeyDoes) {
    const DateTime when = DateTime::encode(2024, 2, 29, 13, 45, 10, 250);
    {
        Table t(*db, QStringLiteral("Mov"));
        t.open();
        t.append();
        t.field(QStringLiteral("Tran")).setInt64(4294967295LL);
        t.field(QStringLiteral("Produto")).setInt(7);
        t.field(QStringLiteral("DataHora")).setDateTime(when);
        t.field(QStringLiteral("Quant")).setDouble(0.1 + 0.2);
        t.field(QStringLiteral("Unitario")).setCurrency(Currency::fromString(QStringLiteral("-1234.5678")));
        t.field(QStringLiteral("Pend")).setBool(true);
        t.field(QStringLiteral("Cancelado")).setBool(false);
        t.field(QStringLiteral("Descr")).setString(QStringLiteral("Pão 'd'?"));
        t.field(QStringLiteral("UID"))
            .setGuid(Guid::parse(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}")));
        t.field(QStringLiteral("Obs")).setString(QStringLiteral("linha 1\r\nlinha 2 ção"));
        t.field(QStringLiteral("Img")).setBytes(QByteArray("\x00\x01\xff\\", 4));
        t.field(QStringLiteral("Caixa")).setInt(-3);
        t.field(QStringLiteral("Grande")).setInt64(-9000000000000000000LL);
        t.field(QStringLiteral("DataNF")).setDateTime(when);
        t.post();
        // A row whose index columns are all Null, and nothing else set.
        t.append();
        t.post();
    }

    struct Case {
        const char *what;
        Table::Key key;
        std::int64_t id;
    };
    const Case cases[] = {
        {"every type", {7, true, false}, 1},
        {"all Null", {Variant::null(), Variant::null(), Variant::null()}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Table pinned(*db, QStringLiteral("Mov"), QStringLiteral("IProdPendCancelado"));
        pinned.open();
        pinned.setRange(c.key, c.key);
        EXPECT_FALSE(pinned.isEmpty());
        EXPECT_EQ(pinned.recordCount(), 1);
        pinned.first();
        ASSERT_FALSE(pinned.eof());
        Table byKey(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
        byKey.open();
        ASSERT_TRUE(byKey.findKey({Variant(c.id)}));
        expectSameRow(pinned, byKey);
        pinned.next();
        EXPECT_TRUE(pinned.eof());
    }

    // And they are what was written, read apart from either.
    Table pinned(*db, QStringLiteral("Mov"), QStringLiteral("IProdPendCancelado"));
    pinned.open();
    pinned.setRange({7, true, false}, {7, true, false});
    EXPECT_EQ(pinned.field(QStringLiteral("Unitario")).asCurrency().raw(), -12345678);
    EXPECT_EQ(pinned.field(QStringLiteral("Quant")).asDouble(), 0.1 + 0.2);
    EXPECT_EQ(pinned.field(QStringLiteral("Tran")).asInt64(), 4294967295LL);
    EXPECT_EQ(pinned.field(QStringLiteral("Descr")).asString(), QStringLiteral("Pão 'd'?"));
    EXPECT_EQ(pinned.field(QStringLiteral("Img")).asBytes(), QByteArray("\x00\x01\xff\\", 4));
    EXPECT_EQ(pinned.field(QStringLiteral("DataHora")).asDateTime(), when);
    EXPECT_TRUE(pinned.field(QStringLiteral("Item")).isNull());
}

TEST_P(PinnedRead, PendingRowsOfAProductAreReadThroughTheirIndexHoweverOftenTheReadRuns) {
    if (!isPostgres()) GTEST_SKIP() << "the plans a server keeps for its statements";
    constexpr int kSettled = 9000;
    fillSettled(kSettled);
    // Product 3's pending rows come after every settled row in the row key's order.
    double expected = 0;
    for (int i = 0; i < 40; ++i) {
        const double quant = 0.125 + i;
        appendPending(3, quant, false);
        expected += quant;
    }
    for (int i = 0; i < 3; ++i)
        appendPending(3, 100, true);
    db->execute(QStringLiteral("ANALYZE Mov"));

    // One cursor whose range moves from key to key, as the stock checks use theirs; opening it reads the
    // first rows of the whole index.
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IProdPendCancelado"));
    t.open();
    auto observer = scratch->open();
    const MovReads before = movReads(*db, *observer);
    // More runs than a server makes plans for their values before it keeps one plan for any value.
    constexpr int kRuns = 12;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        t.setRange({3, true, false}, {3, true, false});
        EXPECT_FALSE(t.isEmpty());
        EXPECT_EQ(t.recordCount(), 40);
        double soma = 0;
        int rows = 0;
        for (t.first(); !t.eof(); t.next()) {
            soma += t.field(QStringLiteral("Quant")).asDouble();
            ++rows;
        }
        EXPECT_EQ(rows, 40);
        EXPECT_DOUBLE_EQ(soma, expected);
        t.setRange({2, false, false}, {2, false, false}); // another key between runs
        EXPECT_FALSE(t.isEmpty());
    }
    const MovReads after = movReads(*db, *observer);
    // One walk of the table in all those runs would read every settled row.
    EXPECT_LT(after.wholeTable - before.wholeTable, kSettled);
    // Each run reads its 40 rows a few times over: the walk's pages, the count, the emptiness check.
    EXPECT_GT(after.pendIndex - before.pendIndex, 0);
    EXPECT_LT(after.pendIndex - before.pendIndex, kRuns * 200);
}

QZ_DB_BACKENDS(PinnedRead);
