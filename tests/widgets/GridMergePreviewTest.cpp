// Merged cells, the row preview and hot-tracking of the data grid, offscreen over the real SQLite fixture.
#include "SalesFixture.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>

#include "platform/widgets/GridHotTracker.h"
#include "platform/widgets/WidgetError.h"

using namespace qz::widgets;
using qz::test::SalesFixture;

namespace {

// Whether each row continues the merged cells of the row above it, top to bottom.
std::vector<bool> merges(const DataGrid &grid) {
    std::vector<bool> out;
    const GridTreeView *v = grid.tableView();
    for (QModelIndex i = v->indexAt(QPoint(1, 1)); i.isValid(); i = v->indexBelow(i)) {
        const QModelIndex below = v->indexBelow(i);
        if (below.isValid()) out.push_back(v->mergesWithBelow(i, below));
    }
    return out;
}

// Pixels of text (darker than the background) inside a rectangle of a picture.
int ink(const QImage &img, const QRect &r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.valid(x, y) && qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}

QImage viewportPicture(DataGrid &grid) {
    QApplication::processEvents();
    return grid.tableView()->viewport()->grab().toImage();
}

void sendMouse(QWidget *w, QEvent::Type type, const QPoint &pos) {
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

class GridMergeTest : public SalesFixture {
protected:
    std::unique_ptr<DataGrid> shown() {
        auto grid = makeGrid();
        grid->resize(640, 320);
        grid->show();
        QApplication::processEvents();
        return grid;
    }
};

TEST_F(GridMergeTest, MergesOnlyNeighbourRowsWithTheSameKey) {
    auto grid = makeGrid();
    grid->setMergedCells("Vendedor", {"Vendedor", "Data"});
    struct Case {
        const char *sort;
        std::vector<bool> expected;
    };
    // Sellers: Bruno Ana, álvaro Caio, Carla Ana, Davi Caio, Elisa Ana.
    const Case cases[] = {
        {"Vendedor", {true, true, false, true}},  // Ana Ana Ana | Caio Caio
        {"Cliente", {false, true, false, false}}, // Caio, Ana Ana, Caio, Ana
        {"Qtd", {true, false, false, false}},     // Ana Ana, Caio, Ana, Caio
    };
    for (const Case &c : cases) {
        grid->sortBy(c.sort);
        EXPECT_EQ(merges(*grid), c.expected) << c.sort;
    }
    // Empty keys never merge: notes x, -, -, y, - in table order.
    grid->clearSort();
    grid->setMergedCells("Obs", {"Vendedor"});
    EXPECT_EQ(merges(*grid), (std::vector<bool>{false, false, false, false}));
    // Rows of different groups do not merge, even with the same key.
    grid->setMergedCells("Vendedor", {"Cliente"});
    grid->groupBy("Vendedor");
    const QModelIndex ana = grid->model()->index(0, 0), caio = grid->model()->index(1, 0);
    EXPECT_TRUE(
        grid->tableView()->mergesWithBelow(grid->model()->index(0, 0, ana), grid->model()->index(1, 0, ana)));
    EXPECT_FALSE(grid->tableView()->mergesWithBelow(grid->model()->index(2, 0, ana),
                                                    grid->model()->index(0, 0, caio)));
    EXPECT_THROW(grid->setMergedCells("Vendedor", {"Nada"}), WidgetError);
}

TEST_F(GridMergeTest, DrawsAMergedCellOnceOverItsRowsAndSelectsRowByRow) {
    auto grid = shown();
    grid->sortBy("Vendedor");
    const int vend = grid->columnIndex("Vendedor"), cli = grid->columnIndex("Cliente");
    GridTreeView *v = grid->tableView();
    const auto cell = [&](int row, int col) { return v->visualRect(grid->model()->index(row, col)); };
    // Unmerged: each of Ana's three rows shows the name.
    QImage img = viewportPicture(*grid);
    EXPECT_GT(ink(img, cell(0, vend)), 0);
    EXPECT_GT(ink(img, cell(2, vend)), 0);

    grid->setMergedCells("Vendedor", {"Vendedor"});
    EXPECT_EQ(v->mergedRect(grid->model()->index(1, vend)), cell(0, vend).united(cell(2, vend)));
    EXPECT_EQ(v->mergedRect(grid->model()->index(1, cli)), cell(1, cli));
    EXPECT_EQ(v->mergedRect(grid->model()->index(3, vend)), cell(3, vend).united(cell(4, vend)));
    img = viewportPicture(*grid);
    // One name, in the middle of the three rows; the other columns unchanged.
    EXPECT_EQ(ink(img, cell(0, vend)), 0);
    EXPECT_GT(ink(img, cell(1, vend)), 0);
    EXPECT_EQ(ink(img, cell(2, vend)), 0);
    EXPECT_GT(ink(img, cell(0, cli)), 0);

    // Selecting the second row selects that row only; the merged cell keeps the plain background.
    grid->setCurrentDataRow(grid->model()->orderedRows()[1]);
    EXPECT_EQ(v->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(v->selectionModel()->selectedRows().value(0).row(), 1);
    img = viewportPicture(*grid);
    const auto px = [&](int row, int col) { return img.pixelColor(cell(row, col).topLeft() + QPoint(1, 1)); };
    EXPECT_NE(px(1, cli), px(0, cli));
    EXPECT_EQ(px(1, vend), px(0, vend));
}

TEST_F(GridMergeTest, ExportsKeepEveryRowsValueWhateverIsMergedOrPreviewed) {
    auto grid = makeGrid();
    grid->sortBy("Vendedor");
    const QString plain = grid->exportToText(dir.filePath(QStringLiteral("plain.txt")));
    grid->setMergedCells("Vendedor", {"Vendedor"});
    grid->setPreview("Obs");
    grid->setPreviewVisible(true);
    const QString shaped = grid->exportToText(dir.filePath(QStringLiteral("shaped.txt")));
    QFile a(plain), b(shaped);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    EXPECT_EQ(bytes, b.readAll());
    EXPECT_EQ(bytes.count("Ana"), 3);
}

class GridPreviewTest : public GridMergeTest {};

TEST_F(GridPreviewTest, RowsWithATextGrowByItsLinesUpToTheCap) {
    addSale(QStringLiteral("Fábio"), QStringLiteral("Ana"), QStringLiteral("5.05"), 1, 6,
            QStringLiteral("primeira\r\nsegunda\nterceira\n"));
    auto grid = shown();
    grid->setPreview("Obs", 2);
    GridTreeView *v = grid->tableView();
    const auto height = [&](int row) { return v->visualRect(grid->model()->index(row, 0)).height(); };
    const int plain = height(1);
    EXPECT_EQ(height(0), plain) << "hidden preview";

    grid->setPreviewVisible(true);
    QApplication::processEvents();
    const int line = v->fontMetrics().height();
    struct Case {
        int row;
        QStringList lines;
    };
    const Case cases[] = {
        {0, {"x"}}, {1, {}}, {3, {"y"}}, {5, {"primeira", "segunda..."}}, // three lines cut to two
    };
    for (const Case &c : cases) {
        const QModelIndex i = grid->model()->index(c.row, 0);
        EXPECT_EQ(v->previewLines(i), c.lines) << c.row;
        EXPECT_EQ(height(c.row), plain + (c.lines.isEmpty() ? 0 : int(c.lines.size()) * line + 4)) << c.row;
    }
    // The text shows under the row, across the grid, below the cells.
    const QRect row5 = v->visualRect(grid->model()->index(5, 0));
    const QRect band(0, row5.bottom() - 2 * line - 2, v->viewport()->width(), 2 * line);
    EXPECT_GT(ink(viewportPicture(*grid), band), 0);

    // Merged cells go on over a preview line, whose text then starts beside them.
    grid->setMergedCells("Vendedor", {"Cliente"});
    grid->sortBy("Vendedor"); // Bruno (note), Carla, Elisa, Fábio (note): Ana; álvaro, Davi (note): Caio
    EXPECT_EQ(merges(*grid), (std::vector<bool>{true, true, true, false, true}));
    const QModelIndex bruno = grid->model()->index(0, 0);
    const QRect cliente = v->visualRect(bruno);
    const QRect nota(0, cliente.bottom() - line - 2, v->viewport()->width(), line + 4);
    const QImage img = viewportPicture(*grid);
    // The note "x" past the merged column and its indent, not under the merged cell.
    const auto faixa = [&](int de, int ate) { return nota.intersected(QRect(de, 0, ate - de, 10000)); };
    EXPECT_EQ(ink(img, faixa(cliente.right() + 1, cliente.right() + 14)), 0);
    EXPECT_GT(ink(img, faixa(cliente.right() + 15, cliente.right() + 40)), 0);
    EXPECT_EQ(v->mergedRect(bruno).bottom(),
              v->visualRect(grid->model()->index(3, 0)).bottom() - 2 * line - 4);
    grid->setPreviewVisible(false);
    QApplication::processEvents();
    EXPECT_EQ(merges(*grid), (std::vector<bool>{true, true, true, false, true}));
    EXPECT_EQ(height(3), plain);
    EXPECT_TRUE(v->previewLines(grid->model()->index(0, 0)).isEmpty());
}

TEST_F(GridMergeTest, HotCellShowsAHandAndReportsTheReleaseOverIt) {
    auto grid = shown();
    const int obs = grid->columnIndex("Obs");
    // A row is hot over its note when it has one; its id is the sale's.
    GridHotTracker hot(grid.get(), [&](int dataRow, int column) -> std::int64_t {
        if (column != obs) return 0;
        const GridSnapshot &s = grid->model()->snapshot();
        if (s.value(dataRow, s.fieldIndex("Obs")).toString().isEmpty()) return 0;
        return s.value(dataRow, s.fieldIndex("ID")).toLongLong();
    });
    std::vector<std::int64_t> released;
    QObject::connect(&hot, &GridHotTracker::released, [&](std::int64_t id) { released.push_back(id); });
    QWidget *vp = grid->tableView()->viewport();
    const auto centre = [&](int row, int col) {
        return grid->tableView()->visualRect(grid->model()->index(row, col)).center();
    };
    struct Step {
        QEvent::Type type;
        int row, col;
        std::int64_t hot;
        bool hand;
    };
    const Step steps[] = {
        {QEvent::MouseMove, 0, obs, 1, true},  // "x"
        {QEvent::MouseMove, 1, obs, 0, false}, // no note
        {QEvent::MouseMove, 3, obs, 4, true},  // "y"
        {QEvent::MouseMove, 3, 0, 0, false},   // another column of the row
        {QEvent::MouseButtonRelease, 3, 0, 0, false}, {QEvent::MouseButtonRelease, 3, obs, 4, true},
    };
    for (const Step &s : steps) {
        sendMouse(vp, s.type, centre(s.row, s.col));
        EXPECT_EQ(hot.hotId(), s.hot) << s.row << "/" << s.col;
        EXPECT_EQ(vp->cursor().shape() == Qt::PointingHandCursor, s.hand) << s.row << "/" << s.col;
    }
    EXPECT_EQ(released, (std::vector<std::int64_t>{4}));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(vp, &leave);
    EXPECT_EQ(hot.hotId(), 0);
}
