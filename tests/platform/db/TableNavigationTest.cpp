// Index order, key ranges, FindKey/FindNearest and Locate over real tables.
#include "MovRows.h"
#include "TestSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/TableGuards.h"

using namespace qz;
using namespace qz::db;
using qz::test::allIds;
using qz::test::StoreTest;
using Ids = std::vector<int>;
using Key = Table::Key;

class TableNavigation : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (db) qz::test::insertSeven(*db);
    }
};

TEST_P(TableNavigation, IndexesOrderRowsWithNullFirstAscendingAndLastDescending) {
    Table t(*db, QStringLiteral("Mov"));
    t.open();
    EXPECT_EQ(allIds(t), (Ids{1, 2, 3, 4, 5, 6, 7}));
    t.setIndex(QStringLiteral("IProduto"));
    EXPECT_EQ(allIds(t), (Ids{2, 1, 3, 5, 7, 4, 6}));
    t.setIndex(QStringLiteral("IDataDesc"));
    EXPECT_EQ(allIds(t), (Ids{7, 3, 5, 4, 1, 6, 2}));
    t.setIndex(QStringLiteral("IDescr")); // texts by code point: upper case first
    EXPECT_EQ(allIds(t), (Ids{2, 5, 4, 1, 3, 6, 7}));
    EXPECT_EQ(t.recordCount(), 7);
    EXPECT_FALSE(t.isEmpty());
}

TEST_P(TableNavigation, BackwardWalkAndEofBofFlags) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IProduto"));
    t.open();
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    t.last();
    EXPECT_TRUE(t.eof());
    Ids back;
    for (; !t.bof(); t.prior())
        back.push_back(t.field(QStringLiteral("ID")).asInt());
    EXPECT_EQ(back, (Ids{6, 4, 7, 5, 3, 1, 2}));
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 2); // stays on the first row
    t.next();
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 1);
}

TEST_P(TableNavigation, RangesWithFullPartialNullAndDescendingKeys) {
    struct Case {
        const char *index;
        Key low, high;
        Ids expected;
    };
    const std::vector<Case> cases = {
        {"IProduto", {1}, {1}, {2, 1, 3, 5, 7}},
        {"IProduto", {1, DateTime(20.0)}, {1, DateTime(20.0)}, {3, 5}},
        // (P) to (P, DH, ID-1): rows of the same instant with a smaller ID count as earlier
        {"IProduto", {1}, {1, DateTime(20.0), 4}, {2, 1, 3}},
        // an ID of -1 wraps to the largest unsigned value: every row of that instant is earlier
        {"IProduto", {1}, {1, DateTime(20.0), -1}, {2, 1, 3, 5}},
        {"IProduto", {1, DateTime(15.0)}, {2}, {3, 5, 7, 4}},
        {"IProduto", {1, Variant::null()}, {1, Variant::null()}, {2}},
        // A known lower end leaves out the Null instant; a Null one takes it in.
        {"IProduto", {1, DateTime(5.0)}, {1, DateTime(20.0)}, {1, 3, 5}},
        {"IProduto", {1, Variant::null()}, {1, DateTime(10.0)}, {2, 1}},
        {"IProduto", {2}, {3}, {4, 6}},
        {"IProduto", {9}, {9}, {}},
        {"IDataDesc", {DateTime(20.0)}, {DateTime(10.0)}, {3, 5, 4, 1}},
        {"IDataDesc", {DateTime(20.0)}, {DateTime(20.0)}, {3, 5}},
        {"IDataDesc", {DateTime(15.0)}, {}, {4, 1, 6, 2}},
        {"IProdPendCancelado", {1, false, false}, {1, false, false}, {1, 3, 5}},
        {"ITranItem", {2}, {2}, {3, 4}},
        {"IDescr", {"A"}, {"B"}, {2, 5}},
    };
    Table t(*db, QStringLiteral("Mov"));
    t.open();
    // Twice: the second time every range comes in a shape the cursor has written before.
    for (int round = 0; round < 2; ++round)
        for (const Case &c : cases) {
            t.setIndex(QString::fromLatin1(c.index));
            t.setRange(c.low, c.high);
            EXPECT_EQ(qz::test::idsFromHere(t), c.expected) << c.index;
            EXPECT_EQ(t.recordCount(), std::int64_t(c.expected.size())) << c.index;
            EXPECT_EQ(t.isEmpty(), c.expected.empty()) << c.index;
            // From the end back, every view length alike: the last row, then each one before it.
            Ids back;
            for (t.last(); !t.bof(); t.prior())
                back.push_back(t.field(QStringLiteral("ID")).asInt());
            EXPECT_EQ(back, Ids(c.expected.rbegin(), c.expected.rend())) << c.index;
            t.last();
            EXPECT_EQ(t.eof() && t.bof(), c.expected.empty()) << c.index;
        }
    t.cancelRange();
    EXPECT_EQ(t.recordCount(), 7);
    EXPECT_THROW(t.setRange({1, 2, 3}, {1, 2, 3}), Error); // ITranItem has two fields
}

TEST_P(TableNavigation, FindKeyIsExactAndFindNearestLandsBetweenKeys) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IProduto"));
    t.open();
    EXPECT_TRUE(t.findKey({1, DateTime(20.0)}));
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 3);
    t.next();
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 5);
    t.next();
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 7); // walks on past the key's rows
    EXPECT_FALSE(t.findKey({1, DateTime(25.0)}));
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 7); // the cursor stays
    EXPECT_TRUE(t.findKey({1}));
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 2); // the pending row comes first

    t.findNearest({1, DateTime(25.0)});
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 7);
    t.findNearest({1, DateTime(20.0), 4});
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 5);
    t.prior();
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 3);
    t.findNearest({4});
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 6);

    t.setIndex(QStringLiteral("IDataDesc"));
    t.findNearest({DateTime(25.0)});
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 3);

    t.setIndex(QStringLiteral("IProduto"));
    t.setRange({2}, {3});
    EXPECT_FALSE(t.findKey({1})); // outside the range
    try {
        t.findKey({1, DateTime(1.0), 1, 1});
        ADD_FAILURE() << "no error for a key longer than the index";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("IProduto"))) << e.what();
    }
}

// A cursor ordered by columns that no named index lists: the same order, ranges and key searches, and the
// view guard puts the column order back like a named index.
TEST_P(TableNavigation, ColumnOrderWithoutNamedIndexSortsRangesFindsKeysAndIsRestored) {
    Table t(*db, QStringLiteral("Mov"));
    t.setIndexFieldNames(QStringLiteral("Produto;DataHora DESC"));
    t.open();
    EXPECT_TRUE(t.indexName().isEmpty());
    EXPECT_EQ(allIds(t), (Ids{7, 3, 5, 1, 2, 4, 6}));
    EXPECT_TRUE(t.findKey({1, DateTime(20.0)}));
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 3);
    EXPECT_TRUE(t.findKey({2}));
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 4);
    t.setRange({1}, {1});
    EXPECT_EQ(qz::test::idsFromHere(t), (Ids{7, 3, 5, 1, 2}));
    EXPECT_EQ(t.recordCount(), 5);
    {
        ViewGuard guard(t);
        t.setIndex(QStringLiteral("IDescr"));
        EXPECT_TRUE(t.indexFieldNames().isEmpty());
        EXPECT_EQ(t.recordCount(), 7);
    }
    EXPECT_EQ(t.indexFieldNames(), QStringLiteral("Produto;DataHora DESC"));
    EXPECT_EQ(allIds(t), (Ids{7, 3, 5, 1, 2}));
    try {
        t.findKey({1, DateTime(1.0), 1});
        ADD_FAILURE() << "no error for a key longer than the column list";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("Produto;DataHora DESC"))) << e.what();
    }
    // An unknown column leaves the order as it was.
    EXPECT_THROW(t.setIndexFieldNames(QStringLiteral("Produto;Nada")), Error);
    EXPECT_EQ(t.indexFieldNames(), QStringLiteral("Produto;DataHora DESC"));
    t.setIndexFieldNames(QString());
    EXPECT_EQ(allIds(t), (Ids{1, 2, 3, 4, 5, 6, 7}));
}

// A cursor that goes back and forth between orders reads each in its own order every time, both ways, a
// column order taken right after another one included.
TEST_P(TableNavigation, OrdersTakenAgainReadInTheirOwnOrderBothWays) {
    const struct {
        const char *index;
        const char *fields;
        Ids expected;
    } steps[] = {
        {"IProduto", nullptr, {2, 1, 3, 5, 7, 4, 6}},
        {"IDataDesc", nullptr, {7, 3, 5, 4, 1, 6, 2}},
        {nullptr, "Produto;DataHora DESC", {7, 3, 5, 1, 2, 4, 6}},
        {nullptr, "Produto;DataHora", {2, 1, 3, 5, 7, 4, 6}},
        {"", nullptr, {1, 2, 3, 4, 5, 6, 7}},
        {"IDescr", nullptr, {2, 5, 4, 1, 3, 6, 7}},
    };
    Table t(*db, QStringLiteral("Mov"));
    t.open();
    for (int round = 0; round < 2; ++round)
        for (const auto &s : steps) {
            const QString what = QString::fromLatin1(s.index ? s.index : s.fields);
            if (s.index)
                t.setIndex(QString::fromLatin1(s.index));
            else
                t.setIndexFieldNames(QString::fromLatin1(s.fields));
            EXPECT_EQ(allIds(t), s.expected) << qPrintable(what) << " round " << round;
            Ids back;
            for (t.last(); !t.bof(); t.prior())
                back.push_back(t.field(QStringLiteral("ID")).asInt());
            EXPECT_EQ(back, Ids(s.expected.rbegin(), s.expected.rend())) << qPrintable(what);
        }
}

TEST_P(TableNavigation, LocateByAnyFields) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    EXPECT_TRUE(t.locate(QStringLiteral("Descr"), {"a"}));
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 4);
    EXPECT_TRUE(t.locate(QStringLiteral("Descr"), {"a"}, {true, false}));
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 2);
    EXPECT_TRUE(t.locate(QStringLiteral("Descr"), {"B"}, {false, true}));
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 5);
    EXPECT_TRUE(t.locate(QStringLiteral("Produto;Cancelado"), {1, true}));
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 7);
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.locate(QStringLiteral("DataHora"), {Variant::null()}));
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 2);
    t.next();
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 3);
    EXPECT_FALSE(t.locate(QStringLiteral("Descr"), {"zz"}));
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 3);
    EXPECT_THROW(t.locate(QStringLiteral("Nada"), {1}), Error);
}

TEST_P(TableNavigation, WalksPastManyPagesBothWays) {
    db->beginTransaction();
    for (int i = 0; i < 150; ++i)
        qz::test::insertMov(*db, {5, double(1000 - i), 9, i, false, false, "x"});
    db->commit();
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IProduto"));
    t.open();
    t.setRange({5}, {5});
    const Ids forward = qz::test::idsFromHere(t);
    ASSERT_EQ(forward.size(), 150u);
    EXPECT_EQ(forward.front(), 157); // the latest time was inserted last
    EXPECT_TRUE(std::is_sorted(forward.rbegin(), forward.rend()));
    t.last();
    Ids backward;
    for (; !t.bof(); t.prior())
        backward.push_back(t.field(QStringLiteral("ID")).asInt());
    EXPECT_EQ(Ids(backward.rbegin(), backward.rend()), forward);
    EXPECT_EQ(t.recordCount(), 150);
}

QZ_DB_BACKENDS(TableNavigation);
