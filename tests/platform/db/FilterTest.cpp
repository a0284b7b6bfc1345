// Filter texts as the screens and the engine write them, parsed by our parser and applied with bound values.
#include "platform/db/Filter.h"
#include "TestSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;
using Ids = std::vector<int>;

// Checks filter texts at two levels: applied to a five-row table, and parsed alone into a tree.
// SetUp stores the rows through a Table, and filtered() opens a fresh cursor for each text and
// collects the IDs that pass, so no case inherits the filter or position of the one before. The
// flag columns hold true, false and Null, which lets the expected lists tell a false value from an
// absent one.
class FilterOnTable : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The base set-up can leave db unset; the inserts below dereference it, so they must not
        // run then.
        if (!db) return;
        struct R {
            int id;
            const char *codigo;
            const char *nome;
            std::optional<bool> fornecedor, estoque, inativo;
        };
        const std::vector<R> rows = {
            {1, "001", "Ana", true, true, false},          {2, "002", "O'Brien", false, true, false},
            {3, "003", "Bruno", true, false, true},        {4, "004", "Carla", false, false, std::nullopt},
            {5, "005", "Davi", std::nullopt, true, false},
        };
        Table t(*db, QStringLiteral("Cad"));
        t.open();
        for (const R &r : rows) {
            t.append();
            t.field(QStringLiteral("ID")).setInt(r.id);
            t.field(QStringLiteral("Codigo")).setString(QString::fromLatin1(r.codigo));
            t.field(QStringLiteral("Nome")).setString(QString::fromLatin1(r.nome));
            // An empty optional leaves its field unset, so row 5 keeps a Null Fornecedor and row 4
            // a Null Inativo. Cases below depend on both.
            if (r.fornecedor) t.field(QStringLiteral("Fornecedor")).setBool(*r.fornecedor);
            if (r.estoque) t.field(QStringLiteral("Estoque")).setBool(*r.estoque);
            if (r.inativo) t.field(QStringLiteral("Inativo")).setBool(*r.inativo);
            t.post();
        }
    }

    // Lists the matching IDs in Codigo order. Codes and IDs rise together in the stored rows, so
    // expected lists are written in ascending ID order. A text that is refused throws from
    // setFilter, before any row is read.
    Ids filtered(const QString &text) {
        Table t(*db, QStringLiteral("Cad"), QStringLiteral("ICodigo"));
        t.open();
        t.setFilter(text);
        t.setFiltered(true);
        Ids ids;
        // There is no first() here: the loop relies on setFiltered leaving the cursor on the first
        // match, or at the end when nothing matches.
        for (; !t.eof(); t.next())
            ids.push_back(t.field(QStringLiteral("ID")).asInt());
        return ids;
    }
};

TEST_P(FilterOnTable, TextsOfTheScreensSelectTheRightRows) {
    struct Case {
        const char *text;
        Ids expected;
    };
    // Null follows three-valued logic in comparisons. Row 5 has Null Fornecedor and true Estoque:
    // "or" accepts it, while "not (Fornecedor = True)" stays unknown and drops it. "= Null" is the
    // exception and selects like "is Null". Field names and keywords match in any case, and double
    // quotes delimit text as single ones do.
    const std::vector<Case> cases = {
        {"Fornecedor=True", {1, 3}},
        {"(Estoque=True)", {1, 2, 5}},
        {"Inativo = False", {1, 2, 5}},
        {"ID <> 5", {1, 2, 3, 4}},
        {"Fornecedor = false", {2, 4}},
        {"Nome = 'O''Brien'", {2}},
        {"Codigo = '003' or Codigo = '004'", {3, 4}},
        {"(Estoque = True) and not (Fornecedor = True)", {2}}, // Null matches no comparison
        {"(Fornecedor=True or Estoque=True) and Inativo=False", {1, 2, 5}},
        {"Inativo = Null", {4}},
        {"ID >= 2 AND ID < 4", {2, 3}},
        {"nome = \"Ana\"", {1}},
        {"(Inativo is Null) or (Inativo = True)", {3, 4}},
        {"Fornecedor IS NOT null and ID > 1", {2, 3, 4}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(filtered(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_P(FilterOnTable, BadTextsAreErrorsThatNameThemAndNeverReachSql) {
    const std::vector<const char *> bad = {
        "Fornecedor=", "(Estoque=True", "Nome = 'x",           "ID <> 5; DROP TABLE Cad",
        "Nada = 1",    "ID = 'abc'",    "Fornecedor = Talvez", "and ID = 1",
        "ID > Null",   "Inativo is 5",  "Inativo is not",      "Inativo is = Null",
    };
    Table t(*db, QStringLiteral("Cad"));
    // The table is open before the texts are set, and setFilter alone must throw: setFiltered is
    // never called on this cursor, so unknown fields and mismatched types are caught without
    // applying the filter.
    t.open();
    for (const char *text : bad) {
        try {
            t.setFilter(QString::fromUtf8(text));
            ADD_FAILURE() << text << ": accepted";
        } catch (const FilterError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(text))) << e.what();
        }
    }
    EXPECT_EQ(filtered(QStringLiteral("Nome = 'x'' OR ''1''=''1'")),
              Ids{}); // a quote inside a value is a value
    // All five rows must still be there, which shows that the DROP TABLE text was not executed.
    Query q(*db, QStringLiteral("SELECT COUNT(*) AS n FROM Cad"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("n")).asInt(), 5);
}

TEST_P(FilterOnTable, FilterCombinesWithRangeAndCanBeSwitchedOff) {
    Table t(*db, QStringLiteral("Cad"), QStringLiteral("ICodigo"));
    t.open();
    t.setFilter(QStringLiteral("Fornecedor = True"));
    EXPECT_EQ(t.recordCount(), 5); // not applied until Filtered
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 2);
    // The range keeps rows 2 to 5 and the filter keeps 1 and 3, so only row 3 passes both.
    // Switching the filter off later leaves the range in force, hence 4 rows and not 5.
    t.setRange({"002"}, {"005"});
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 3);
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 4);
}

QZ_DB_BACKENDS(FilterOnTable);

TEST(FilterParser, BuildsOneTreeForAndOrNot) {
    // The parentheses keep the "or" together as the second child of the "and"; the first child is
    // the comparison on a. The size is asserted before children[1] is indexed.
    const Filter f = Filter::parse(QStringLiteral("a = 1 and (b <> 'x' or not c = True)"));
    ASSERT_FALSE(f.isEmpty());
    EXPECT_EQ(f.root()->kind, Filter::Node::Kind::And);
    ASSERT_EQ(f.root()->children.size(), 2u);
    EXPECT_EQ(f.root()->children[1].kind, Filter::Node::Kind::Or);
    EXPECT_TRUE(Filter::parse(QStringLiteral("   ")).isEmpty());
}
