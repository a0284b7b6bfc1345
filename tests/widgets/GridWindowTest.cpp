// A grid over a store table's view read a page at a time, on both backends: the rows and their order
// against plain SQL, how much is read, footers from one aggregate, the fall-back to every row, edits and
// rows that went away.
#include <QApplication>

#include "SalesFixture.h"
#include "TestDatabases.h"
#include "platform/core/Currency.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaSync.h"
#include "platform/widgets/GridRowSource.h"
#include "platform/widgets/TableRowSource.h"

using namespace qz::widgets;
using qz::Variant;
using qz::db::Table;

namespace {

// Counts what the grid asks of the source it wraps.
class Contagem : public GridRowSource {
public:
    explicit Contagem(std::shared_ptr<GridRowSource> s) : inner(std::move(s)) {}
    const std::vector<qz::db::ColumnDef> &fields() const override { return inner->fields(); }
    // Counting rows and reading summaries pass straight through without touching lidas, so a test
    // can ask for both and still require that no row was read.
    int rowCount(int bound) override { return inner->rowCount(bound); }
    std::vector<Row> rows(int first, int count) override {
        std::vector<Row> out = inner->rows(first, count);
        // Adds the rows that came back, not the count asked for, because the last page may be
        // shorter.
        lidas += int(out.size());
        return out;
    }
    std::optional<SummaryValue> summary(SummaryKind kind, int field) override {
        return inner->summary(kind, field);
    }

    std::shared_ptr<GridRowSource> inner;
    int lidas = 0;
};

class GridWindow : public qz::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Without a database there is nowhere to create the table, so the rest of the setup is
        // skipped.
        if (!db) return;
        schema.table(QStringLiteral("Item"))
            .autoInc("ID")
            .wstr("Nome", 40)
            .money("Preco")
            .boolean("Ativo")
            .index("INome", "Nome");
        db->setSchema(&schema);
        qz::db::SchemaSync::apply(*db, schema);
    }

    // Names repeat (ties go by the row key), one price in eleven is Null, one item in seven inactive.
    void fill(int rows) {
        // One statement numbers the rows 1 to :rows and derives each from its number i. Row 1 is
        // N1 at 12382, row 7 is inactive, row 11 has no price, and row 301 is N1 again. Prices go
        // in as the stored whole numbers.
        qz::db::Query q(*db, QStringLiteral("INSERT INTO Item (Nome, Preco, Ativo) WITH RECURSIVE n(i) AS "
                                            "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :rows) "
                                            "SELECT 'N' || (i % 300), CASE WHEN i % 11 = 0 THEN NULL ELSE "
                                            "12345 + 37 * i END, i % 7 <> 0 FROM n"));
        q.setParam(QStringLiteral("rows"), rows);
        q.exec();
    }

    // The view below, read by plain SQL: ID and price of each row in index order.
    std::vector<std::pair<qint64, QVariant>> expected() {
        // The bounds compare as text, so 'N1' to 'N2' takes in N1, N10 to N19, N100 to N199 and
        // N2, but not N20 or N3: 112 of the 300 names. ID settles the order among equal names, as
        // the view must do too.
        qz::db::Query q(*db, QStringLiteral("SELECT ID, Preco FROM Item WHERE Nome >= :a AND Nome <= :b AND "
                                            "Ativo = :t ORDER BY Nome, ID"));
        q.setParam(QStringLiteral("a"), QStringLiteral("N1"));
        q.setParam(QStringLiteral("b"), QStringLiteral("N2"));
        q.setParam(QStringLiteral("t"), true);
        q.open();
        std::vector<std::pair<qint64, QVariant>> out;
        // A missing price becomes an empty QVariant, so that it cannot pass for a price of zero
        // when compared.
        for (; !q.eof(); q.next())
            out.emplace_back(q.field(0).asInt64(),
                             q.field(1).isNull() ? QVariant() : QVariant(qlonglong(q.field(1).asInt64())));
        return out;
    }

    std::unique_ptr<Table> view() {
        auto t = std::make_unique<Table>(*db, QStringLiteral("Item"), QStringLiteral("INome"));
        t->open();
        // The range applies to the index the table was opened on, INome, so its bounds are names.
        // Range and filter together must select the same rows as the SQL in expected(); change one
        // and the other has to follow.
        t->setRange({Variant(QStringLiteral("N1"))}, {Variant(QStringLiteral("N2"))});
        t->setFilter(QStringLiteral("Ativo = True"));
        t->setFiltered(true);
        return t;
    }

    std::unique_ptr<DataGrid> grid(GridSnapshot s) {
        auto g = std::make_unique<DataGrid>();
        g->setColumns({GridColumn::make("ID", "ID", 60), GridColumn::make("Nome", "Nome", 120),
                       GridColumn::make("Preco", "Preço", 90, "#,##0.00", SummaryKind::Sum)});
        g->setSnapshot(std::move(s));
        g->resize(500, 400);
        // Showing the grid and running the events lets it lay itself out and read what it needs
        // for the screen, so the tests look at read counts that have settled.
        g->show();
        QApplication::processEvents();
        return g;
    }

    qz::db::Schema schema;
};

} // namespace

TEST_P(GridWindow, ShowsTheViewInIndexOrderReadingOnlyThePagesInSight) {
    fill(3000);
    const auto rows = expected();
    // With four pages or fewer, reading a single page would prove little. 3000 rows hold each name
    // ten times, and six in seven are active, which leaves about 960 rows in the view.
    ASSERT_GT(rows.size(), size_t(4 * GridSnapshot::kPageRows));
    auto t = view();
    // The test keeps its own shared pointer to the counter, so it can go on reading lidas after
    // the snapshot has taken the source.
    auto fonte = std::make_shared<Contagem>(std::make_shared<TableRowSource>(*t));
    auto g = grid(GridSnapshot(fonte));
    // A reference to the model's own snapshot, not a second one, so the reads below go through the
    // same pages as the grid's.
    const GridSnapshot &s = g->model()->snapshot();
    ASSERT_TRUE(s.windowed());
    EXPECT_EQ(s.rowCount(), int(rows.size()));
    EXPECT_EQ(g->model()->rowCount(), int(rows.size()));
    EXPECT_LE(fonte->lidas, GridSnapshot::kPageRows) << "only the first page is on screen";
    EXPECT_EQ(g->footerText("Preco"), g->model()->footerText(2));
    EXPECT_LE(fonte->lidas, GridSnapshot::kPageRows) << "the footer is one aggregate read";

    // The table's cursor moves on; the grid keeps the view it was given.
    t->cancelRange();
    t->setFiltered(false);
    t->last();

    const int id = s.fieldIndex("ID"), preco = s.fieldIndex("Preco");
    const auto confere = [&](int r) {
        EXPECT_EQ(s.value(r, id).toLongLong(), rows[size_t(r)].first) << "row " << r;
        const QVariant &v = s.value(r, preco);
        // Nulls are brought to the same empty QVariant as in expected(); toLongLong() alone would
        // turn a missing price into 0.
        EXPECT_EQ(qz::db::value::isNull(v) ? QVariant() : QVariant(v.toLongLong()), rows[size_t(r)].second)
            << "row " << r;
    };
    // Forward page by page, a jump far ahead, back into a page read before and before the first one read.
    const int n = int(rows.size());
    for (int r : {0, 127, 128, 129, 300, n - 1, n - 200, 131, 5})
        confere(r);
    for (int r = 0; r < n; ++r)
        confere(r);
}

TEST_P(GridWindow, FootersComeFromOneAggregateAndEqualTheRowsSummed) {
    fill(1500);
    auto t = view();
    // The calculated field is added while the table is closed, and the table opened again then has
    // it among its fields.
    t->close();
    t->addCalcField(QStringLiteral("Dobro"), qz::db::FieldType::Money);
    t->onCalcFields = [](Table &x) {
        // Where the price is Null the double is left Null as well, so both columns have the same
        // rows without a value.
        if (!x.field(QStringLiteral("Preco")).isNull())
            x.field(QStringLiteral("Dobro")).setCurrency(x.field(QStringLiteral("Preco")).asCurrency() * 2);
    };
    t->open();
    // Two models over the same view: todas holds every row in memory and serves as the reference,
    // janela reads through the counting source. Each change is made to both and the results
    // compared.
    GridModel todas, janela;
    const std::vector<GridColumn> colunas{GridColumn::make("Preco", "Preço", 90, "#,##0.00"),
                                          GridColumn::make("Dobro", "Dobro", 90, "#,##0.00"),
                                          GridColumn::make("Nome", "Nome", 90)};
    todas.setColumns(colunas);
    janela.setColumns(colunas);
    todas.setSnapshot(GridSnapshot::of(*t));
    auto fonte = std::make_shared<Contagem>(std::make_shared<TableRowSource>(*t));
    janela.setSnapshot(GridSnapshot(fonte));
    ASSERT_EQ(janela.rowCount(), todas.rowCount());

    // Every stored number summary is read by SQL, nothing else; the same figure as over every row.
    for (SummaryKind k :
         {SummaryKind::Sum, SummaryKind::Min, SummaryKind::Max, SummaryKind::Count, SummaryKind::Average}) {
        GridColumn c = colunas[0];
        c.footer = k;
        todas.updateColumn(0, c);
        janela.updateColumn(0, c);
        EXPECT_EQ(janela.footerText(0), todas.footerText(0)) << summaryKindName(k).toStdString();
        EXPECT_EQ(janela.footerValue(0).value, todas.footerValue(0).value)
            << summaryKindName(k).toStdString();
        // lidas is never reset, so a row read for any earlier kind would still show here.
        EXPECT_EQ(fonte->lidas, 0) << summaryKindName(k).toStdString();
    }
    // The two models could agree on the same wrong figure, so the sum is also checked against
    // plain SQL over the same range and filter.
    qz::db::Query q(*db, QStringLiteral("SELECT SUM(Preco) FROM Item WHERE Nome >= 'N1' AND Nome <= 'N2' AND "
                                        "Ativo = :t"));
    q.setParam(QStringLiteral("t"), true);
    q.open();
    // The loop left the footer on Average, so Sum has to be set again before the value is
    // compared.
    GridColumn soma = colunas[0];
    soma.footer = SummaryKind::Sum;
    janela.updateColumn(0, soma);
    EXPECT_EQ(janela.footerValue(0).value.toLongLong(), q.field(0).asInt64());

    // A calculated column and a text's order are the grid's: computed over the rows, still the same.
    for (int c : {1, 2}) {
        GridColumn col = colunas[size_t(c)];
        col.footer = c == 1 ? SummaryKind::Sum : SummaryKind::Max;
        todas.updateColumn(c, col);
        janela.updateColumn(c, col);
        EXPECT_EQ(janela.footerText(c), todas.footerText(c)) << c;
    }
    // Doubling whole numbers is exact and rows without a price add nothing on either side, so the
    // sum of the doubles is exactly twice the SQL sum.
    EXPECT_EQ(todas.footerValue(1).value.toLongLong(), 2 * q.field(0).asInt64());
}

TEST_P(GridWindow, SortGroupAndFilterReadEveryRowOnceAndKeepTheirBehaviour) {
    fill(1000);
    auto t = view();
    GridModel todas, janela;
    const std::vector<GridColumn> colunas{GridColumn::make("ID", "ID", 60),
                                          GridColumn::make("Nome", "Nome", 90),
                                          GridColumn::make("Preco", "Preço", 90, "#,##0.00")};
    todas.setColumns(colunas);
    janela.setColumns(colunas);
    todas.setSnapshot(GridSnapshot::of(*t));
    auto fonte = std::make_shared<Contagem>(std::make_shared<TableRowSource>(*t));
    janela.setSnapshot(GridSnapshot(fonte));
    // Taken while nothing is sorted or filtered, so it is the size of the whole view, the number
    // of rows one full read must cost.
    const int n = janela.rowCount();

    ColumnFilter caros;
    caros.kind = ColumnFilter::Kind::Custom;
    caros.op = ColumnFilter::Op::Greater;
    caros.operand = QStringLiteral("200,00");
    struct Caso {
        const char *nome;
        std::function<void(GridModel &)> muda;
    };
    // The cases build on each other: the filter works on rows already sorted, the grouping on rows
    // sorted and filtered, and the last case undoes all three. Their order is part of the test.
    const Caso casos[] = {
        {"sort", [](GridModel &m) { m.sort(2, Qt::DescendingOrder); }},
        {"filter", [&](GridModel &m) { m.setFilter(2, caros); }},
        {"group", [](GridModel &m) { m.setGroupColumns({1}); }},
        {"none again",
         [](GridModel &m) {
             m.clearFilters();
             m.setGroupColumns({});
             // Column -1 asks for no sorting, which brings back the order of the view.
             m.sort(-1);
         }},
    };
    for (const Caso &c : casos) {
        c.muda(todas);
        c.muda(janela);
        // orderedRows() holds row numbers, not values. They can be compared because both snapshots
        // list the view in the same order.
        EXPECT_EQ(janela.orderedRows(), todas.orderedRows()) << c.nome;
        EXPECT_EQ(janela.rowCount(), todas.rowCount()) << c.nome;
        EXPECT_FALSE(janela.snapshot().windowed()) << c.nome;
        // The first case reads all n rows; the total then has to stay at n, since later changes
        // work on the rows already held.
        EXPECT_EQ(fonte->lidas, n) << c.nome << ": read whole once";
    }
    EXPECT_EQ(janela.displayText(janela.orderedRows().front(), 2),
              todas.displayText(todas.orderedRows().front(), 2));
}

TEST_P(GridWindow, AnEditedCellOutlivesItsPageAndRowsGoneSinceTheCountAreEmpty) {
    // More rows than the pages kept, so the first page is let go on the way down.
    fill(GridSnapshot::kPageRows * (GridSnapshot::kPagesKept + 2) * 4);
    auto t = view();
    GridModel m;
    m.setColumns(
        {GridColumn::make("ID", "ID", 60), GridColumn::make("Nome", "Nome", 90, {}, SummaryKind::Count)});
    // m has no widget, so it counts further only when the test asks. The grid below gets a
    // snapshot of its own, and its scrolling must leave m as it is.
    m.setSnapshot(TableRowSource::snapshot(*t));
    const int total = int(t->recordCount());

    // A long view is counted as far as it is looked at: appended rows as the view scrolls on, then all.
    auto g = grid(TableRowSource::snapshot(*t));
    EXPECT_EQ(g->model()->rowCount(), GridSnapshot::kRowsCounted) << "showing the top counts no further";
    g->tableView()->scrollToBottom();
    // The further count is expected to follow from the scrolling through the event loop, so a few
    // rounds are run before looking.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_GT(g->model()->rowCount(), GridSnapshot::kRowsCounted) << "the end of what is counted was shown";
    EXPECT_EQ(m.rowCount(), GridSnapshot::kRowsCounted);
    EXPECT_FALSE(m.snapshot().complete());
    EXPECT_EQ(m.footerText(1), QString::number(total)) << "the footer counts the whole view";
    int appended = 0;
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int a, int b) {
        // The signal comes after the rows are in, so rowCount() already includes them. If 10 rows
        // join 500, a is 500, b is 509 and the count 510: new rows belong at the very end.
        EXPECT_EQ(a, m.rowCount() - (b - a + 1));
        appended += b - a + 1;
    });
    m.fetchUpTo(GridSnapshot::kRowsCounted + 10);
    EXPECT_EQ(m.rowCount(), GridSnapshot::kRowsCounted + 10);
    EXPECT_EQ(m.dataRowOf(m.index(m.rowCount() - 1, 0)), m.rowCount() - 1);
    // -1 asks for everything up to the end of the view, after which the snapshot counts as
    // complete.
    m.fetchUpTo(-1);
    EXPECT_EQ(m.rowCount(), total);
    EXPECT_EQ(appended, total - GridSnapshot::kRowsCounted);
    EXPECT_TRUE(m.snapshot().complete());
    // The view keeps roughly 32 percent of the rows filled in (112 of 300 names, six in seven
    // active). Four times the wanted number therefore leaves about 1.28 times as many, enough to
    // push the first page out.
    ASSERT_GT(m.rowCount(), GridSnapshot::kPageRows * (GridSnapshot::kPagesKept + 1));
    // Only column 1 may be edited, and the second function returns the value to keep. Its upper
    // case lets the test tell the kept value from the text typed.
    m.setCellWriter([](int c) { return c == 1; },
                    [](int, int, const QString &text) { return std::optional<QVariant>(text.toUpper()); });
    const qint64 primeiro = m.rawValue(0, 0).toLongLong();
    ASSERT_TRUE(m.setData(m.index(0, 1), QStringLiteral("novo nome")));
    // Reading down to the last row pushes the first page out, so row 0 below has to be read again
    // while its edited name must still be there.
    for (int r = 0; r < m.rowCount(); ++r)
        ASSERT_FALSE(m.rawValue(r, 0).isNull()) << r;
    EXPECT_EQ(m.rawValue(0, 1).toString(), "NOVO NOME");
    EXPECT_EQ(m.rawValue(0, 0).toLongLong(), primeiro);

    // Rows deleted after the count: the list keeps its length and shows them blank, then a reload drops them.
    const int n = m.rowCount();
    // As text, only N199 and N2 lie between these bounds. With them gone, the next snapshot is
    // already shorter than n.
    db->execute(QStringLiteral("DELETE FROM Item WHERE Nome >= 'N199' AND Nome <= 'N2'"));
    GridModel depois;
    depois.setColumns({GridColumn::make("ID", "ID", 60)});
    GridSnapshot s = TableRowSource::snapshot(*t);
    // The whole view is counted before the next delete, so this snapshot keeps a length the table
    // no longer has.
    s.grow(-1);
    const int antes = s.rowCount();
    // This takes N19 and N190 to N198, now the last names in index order. The blanks therefore
    // appear at the end of the list, and row 0, an N1, still has its values.
    db->execute(QStringLiteral("DELETE FROM Item WHERE Nome >= 'N19' AND Nome <= 'N2'"));
    depois.setSnapshot(s);
    EXPECT_EQ(depois.rowCount(), antes);
    EXPECT_TRUE(depois.rawValue(antes - 1, 0).isNull());
    EXPECT_FALSE(depois.rawValue(0, 0).isNull());
    GridSnapshot recontado = TableRowSource::snapshot(*t);
    recontado.grow(-1);
    EXPECT_LT(recontado.rowCount(), antes);
    EXPECT_LT(antes, n);
}

// TEST_P bodies do not run until the suite is instantiated with parameters; this line does it,
// once for the whole file.
QZ_DB_BACKENDS(GridWindow);
