// The data grid over a real SQLite table: formats, sort, grouping, summaries, filters, search, refresh.
#include "SalesFixture.h"

#include <QListView>

#include "platform/db/Query.h"
#include "platform/widgets/GridCardModel.h"
#include "platform/widgets/WidgetError.h"

using namespace qz::widgets;
using qz::test::SalesFixture;

// Checks what a user of the grid sees after each operation, starting from the five sales the
// fixture loads in the order Bruno, álvaro, Carla, Davi, Elisa. Each test builds its own grid with
// makeGrid, drives it by column name and reads the result back as displayed texts, model indexes
// or the current row. A data row is a position in the loaded snapshot, so it stays the same under
// sorting, filtering and grouping, while a model index follows what is shown. The expected numbers
// are worked out by hand from those five rows.
class DataGridTest : public SalesFixture {};

TEST_F(DataGridTest, LoadsEveryRowWithDisplayFormats) {
    auto grid = makeGrid();
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(columnTexts(*grid, "Valor"), (QStringList{"10,50", "200,00", "0,25", "1.234,56", "99,99"}));
    EXPECT_EQ(columnTexts(*grid, "Data").at(3), "05/05/2024");
    // The raw value is an integer in ten-thousandths: 200,00 is held as 200 x 10000 = 2000000,
    // which keeps sums free of binary rounding.
    EXPECT_EQ(grid->model()->index(1, grid->columnIndex("Valor")).data(GridModel::RawValueRole).toLongLong(),
              2000000);
    EXPECT_THROW(grid->setColumnVisible("Nada", false), WidgetError);
}

TEST_F(DataGridTest, SortsTextsByPortugueseCollationAndNumbersByValue) {
    auto grid = makeGrid();
    // Plain code-point order would put "álvaro" last, since á comes after all the unaccented
    // letters.
    grid->sortBy("Cliente");
    EXPECT_EQ(columnTexts(*grid, "Cliente"), (QStringList{"álvaro", "Bruno", "Carla", "Davi", "Elisa"}));
    // Without the third argument the new key replaces the old one; had Cliente stayed the first
    // key, the values would come out in client order.
    grid->sortBy("Valor", Qt::DescendingOrder);
    EXPECT_EQ(columnTexts(*grid, "Valor"), (QStringList{"1.234,56", "200,00", "99,99", "10,50", "0,25"}));
    // Two keys: seller, then quantity descending within each seller.
    grid->sortBy("Vendedor");
    // The true adds Qtd as a further key instead of replacing Vendedor: Ana's rows give 4, 2, 1
    // and then Caio's give 5, 3.
    grid->sortBy("Qtd", Qt::DescendingOrder, true);
    EXPECT_EQ(columnTexts(*grid, "Qtd"), (QStringList{"4", "2", "1", "5", "3"}));
    grid->clearSort();
    EXPECT_EQ(columnTexts(*grid, "Cliente").first(), "Bruno");
}

TEST_F(DataGridTest, GroupsRowsUnderGroupRowsWithGroupSummaries) {
    auto grid = makeGrid();
    grid->setGroupSummary("Valor", SummaryKind::Sum);
    grid->setGroupSummary("Cliente", SummaryKind::Count);
    grid->groupBy("Vendedor");
    // The reference is used through the later regrouping too, so the grid has to keep the same
    // model object. The indexes taken from it are fetched again after each change, because a
    // restructured model invalidates old ones.
    GridModel &m = *grid->model();
    ASSERT_EQ(m.rowCount(), 2);
    const QModelIndex ana = m.index(0, 0), caio = m.index(1, 0);
    EXPECT_TRUE(m.isGroup(ana));
    EXPECT_EQ(m.rowCount(ana), 3);
    EXPECT_EQ(m.rowCount(caio), 2);
    // 10,50 + 0,25 + 99,99 = 110,74. The count stands first although the sum was set first, and it
    // carries no column name.
    EXPECT_EQ(ana.data().toString(), "Vendedor: Ana  (Quantidade: 3; Soma Valor: 110,74)");
    EXPECT_EQ(caio.data().toString(), "Vendedor: Caio  (Quantidade: 2; Soma Valor: 1.434,56)");
    EXPECT_EQ(m.dataRowOf(m.index(0, 0, caio)), 1); // table order kept inside a group
    EXPECT_EQ(grid->tableView()->isFirstColumnSpanned(0, {}), true);
    EXPECT_TRUE(grid->tableView()->isExpanded(ana));

    // A second level nests under the first; ungrouping leaves a flat list.
    grid->groupBy("Qtd");
    // Ana's quantities are 1, 2 and 4, all different, so the second level gives her three
    // subgroups of one row each.
    EXPECT_EQ(m.rowCount(m.index(0, 0)), 3);
    EXPECT_TRUE(m.isGroup(m.index(0, 0, m.index(0, 0))));
    grid->setGrouping({});
    EXPECT_EQ(m.rowCount(), 5);
    EXPECT_FALSE(m.isGroup(m.index(0, 0)));
}

TEST_F(DataGridTest, FooterSummariesAreExactAndFollowTheFilter) {
    auto grid = makeGrid();
    struct Case {
        const char *column;
        SummaryKind kind;
        const char *text;
    };
    // The five values add up to 1.545,30, and a fifth of that is 309,06. An average of the integer
    // column still shows two decimals, a count skips blank cells (two notes in five rows), and
    // None gives an empty text.
    const Case cases[] = {
        {"Valor", SummaryKind::Sum, "1.545,30"},   {"Valor", SummaryKind::Min, "0,25"},
        {"Valor", SummaryKind::Max, "1.234,56"},   {"Valor", SummaryKind::Count, "5"},
        {"Valor", SummaryKind::Average, "309,06"}, {"Qtd", SummaryKind::Average, "3,00"},
        {"Qtd", SummaryKind::Sum, "15"},           {"Obs", SummaryKind::Count, "2"},
        {"Data", SummaryKind::Max, "05/05/2024"},  {"Cliente", SummaryKind::None, ""},
    };
    for (const Case &c : cases) {
        grid->setFooterSummary(c.column, c.kind);
        EXPECT_EQ(grid->footerText(c.column), c.text)
            << c.column << " " << summaryKindName(c.kind).toStdString();
    }
    // The loop left Valor on Average, the last kind set for it, so the sum has to be chosen again
    // before its raw value is compared.
    grid->setFooterSummary("Valor", SummaryKind::Sum);
    EXPECT_EQ(grid->model()->footerValue(grid->columnIndex("Valor")).value.toLongLong(), 15453000);
    ColumnFilter ana;
    ana.kind = ColumnFilter::Kind::Values;
    ana.values = {"Ana"};
    grid->setColumnFilter("Vendedor", ana);
    // The footer is recomputed over the rows that pass the filter, here Ana's three, with no
    // further call.
    EXPECT_EQ(grid->footerText("Valor"), "110,74");
}

TEST_F(DataGridTest, ColumnFiltersByValueBlankAndCustomCondition) {
    auto grid = makeGrid();
    // Builds a custom condition from operands typed as a user would, in the display format; the
    // second operand matters for Between and stays empty otherwise.
    auto custom = [](ColumnFilter::Op op, const char *a, const char *b = "") {
        ColumnFilter f;
        f.kind = ColumnFilter::Kind::Custom;
        f.op = op;
        f.operand = a;
        f.operand2 = b;
        return f;
    };
    struct Case {
        const char *column;
        ColumnFilter filter;
        QStringList clientes;
    };
    ColumnFilter blanks, nonBlanks;
    blanks.kind = ColumnFilter::Kind::Blanks;
    nonBlanks.kind = ColumnFilter::Kind::NonBlanks;
    // The boundaries are deliberate cases: Greater than 99,99 leaves out Elisa, who has exactly
    // that value, and LessOrEqual 1.234,56 keeps Davi and must read the thousands separator. In
    // Like, "_" stands for one character and "%" for any run, so "_a%" takes Carla and Davi.
    const Case cases[] = {
        {"Obs", blanks, {"álvaro", "Carla", "Elisa"}},
        {"Obs", nonBlanks, {"Bruno", "Davi"}},
        // By value, not by text: "200,00" sorts before "99,99" as text.
        {"Valor", custom(ColumnFilter::Op::Greater, "99,99"), {"álvaro", "Davi"}},
        {"Valor",
         custom(ColumnFilter::Op::LessOrEqual, "1.234,56"),
         {"Bruno", "álvaro", "Carla", "Davi", "Elisa"}},
        {"Data",
         custom(ColumnFilter::Op::Between, "02/05/2024", "04/05/2024 23:59"),
         {"Bruno", "Carla", "Elisa"}},
        {"Cliente", custom(ColumnFilter::Op::Like, "_a%"), {"Carla", "Davi"}},
        {"Cliente", custom(ColumnFilter::Op::BeginsWith, "D"), {"Davi"}},
        {"Cliente", custom(ColumnFilter::Op::NotContains, "a"), {"Bruno"}},
        {"Obs", custom(ColumnFilter::Op::IsBlank, ""), {"álvaro", "Carla", "Elisa"}},
    };
    for (const Case &c : cases) {
        // Filters on different columns add up, so one left from the previous case would narrow
        // this one.
        grid->clearFilters();
        grid->setColumnFilter(c.column, c.filter);
        EXPECT_EQ(columnTexts(*grid, "Cliente"), c.clientes)
            << c.column << " " << c.filter.operand.toStdString();
    }
    // The drop-down offers each value once, in value order.
    grid->clearFilters();
    EXPECT_EQ(grid->model()->distinctTexts(grid->columnIndex("Vendedor")), (QStringList{"Ana", "Caio"}));
    EXPECT_EQ(grid->model()->distinctTexts(grid->columnIndex("Valor")).first(), "0,25");
}

TEST_F(DataGridTest, IncrementalSearchMovesToTheFirstMatchingRow) {
    auto grid = makeGrid();
    grid->sortBy("Cliente");
    grid->setSearchColumn("Cliente");
    EXPECT_TRUE(grid->incrementalSearch("ca"));
    EXPECT_EQ(grid->currentValue("Cliente").toString(), "Carla");
    // Matching ignores case for accented letters as well. The match lies above the current row, so
    // the search can't just run downwards from Carla.
    EXPECT_TRUE(grid->incrementalSearch("ÁL"));
    EXPECT_EQ(grid->currentValue("Cliente").toString(), "álvaro");
    // A failed search returns false and leaves the current row where it was.
    EXPECT_FALSE(grid->incrementalSearch("z"));
    EXPECT_EQ(grid->currentValue("Cliente").toString(), "álvaro");
    // Typing gathers characters; one that matches nothing is dropped.
    grid->tableView()->keyboardSearch("d");
    // "dq" matches no client, so the q is discarded and the next key extends "d" to "da", which
    // finds Davi.
    grid->tableView()->keyboardSearch("q");
    grid->tableView()->keyboardSearch("a");
    EXPECT_EQ(grid->tableView()->searchText(), "da");
    EXPECT_EQ(grid->currentValue("Cliente").toString(), "Davi");
}

TEST_F(DataGridTest, RefreshTakesANewSnapshotFromItsSource) {
    auto grid = makeGrid();
    // Setting the source already loads from it, as the count of 4 shows before any refresh:
    // Bruno's quantity of 1 fails the condition. The function is kept and run again by refresh, so
    // what it captures must live as long as the grid.
    grid->setSource([this] {
        qz::db::Query q(*db, "SELECT Cliente, Vendedor, Valor, Qtd, Data, Obs FROM Venda WHERE Qtd >= :q");
        q.setParam("q", 2);
        q.open();
        // SQLite has no money or date type of its own, so the types are declared on the query
        // before the snapshot is taken from it.
        q.setFieldType("Valor", qz::db::FieldType::Money);
        q.setFieldType("Data", qz::db::FieldType::DateTime);
        return GridSnapshot::of(q);
    });
    EXPECT_EQ(grid->model()->rowCount(), 4);
    // The quantity 9 passes the query's condition, so the row is missing below just because no new
    // snapshot was taken.
    addSale("Fábio", "Ana", "5.00", 9, 6);
    EXPECT_EQ(grid->model()->rowCount(), 4); // no live binding
    grid->refresh();
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(columnTexts(*grid, "Valor").last(), "5,00");
}

TEST_F(DataGridTest, CardViewShowsTheFilteredRowsInGridOrder) {
    auto grid = makeGrid();
    grid->sortBy("Valor");
    ColumnFilter ana;
    ana.kind = ColumnFilter::Kind::Values;
    ana.values = {"Ana"};
    grid->setColumnFilter("Vendedor", ana);
    grid->setViewKind(DataGrid::ViewKind::Card);
    auto *cards = qobject_cast<GridCardModel *>(grid->cardView()->model());
    ASSERT_EQ(cards->rowCount(), 3);
    // A card index leads to a data row, and the data row to the text. Ana's smallest value is
    // 0,25, so the first card proves that both the sort and the filter reach the cards.
    EXPECT_EQ(grid->model()->displayText(cards->dataRowOf(cards->index(0)), grid->columnIndex("Valor")),
              "0,25");
    // Data row 4 is Elisa, one of Ana's sales, so the row is visible under the filter and can stay
    // current across the change of view.
    grid->setCurrentDataRow(4);
    EXPECT_EQ(grid->currentDataRow(), 4);
    grid->setViewKind(DataGrid::ViewKind::Table);
    EXPECT_EQ(grid->currentDataRow(), 4);
}

TEST_F(DataGridTest, PaddingGrowsBestFitByTwicePaddingLessTwo) {
    auto grid = makeGrid();
    // The result is width + 2 x padding - 2: 80 + 0 - 2 = 78 here, and 80 + 20 - 2 = 98 with a
    // padding of 10 below. A width of 0 stays 0.
    EXPECT_EQ(TqzGridPadding::bestFit(grid->tableView(), 80), 78); // no entry: padding 0
    const int plain = grid->bestFitWidth("Cliente");
    grid->setPadding(10);
    EXPECT_EQ(TqzGridPadding::bestFit(grid->tableView(), 80), 98);
    EXPECT_EQ(TqzGridPadding::bestFit(grid->tableView(), 0), 0);
    EXPECT_EQ(grid->bestFitWidth("Cliente"), plain + 20);
    // The callback may change the padding of a single cell through its reference: column 0 gets 2
    // and the others keep 8. A 100 x 20 cell in column 0 thus shrinks by 2 on each side to 96 x
    // 16.
    grid->setPadding(8, [](const QModelIndex &cell, int &p) {
        if (cell.column() == 0) p = 2;
    });
    const QModelIndex first = grid->model()->index(0, 0), second = grid->model()->index(0, 1);
    EXPECT_EQ(TqzGridPadding::ajustaRect(grid->tableView(), QRect(0, 0, 100, 20), first),
              QRect(2, 2, 96, 16));
    EXPECT_EQ(TqzGridPadding::offset(grid->tableView(), second), QMargins(8, 8, 8, 8));
    // Kept purely as a lookup key: after the reset the pointer dangles and must not be
    // dereferenced.
    QAbstractItemView *view = grid->tableView();
    grid.reset();
    EXPECT_EQ(TqzGridPadding::padding(view, false), nullptr); // gone with its view
}
