// Grid layouts: saved as bytes and restored into a fresh grid with the same columns, order, widths,
// visibility, grouping, sort, filters and summaries; foreign bytes change nothing.
#include "SalesFixture.h"

#include "platform/widgets/GridLayoutState.h"

using namespace qz::widgets;
using qz::test::SalesFixture;

// Saves a grid's layout to bytes and applies it to a grid with default settings, to itself or
// after editing the decoded state. Restoring returns whether the bytes were accepted; refused
// bytes must leave the grid as it was, so saving again before and after is the comparison used.
// Columns are matched by name, which lets a layout survive a changed set of columns.
class GridLayoutTest : public SalesFixture {};

TEST_F(GridLayoutTest, RestoredLayoutGivesTheSameGrid) {
    auto grid = makeGrid();
    grid->moveColumn("Valor", 0);
    grid->setColumnWidth("Cliente", 155);
    grid->setColumnVisible("Obs", false);
    grid->groupBy("Vendedor");
    grid->sortBy("Valor", Qt::DescendingOrder);
    grid->setFooterSummary("Qtd", SummaryKind::Average);
    grid->setGroupSummary("Cliente", SummaryKind::Count);
    ColumnFilter f;
    f.kind = ColumnFilter::Kind::Custom;
    f.op = ColumnFilter::Op::Greater;
    f.operand = "1";
    grid->setColumnFilter("Qtd", f);
    grid->setFooterVisible(false);
    const QByteArray saved = grid->saveLayout();

    auto fresh = makeGrid();
    ASSERT_TRUE(fresh->restoreLayout(saved));
    // Byte equality covers the settings not checked one by one below, and it needs the same state
    // to be written the same way each time.
    EXPECT_EQ(fresh->saveLayout(), saved);
    EXPECT_EQ(fresh->visibleColumns(), grid->visibleColumns());
    EXPECT_EQ(fresh->visibleColumns().front(), fresh->columnIndex("Valor"));
    EXPECT_EQ(fresh->columnWidth("Cliente"), 155);
    EXPECT_FALSE(fresh->columnVisible("Obs"));
    EXPECT_EQ(fresh->grouping(), QStringList{"Vendedor"});
    EXPECT_EQ(fresh->model()->orderedRows(), grid->model()->orderedRows());
    EXPECT_EQ(fresh->columnFilter("Qtd"), f);
    // The restored filter drops Bruno's quantity of 1, so the average is (3 + 2 + 5 + 4) / 4 =
    // 3,50. It also leaves two of Ana's three rows for the group count.
    EXPECT_EQ(fresh->footerText("Qtd"), "3,50"); // rows with Qtd > 1: 3, 2, 5, 4
    EXPECT_FALSE(fresh->footerVisible());
    EXPECT_EQ(fresh->model()->index(0, 0).data().toString(), "Vendedor: Ana  (Quantidade: 2)");
}

TEST_F(GridLayoutTest, ForeignOrDamagedBytesChangeNothing) {
    auto grid = makeGrid();
    grid->groupBy("Vendedor");
    const QByteArray before = grid->saveLayout();
    // From nothing at all to nearly right: empty, no JSON, JSON of another format, an array in
    // place of an object, and a genuine layout cut in half.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("not json"), QByteArray("{\"format\":\"x\"}"),
                                    QByteArray("[1,2]"), before.left(before.size() / 2)})
        EXPECT_FALSE(grid->restoreLayout(bytes));
    EXPECT_EQ(grid->saveLayout(), before);
}

TEST_F(GridLayoutTest, LayoutOfAnOlderColumnSetSkipsUnknownColumnsAndKeepsNewOnes) {
    auto grid = makeGrid();
    GridLayoutState s = *GridLayoutState::fromBytes(grid->saveLayout());
    // Removed by position, so this must come before the insertion at the front, which moves the
    // later columns by one.
    s.columns.erase(s.columns.begin() + 3); // Qtd did not exist then
    s.columns.insert(s.columns.begin(), GridLayoutState::Column{"Removida", true, 40});
    s.columns.back().width = 33; // Obs
    // The unknown group is dropped and the known one after it still applies.
    s.groups = {"Removida", "Vendedor"};
    ASSERT_TRUE(grid->restoreLayout(s.toBytes()));
    EXPECT_EQ(grid->columnWidth("Obs"), 33);
    EXPECT_TRUE(grid->columnVisible("Qtd"));
    EXPECT_EQ(grid->grouping(), QStringList{"Vendedor"});
}
