// Cursors that read only the fields their caller looks at, and a post that tells from the range alone whether
// its row stays in the view: the values and positions must be those of a cursor that reads every field.
#include "MovRows.h"
#include "TestSchema.h"
#include "platform/db/DbError.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

namespace {

class ReadFields : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (!db) return;
        qz::test::insertSeven(*db);
        // Fields no index covers, with real cents and odd values, on some rows.
        Query q(*db, QStringLiteral("UPDATE Mov SET Quant = 2.5, Unitario = 123456, Debito = -98765, "
                                    "Obs = 'observação', Caixa = -7, Grande = 9007199254740993, "
                                    "DataNF = 45000.5 WHERE ID IN (2, 3, 6)"));
        q.exec();
    }
    int id(Table &t) { return t.field(QStringLiteral("ID")).asInt(); }
    // Every field of the current row, calculated ones excepted.
    static std::vector<QVariant> row(Table &t) {
        std::vector<QVariant> out;
        for (int i = 0; i < t.fieldCount(); ++i)
            out.push_back(t.value(i));
        return out;
    }
    std::int64_t stored(const QString &sql) {
        Query q(*db, sql);
        q.open();
        return q.isEmpty() ? -1 : q.field(0).asInt64();
    }
};

TEST_P(ReadFields, ANarrowCursorWalksSeeksAndReadsEveryFieldAsAWholeOne) {
    Table whole(*db, QStringLiteral("Mov"), QStringLiteral("IProduto"));
    Table narrow(*db, QStringLiteral("Mov"), QStringLiteral("IProduto"));
    narrow.setReadFields(QStringLiteral("Quant; Unitario"));
    EXPECT_EQ(narrow.readFields(), QStringLiteral("Quant; Unitario"));
    whole.open();
    narrow.open();
    // Walking, each field looked at in turn: the ones left out are read when first looked at.
    for (; !whole.eof(); whole.next(), narrow.next()) {
        ASSERT_FALSE(narrow.eof());
        EXPECT_EQ(row(narrow), row(whole)) << "ID " << id(whole);
    }
    EXPECT_TRUE(narrow.eof());
    // Seeks, a range and a search on a field left out.
    ASSERT_TRUE(narrow.findKey({1, DateTime(20.0)}));
    EXPECT_EQ(id(narrow), 3);
    EXPECT_EQ(narrow.field(QStringLiteral("Unitario")).asCurrency(), Currency::fromString("12.3456"));
    EXPECT_EQ(narrow.field(QStringLiteral("Grande")).asInt64(), 9007199254740993LL);
    narrow.setRange({3}, {3});
    EXPECT_EQ(id(narrow), 6);
    EXPECT_EQ(narrow.field(QStringLiteral("Obs")).asString(), QStringLiteral("observação"));
    ASSERT_TRUE(narrow.locate(QStringLiteral("Caixa"), {-7}));
    EXPECT_EQ(id(narrow), 6);
    // A column order on a field left out reads it.
    narrow.cancelRange();
    narrow.setIndexFieldNames(QStringLiteral("Debito;ID"));
    EXPECT_EQ(qz::test::idsFromHere(narrow), (std::vector<int>{1, 4, 5, 7, 2, 3, 6})); // Null first
    narrow.last();
    EXPECT_EQ(narrow.field(QStringLiteral("Debito")).asCurrency(), Currency::fromString("-9.8765"));
}

TEST_P(ReadFields, EditsOfANarrowRowKeepWhatWasNotReadAndInsertsReadBackWhole) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.setReadFields(QStringLiteral("Quant"));
    t.open();
    ASSERT_TRUE(t.findKey({3}));
    t.edit();
    t.field(QStringLiteral("Unitario")).setCurrency(Currency::fromString("0.0101"));
    t.field(QStringLiteral("Quant")).setDouble(7.25);
    // A field left out and not set reads as stored; the one set keeps its new value.
    EXPECT_EQ(t.field(QStringLiteral("Debito")).asCurrency(), Currency::fromString("-9.8765"));
    EXPECT_EQ(t.field(QStringLiteral("Unitario")).asCurrency(), Currency::fromString("0.0101"));
    t.post();
    EXPECT_EQ(stored(QStringLiteral("SELECT Unitario FROM Mov WHERE ID = 3")), 101);
    EXPECT_EQ(stored(QStringLiteral("SELECT Debito FROM Mov WHERE ID = 3")), -98765);
    EXPECT_EQ(stored(QStringLiteral("SELECT Grande FROM Mov WHERE ID = 3")), 9007199254740993LL);
    EXPECT_EQ(stored(QStringLiteral("SELECT RecVer FROM Mov WHERE ID = 3")), 1);
    EXPECT_EQ(t.field(QStringLiteral("Caixa")).asInt(), -7);

    // Another session changes a field this cursor never read: it is read when looked at.
    auto other = db->connectAgain();
    Query(*other, QStringLiteral("UPDATE Mov SET Caixa = 41 WHERE ID = 6")).exec();
    ASSERT_TRUE(t.findKey({6}));
    EXPECT_EQ(t.field(QStringLiteral("Caixa")).asInt(), 41);

    t.append();
    t.field(QStringLiteral("Produto")).setInt(9);
    t.field(QStringLiteral("Debito")).setCurrency(Currency::fromString("1.2345"));
    t.post();
    EXPECT_EQ(id(t), 8);
    EXPECT_EQ(t.field(QStringLiteral("Debito")).asCurrency(), Currency::fromString("1.2345"));
    EXPECT_TRUE(t.field(QStringLiteral("Grande")).isNull());
    EXPECT_EQ(stored(QStringLiteral("SELECT Debito FROM Mov WHERE ID = 8")), 12345);

    // A row deleted by another session while its fields were still to be read.
    ASSERT_TRUE(t.findKey({2}));
    Query(*other, QStringLiteral("DELETE FROM Mov WHERE ID = 2")).exec();
    EXPECT_THROW(t.field(QStringLiteral("Obs")).asString(), Error);
}

TEST_P(ReadFields, UnknownOrCalculatedFieldsAreRefused) {
    Table t(*db, QStringLiteral("Mov"));
    t.addCalcField(QStringLiteral("Total"), FieldType::Money);
    EXPECT_THROW(t.setReadFields(QStringLiteral("Quant;Nada")), Error);
    EXPECT_THROW(t.setReadFields(QStringLiteral("Total")), Error);
    EXPECT_TRUE(t.readFields().isEmpty());
    t.open();
    EXPECT_EQ(t.field(QStringLiteral("Quant")).asDouble(), 0.0); // ID 1: never set
    ASSERT_TRUE(t.findKey({2}));
    EXPECT_EQ(t.field(QStringLiteral("Quant")).asDouble(), 2.5);
}

// A post on a ranged cursor decides from the range whether its row stays; each case moves row 3 (Tran 2,
// Item 1) and looks where the cursor is.
TEST_P(ReadFields, APostedRowStaysInTheRangeOnlyWhenItsKeyLiesInIt) {
    struct Case {
        const char *what;
        Table::Key low, high;
        int tran;
        std::optional<int> item; // none: Null
        bool stays;
    };
    const std::vector<Case> cases = {
        {"inside a one-column range", {2}, {3}, 3, 5, true},
        {"past its end", {2}, {3}, 4, 1, false},
        {"at its high end, full key", {2, 1}, {3, 1}, 3, 1, true},
        {"before its low end on the second column", {2, 1}, {3, 1}, 2, 0, false},
        {"past its high end on the second column", {2, 1}, {3, 1}, 3, 2, false},
        {"Null sorts before the low end", {2, 1}, {3, 1}, 2, std::nullopt, false},
        {"Null within a low end on the first column only", {2}, {2, 1}, 2, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Query(*db, QStringLiteral("UPDATE Mov SET Tran = 2, Item = 1 WHERE ID = 3")).exec();
        Table t(*db, QStringLiteral("Mov"), QStringLiteral("ITranItem"));
        t.open();
        t.setRange(c.low, c.high);
        ASSERT_TRUE(t.locate(QStringLiteral("ID"), {3}));
        t.edit();
        t.field(QStringLiteral("Tran")).setInt(c.tran);
        if (c.item)
            t.field(QStringLiteral("Item")).setInt(*c.item);
        else
            t.field(QStringLiteral("Item")).setNull();
        t.post();
        EXPECT_EQ(!t.eof() && id(t) == 3, c.stays);
        EXPECT_EQ(stored(QStringLiteral("SELECT Tran FROM Mov WHERE ID = 3")), c.tran);
    }
}

} // namespace

QZ_DB_BACKENDS(ReadFields);
