/*
 * Joins one row model to two views, a tree table and a card list stacked in the same place, and
 * turns calls that name a column into changes of the model or of the table's header. The model
 * holds captions, formats, summaries, sorting, grouping and filters; the header holds order,
 * widths and visibility, and the cards take their columns from it too. When the model reports that
 * it was rebuilt, afterRebuild brings the table, group box, sort arrow and footer up to date. The
 * views get rows in portions, so work that needs the whole list calls fetchUpTo(-1) first.
 */
#include "platform/widgets/DataGrid.h"

#include <QListView>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/widgets/GridCardDelegate.h"
#include "platform/widgets/GridCardModel.h"
#include "platform/widgets/GridExportTable.h"
#include "platform/widgets/GridFilterMenu.h"
#include "platform/widgets/GridFooter.h"
#include "platform/widgets/GridGroupBox.h"
#include "platform/widgets/GridLayoutState.h"
#include "platform/widgets/GridPrinter.h"
#include "platform/widgets/GridTexts.h"
#include "platform/widgets/HtmlExporter.h"
#include "platform/widgets/TextExporter.h"
#include "platform/widgets/WidgetError.h"
#include "platform/widgets/XlsxExporter.h"

namespace qz::widgets {

// C++ initialises members in the order the class declares them, and later ones take earlier ones
// as arguments: the delegate needs m_table, the card model needs m_model, the footer needs the
// table's header. Moving a declaration in the class could hand over a pointer that is not set yet.
DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent), m_model(new GridModel(this)), m_table(new GridTreeView(this)),
      m_delegate(new GridDelegate(m_table, this)), m_cards(new QListView(this)),
      m_cardModel(new GridCardModel(m_model, this)), m_cardDelegate(new GridCardDelegate(
                                                         m_model, [this] { return visibleColumns(); }, this)),
      m_stack(new QStackedWidget(this)), m_groupBox(new GridGroupBox(this)),
      m_footer(new GridFooter(m_table->header(), m_model, this)) {
    m_table->setModel(m_model);
    m_table->setItemDelegate(m_delegate);
    m_cards->setModel(m_cardModel);
    m_cards->setItemDelegate(m_cardDelegate);
    m_cards->setViewMode(QListView::IconMode);
    m_cards->setFlow(QListView::LeftToRight);
    m_cards->setWrapping(true);
    m_cards->setResizeMode(QListView::Adjust);
    m_cards->setMovement(QListView::Static);
    // The list view may take the size of one card for all of them, which spares it measuring every
    // row. A delegate that gave cards different sizes would break this.
    m_cards->setUniformItemSizes(true);
    m_cards->setSpacing(2);
    // Cards stay read-only: setCellWriter changes the edit triggers of the table alone.
    m_cards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stack->addWidget(m_table);
    m_stack->addWidget(m_cards);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_footer);
    // The footer is a sibling of the table, so it has to be told how much space lies left of the
    // first column: the row indicator plus the table's frame.
    m_footer->setLeftOffset(m_table->indicatorWidth() + m_table->frameWidth());

    GridHeaderView *h = header();
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    // These functions read the model when they are called, so a filter or a column set that
    // changes later is seen without setting them again.
    h->setFilterActive([this](int c) { return m_model->filter(c).active(); });
    h->setDragName([this](int c) { return m_model->column(c).name; });
    connect(h, &QWidget::customContextMenuRequested, this, &DataGrid::headerMenu);
    connect(h, &QHeaderView::sectionClicked, this, &DataGrid::onSectionClicked);
    connect(h, &GridHeaderView::filterButtonClicked, this,
            [this](int c, const QPoint &pos) { showFilterMenu(m_model->column(c).name, pos); });
    connect(m_groupBox, &GridGroupBox::groupRequested, this,
            [this](const QString &name, int position) { groupBy(name, position); });
    connect(m_groupBox, &GridGroupBox::ungroupRequested, this,
            [this](const QString &name) { ungroup(name); });
    connect(m_footer, &GridFooter::summaryMenuRequested, this, &DataGrid::footerMenu);
    connect(m_model, &GridModel::rebuilt, this, &DataGrid::afterRebuild);
    // An index that stands for no data row gives a negative number, and then no signal goes out.
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        const int r = m_model->dataRowOf(i);
        if (r >= 0) emit rowActivated(r);
    });
    connect(m_cards, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        const int r = m_cardModel->dataRowOf(i);
        if (r >= 0) emit rowActivated(r);
    });
    // setModel gives a view a new selection model, so these connections have to come after the
    // setModel calls above, and would be lost if a view got another model later. Both views report
    // here, but the row sent is that of the view being shown, since currentDataRow goes by m_kind.
    auto watchCurrent = [this] {
        connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { emit currentRowChanged(currentDataRow()); });
    };
    watchCurrent();
    connect(m_cards->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { emit currentRowChanged(currentDataRow()); });
    updateGroupBox();
    updateFooterVisibility();
}

DataGrid::~DataGrid() = default;

int DataGrid::columnIndex(const QString &name) const {
    return m_model->columnIndex(name);
}

// Gives the logical column number for a name or throws. Callers resolve their names before they
// change anything, so a wrong name leaves the grid as it was.
int DataGrid::require(const QString &name) const {
    const int c = m_model->columnIndex(name);
    if (c < 0)
        throw WidgetError(QStringLiteral("Coluna %1 não encontrada no grid %2").arg(name, objectName()));
    return c;
}

const GridColumn &DataGrid::column(const QString &name) const {
    return m_model->column(require(name));
}

// The model comes first, because the header has sections to size and hide only once the model has
// the columns.
void DataGrid::setColumns(std::vector<GridColumn> columns) {
    m_model->setColumns(std::move(columns));
    applyColumnState();
    updateFooterVisibility();
    // The merged columns by name, as the new set numbers them.
    QSet<int> merged;
    // Merged columns are kept by name because their numbers may differ in the new set. A name that
    // is missing now is skipped without an error but stays in m_mergeColumns, so it merges again
    // if a later set brings it back.
    for (const QString &n : m_mergeColumns)
        if (const int c = m_model->columnIndex(n); c >= 0) merged.insert(c);
    m_table->setMergedCells(m_mergeKey, merged);
}

// All names are resolved before the members are written: if the second of two columns is unknown,
// the exception leaves the earlier merging in force.
void DataGrid::setMergedCells(const QString &keyField, const QStringList &columns) {
    QSet<int> merged;
    for (const QString &n : columns)
        merged.insert(require(n));
    m_mergeKey = keyField;
    m_mergeColumns = columns;
    m_table->setMergedCells(keyField, merged);
}

void DataGrid::setPreview(const QString &field, int maxLines) {
    m_table->setPreview(field, maxLines);
}

void DataGrid::setPreviewVisible(bool visible) {
    m_table->setPreviewVisible(visible);
}

bool DataGrid::previewVisible() const {
    return m_table->previewVisible();
}

// The old columns' state travels through a layout, matched by name. The new column is not in that
// layout, so it ends up behind the others: three saved columns are moved to positions 0, 1 and 2,
// and the new one is left at 3. Since this goes through restoreLayout, layoutApplied is emitted as
// well.
void DataGrid::addColumn(const GridColumn &column) {
    // Keep the state of the columns already there.
    const QByteArray layout = saveLayout();
    std::vector<GridColumn> cols = m_model->columns();
    for (size_t i = 0; i < cols.size(); ++i)
        cols[i].width = header()->sectionSize(int(i));
    // Appended after the loop because the header has no section for it yet; its width stays the
    // one in its definition.
    cols.push_back(column);
    setColumns(std::move(cols));
    restoreLayout(layout);
}

// Copies width and visibility from the column definitions to the header, which is the authority
// from then on. Later changes go to the header alone, so the width and visible fields in the model
// keep their first values; read columnWidth and columnVisible instead.
void DataGrid::applyColumnState() {
    for (int c = 0; c < m_model->columnCount(); ++c) {
        header()->resizeSection(c, m_model->column(c).width);
        header()->setSectionHidden(c, !m_model->column(c).visible);
    }
}

// Changes a copy and hands it back through updateColumn, so the model learns of the change. The
// setters for format, font colour, footer summary and group summary work the same way.
void DataGrid::setColumnCaption(const QString &name, const QString &caption) {
    const int c = require(name);
    GridColumn col = m_model->column(c);
    col.caption = caption;
    m_model->updateColumn(c, col);
}

void DataGrid::setColumnFormat(const QString &name, const QString &displayFormat) {
    const int c = require(name);
    GridColumn col = m_model->column(c);
    col.displayFormat = displayFormat;
    m_model->updateColumn(c, col);
}

void DataGrid::setColumnVisible(const QString &name, bool visible) {
    header()->setSectionHidden(require(name), !visible);
    // The card delegate asks visibleColumns() what to draw, so the cards need a repaint when a
    // section is hidden or shown.
    m_cards->viewport()->update();
}

bool DataGrid::columnVisible(const QString &name) const {
    return !header()->isSectionHidden(require(name));
}

void DataGrid::setColumnWidth(const QString &name, int width) {
    header()->resizeSection(require(name), width);
}

int DataGrid::columnWidth(const QString &name) const {
    return header()->sectionSize(require(name));
}

void DataGrid::setColumnFontColor(const QString &name, const QColor &color) {
    const int c = require(name);
    GridColumn col = m_model->column(c);
    col.fontColor = color;
    m_model->updateColumn(c, col);
}

// Walks the visual positions and returns logical numbers. With columns 0, 1, 2, where 2 was moved
// to the front and 0 is hidden, the result is 2, 1.
std::vector<int> DataGrid::visibleColumns() const {
    std::vector<int> out;
    for (int v = 0; v < header()->count(); ++v) {
        const int logical = header()->logicalIndex(v);
        if (logical >= 0 && !header()->isSectionHidden(logical)) out.push_back(logical);
    }
    return out;
}

// The position counts hidden columns too and is brought into range: with five columns, 9 becomes 4
// and -2 becomes 0. An empty grid never gets to the clamp, as require throws first.
void DataGrid::moveColumn(const QString &name, int visualPosition) {
    const int c = require(name);
    header()->moveSection(header()->visualIndex(c), std::clamp(visualPosition, 0, header()->count() - 1));
}

void DataGrid::setSnapshot(GridSnapshot snapshot) {
    m_model->setSnapshot(std::move(snapshot));
}

// m_source is left alone by the load functions, so a refresh() after a load() goes back to the
// rows of the source set earlier, if there is one.
void DataGrid::load(qz::db::Table &table) {
    setSnapshot(GridSnapshot::of(table));
}

void DataGrid::load(qz::db::MemTable &table) {
    setSnapshot(GridSnapshot::of(table));
}

void DataGrid::load(qz::db::Query &query) {
    setSnapshot(GridSnapshot::of(query));
}

// Takes the first snapshot at once. An empty source leaves the present rows in place and turns
// refresh() into a no-op.
void DataGrid::setSource(Source source) {
    m_source = std::move(source);
    refresh();
}

// Keeps the place in the displayed order, not the record. If the order is 5, 2, 7 and data row 2
// is current, the position is 1, and whatever row stands at 1 afterwards becomes current. The
// position is worked out before the new snapshot replaces the order. With no current row it is -1
// and nothing is selected.
void DataGrid::refresh() {
    if (!m_source) return;
    const auto &ordered = m_model->orderedRows();
    const int current = currentDataRow();
    const auto at = std::find(ordered.begin(), ordered.end(), current);
    const int position = at == ordered.end() ? -1 : int(at - ordered.begin());
    // The source runs before the model is touched, so an exception from it leaves the old rows
    // standing.
    setSnapshot(m_source());
    if (position >= 0) m_model->fetchUpTo(position + 1);
    // If the list has become shorter, the last row is taken: position 9 with four rows left gives
    // 3.
    if (position >= 0 && !m_model->orderedRows().empty())
        setCurrentDataRow(m_model->orderedRows()[size_t(
            std::min<size_t>(size_t(position), m_model->orderedRows().size() - 1))]);
}

// Without add, the column becomes the sole sort key. With add, an earlier key on the same column
// is removed first and the column goes to the end, so adding A again to the keys A, B gives B, A.
void DataGrid::sortBy(const QString &name, Qt::SortOrder order, bool add) {
    const int c = require(name);
    std::vector<GridModel::SortKey> keys = add ? m_model->sortKeys() : std::vector<GridModel::SortKey>{};
    std::erase_if(keys, [c](const auto &k) { return k.column == c; });
    keys.push_back({c, order});
    m_model->setSortKeys(std::move(keys));
}

void DataGrid::clearSort() {
    m_model->setSortKeys({});
}

// The column is taken out before the position is applied, so the position counts the remaining
// groups: moving A to 2 in A, B, C leaves B, C and then gives B, C, A. A negative or too large
// position means the end.
void DataGrid::groupBy(const QString &name, int position) {
    const int c = require(name);
    std::vector<int> groups = m_model->groupColumns();
    std::erase(groups, c);
    if (position < 0 || position > int(groups.size())) position = int(groups.size());
    groups.insert(groups.begin() + position, c);
    m_model->setGroupColumns(std::move(groups));
}

void DataGrid::ungroup(const QString &name) {
    const int c = require(name);
    std::vector<int> groups = m_model->groupColumns();
    std::erase(groups, c);
    m_model->setGroupColumns(std::move(groups));
}

void DataGrid::setGrouping(const QStringList &names) {
    std::vector<int> groups;
    for (const QString &n : names)
        groups.push_back(require(n));
    m_model->setGroupColumns(std::move(groups));
}

QStringList DataGrid::grouping() const {
    QStringList out;
    for (int c : m_model->groupColumns())
        out << m_model->column(c).name;
    return out;
}

// Stores the wish as well as acting on it, so afterRebuild can expand the groups of a new tree.
// expandAll and collapseAll act on the present tree alone: after collapseAll, the next rebuild
// expands the groups again while m_expanded is true.
void DataGrid::setGroupsExpanded(bool expanded) {
    m_expanded = expanded;
    expanded ? expandAll() : collapseAll();
}

void DataGrid::expandAll() {
    m_table->expandAll();
}

void DataGrid::collapseAll() {
    m_table->collapseAll();
}

void DataGrid::setGroupBoxVisible(bool visible) {
    m_groupBoxShown = visible;
    m_groupBox->setVisible(visible);
}

// Returns the wish, not the widget's state, because isVisible() is false as long as a parent
// window is hidden.
bool DataGrid::groupBoxVisible() const {
    return m_groupBoxShown;
}

void DataGrid::setFooterVisible(bool visible) {
    m_footerShown = visible;
    updateFooterVisibility();
}

bool DataGrid::footerVisible() const {
    return m_footerShown;
}

// The footer belongs to the table view. Hiding it for cards leaves m_footerShown untouched, so it
// comes back with the table and footerVisible() keeps its answer.
void DataGrid::updateFooterVisibility() {
    m_footer->setVisible(m_footerShown && m_kind == ViewKind::Table);
}

void DataGrid::setFooterSummary(const QString &name, SummaryKind kind) {
    const int c = require(name);
    GridColumn col = m_model->column(c);
    col.footer = kind;
    m_model->updateColumn(c, col);
}

void DataGrid::setGroupSummary(const QString &name, SummaryKind kind) {
    const int c = require(name);
    GridColumn col = m_model->column(c);
    col.groupSummary = kind;
    m_model->updateColumn(c, col);
}

QString DataGrid::footerText(const QString &name) const {
    return m_model->footerText(require(name));
}

void DataGrid::setColumnFilter(const QString &name, const ColumnFilter &filter) {
    m_model->setFilter(require(name), filter);
    // The header learns whether a filter is active by asking through setFilterActive, so it must
    // be repainted to show the change.
    header()->viewport()->update();
}

const ColumnFilter &DataGrid::columnFilter(const QString &name) const {
    return m_model->filter(require(name));
}

void DataGrid::clearFilters() {
    m_model->clearFilters();
    header()->viewport()->update();
}

// Without a result from the menu the filter stays as it was. setColumnFilter looks the name up
// again, so the filter still goes to the right column if the numbering changed meanwhile.
void DataGrid::showFilterMenu(const QString &name, const QPoint &globalPos) {
    const int c = require(name);
    if (const auto f = GridFilterMenu::run(this, *m_model, c, globalPos)) setColumnFilter(name, *f);
}

void DataGrid::setSearchColumn(const QString &name) {
    m_table->setSearchColumn(name.isEmpty() ? -1 : require(name));
}

QString DataGrid::searchColumn() const {
    const int c = m_table->searchColumn();
    return c < 0 ? QString() : m_model->column(c).name;
}

// Fetches all rows first, or the search could miss matches in rows the table has not received yet.
// On a long list the first search pays for this.
bool DataGrid::incrementalSearch(const QString &text) {
    m_model->fetchUpTo(-1);
    return m_table->incrementalSearch(text);
}

// The current row must be read before m_kind changes, since currentDataRow asks the view m_kind
// names, and set after it, so that it goes to the view now shown. If there is none, the new view
// keeps its own current item.
void DataGrid::setViewKind(ViewKind kind) {
    const int row = currentDataRow();
    m_kind = kind;
    m_stack->setCurrentWidget(kind == ViewKind::Table ? static_cast<QWidget *>(m_table) : m_cards);
    updateFooterVisibility();
    if (row >= 0) setCurrentDataRow(row);
}

void DataGrid::setCardWidth(int width) {
    m_cardDelegate->setCardWidth(width);
    m_cards->doItemsLayout();
}

int DataGrid::cardWidth() const {
    return m_cardDelegate->cardWidth();
}

// A negative height counts as 0. The new layout is needed because row heights come from the
// delegate.
void DataGrid::setRowHeight(int height) {
    m_rowHeight = std::max(0, height);
    m_delegate->setRowHeight(m_rowHeight);
    m_table->doItemsLayout();
}

// Starts from the header's width and widens it by the text of every ordered row; with a header of
// 60 and a widest cell of 85, 85 goes to the padding rule. Fetches all rows, so the cost grows
// with their number.
int DataGrid::bestFitWidth(const QString &name) const {
    const int c = require(name);
    QStyleOptionViewItem opt;
    opt.initFrom(m_table);
    opt.font = m_table->font();
    int width = header()->contentWidth(c);
    m_model->fetchUpTo(-1);
    const auto &rows = m_model->orderedRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const QModelIndex idx = m_model->indexOfDataRow(rows[i], c);
        width = std::max(width, m_delegate->textWidth(opt, idx));
    }
    return TqzGridPadding::bestFit(m_table, width);
}

void DataGrid::bestFit(const QString &name) {
    setColumnWidth(name, bestFitWidth(name));
}

// Each visible column walks all rows on its own, so the work is columns times rows.
void DataGrid::bestFitAll() {
    for (int c : visibleColumns())
        bestFit(m_model->column(c).name);
}

void DataGrid::setHeaderPainter(HeaderPainter painter) {
    header()->setHeaderPainter(std::move(painter));
}

void DataGrid::setIndicatorPainter(IndicatorPainter painter) {
    m_table->setIndicatorPainter(std::move(painter));
}

void DataGrid::setCellPainter(CellPainter painter) {
    m_delegate->setCellPainter(std::move(painter));
    m_table->viewport()->update();
}

void DataGrid::setCellHook(GridModel::CellHook hook) {
    m_model->setCellHook(std::move(hook));
}

void DataGrid::setCellWriter(std::function<bool(int column)> canEdit, GridModel::CellWriter write) {
    // Read before the writer is moved away; a moved-from std::function no longer tells whether it
    // held anything.
    const bool on = bool(write);
    m_model->setCellWriter(std::move(canEdit), std::move(write));
    m_table->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                : QAbstractItemView::NoEditTriggers);
}

void DataGrid::setPadding(int padding, TqzGridPaddingItem::GetPadding handler) {
    TqzGridPadding::setPadding(m_table, padding, std::move(handler));
    m_table->doItemsLayout();
}

// Gives the new row tree what the view has to add: spans for the group rows and, if wanted,
// expanded groups. The group box, sort arrow and footer then follow the model's new state.
void DataGrid::afterRebuild() {
    m_table->spanGroupRows();
    // A flat list has nothing to expand, and expanding walks every row.
    if (m_expanded && !m_model->groupColumns().empty()) m_table->expandAll();
    updateGroupBox();
    // The header shows one arrow, so the first sort key gets it: with keys on columns 3 and 1 it
    // stands on 3. A section of -1 removes it.
    header()->setSortIndicator(m_model->sortKeys().empty() ? -1 : m_model->sortKeys().front().column,
                               m_model->sortKeys().empty() ? Qt::AscendingOrder
                                                           : m_model->sortKeys().front().order);
    m_footer->update();
}

// names and captions run in parallel, one pair for each group column in grouping order. The box's
// signals hand back names, which is why it gets both lists.
void DataGrid::updateGroupBox() {
    QStringList names, captions;
    for (int c : m_model->groupColumns()) {
        names << m_model->column(c).name;
        captions << m_model->column(c).caption;
    }
    m_groupBox->setGroups(names, captions);
    // restoreLayout changes the flag alone; the box follows when the model's rebuilt signal leads
    // here.
    m_groupBox->setVisible(m_groupBoxShown);
}

// A click replaces all sort keys by this column. It sorts descending if the column was already the
// first key and ascending, otherwise ascending; a column that was the second key therefore starts
// again at ascending.
void DataGrid::onSectionClicked(int logical) {
    const auto &keys = m_model->sortKeys();
    const bool ascending =
        !keys.empty() && keys.front().column == logical && keys.front().order == Qt::AscendingOrder;
    sortBy(m_model->column(logical).name, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// A click beside the columns gives c = -1, and the menu then offers just the entries for the whole
// grid. The actions capture the column's name, not its number, and look it up when they run.
void DataGrid::headerMenu(const QPoint &pos) {
    const int c = header()->logicalIndexAt(pos);
    QMenu menu(this);
    // QMenu would take an '&' as the mark of a shortcut letter, so it is removed.
    auto text = [](const char *t) { return GridTexts::text(t).remove(u'&'); };
    if (c >= 0) {
        const QString name = m_model->column(c).name;
        menu.addAction(text("Sort Ascending"), this, [this, name] { sortBy(name, Qt::AscendingOrder); });
        menu.addAction(text("Sort Descending"), this, [this, name] { sortBy(name, Qt::DescendingOrder); });
        menu.addAction(text("Clear Sorting"), this, [this] { clearSort(); });
        menu.addSeparator();
        if (m_model->groupColumns().end() ==
            std::find(m_model->groupColumns().begin(), m_model->groupColumns().end(), c))
            menu.addAction(text("Group By This Field"), this, [this, name] { groupBy(name); });
        else
            menu.addAction(text("Remove from grouping"), this, [this, name] { ungroup(name); });
    }
    QAction *box = menu.addAction(text("Group By Box"), this, [this](bool on) { setGroupBoxVisible(on); });
    box->setCheckable(true);
    // addAction connects to triggered, which setChecked does not emit, so ticking the entry here
    // does not run its action while the menu is being built.
    box->setChecked(m_groupBoxShown);
    QAction *foot = menu.addAction(text("Footer"), this, [this](bool on) { setFooterVisible(on); });
    foot->setCheckable(true);
    foot->setChecked(m_footerShown);
    menu.addSeparator();
    if (c >= 0) {
        const QString name = m_model->column(c).name;
        // Hides the column and keeps its definition, so the field chooser below can bring it back.
        menu.addAction(text("Remove This Column"), this, [this, name] { setColumnVisible(name, false); });
        menu.addAction(text("Best Fit"), this, [this, name] { bestFit(name); });
    }
    menu.addAction(text("Best Fit (all columns)"), this, [this] { bestFitAll(); });
    QMenu *chooser = menu.addMenu(text("Field Chooser"));
    for (int k = 0; k < m_model->columnCount(); ++k) {
        const QString name = m_model->column(k).name;
        QAction *a = chooser->addAction(m_model->column(k).caption, this,
                                        [this, name](bool on) { setColumnVisible(name, on); });
        a->setCheckable(true);
        // Ticked by the header's state, as the visible field of the column is not updated when the
        // user hides it.
        a->setChecked(!header()->isSectionHidden(k));
    }
    menu.exec(header()->mapToGlobal(pos));
}

// The menu is built anew at each opening, so the tick stands on the kind in force without an
// action group. Choosing None removes the summary.
void DataGrid::footerMenu(int column, const QPoint &globalPos) {
    QMenu menu(this);
    const QString name = m_model->column(column).name;
    const SummaryKind kinds[] = {SummaryKind::Sum,   SummaryKind::Min,     SummaryKind::Max,
                                 SummaryKind::Count, SummaryKind::Average, SummaryKind::None};
    for (SummaryKind k : kinds) {
        QAction *a = menu.addAction(GridTexts::text(summaryKindName(k)), this,
                                    [this, name, k] { setFooterSummary(name, k); });
        a->setCheckable(true);
        a->setChecked(m_model->column(column).footer == k);
    }
    menu.exec(globalPos);
}

// Columns are written in visual order, and that sequence is the sole record of their order.
// Everything refers to columns by name, so the bytes still fit when the numbering changes.
// Captions, formats, colours, merging, preview, row height and card width are not part of a
// layout.
QByteArray DataGrid::saveLayout() const {
    GridLayoutState s;
    for (int v = 0; v < header()->count(); ++v) {
        const int c = header()->logicalIndex(v);
        const GridColumn &col = m_model->column(c);
        s.columns.push_back({col.name, !header()->isSectionHidden(c), header()->sectionSize(c), col.footer,
                             col.groupSummary});
    }
    s.groups = grouping();
    for (const auto &k : m_model->sortKeys())
        s.sort.push_back({m_model->column(k.column).name, k.order == Qt::DescendingOrder});
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->filter(c).active()) s.filters.emplace_back(m_model->column(c).name, m_model->filter(c));
    s.footerVisible = m_footerShown;
    s.groupBoxVisible = m_groupBoxShown;
    s.cardView = m_kind == ViewKind::Card;
    return s.toBytes();
}

// Undecodable bytes return before anything is changed. Otherwise header state is set directly,
// while summaries, sorting, groups and filters are collected and given to the model in one
// applyState call. Names the grid lacks are skipped.
bool DataGrid::restoreLayout(const QByteArray &bytes) {
    const auto state = GridLayoutState::fromBytes(bytes);
    if (!state) return false;
    int position = 0;
    std::vector<GridColumn> cols = m_model->columns();
    for (const auto &lc : state->columns) {
        const int c = m_model->columnIndex(lc.name);
        if (c < 0) continue;
        // position grows for known columns alone, so skipped names leave no gap. For the layout A,
        // X, B in a grid of A, B, C, A goes to 0, B to 1, and C is pushed to 2.
        header()->moveSection(header()->visualIndex(c), position++);
        header()->resizeSection(c, lc.width);
        header()->setSectionHidden(c, !lc.visible);
        cols[size_t(c)].footer = lc.footer;
        cols[size_t(c)].groupSummary = lc.groupSummary;
    }
    std::vector<int> groups;
    for (const QString &g : state->groups)
        if (const int c = m_model->columnIndex(g); c >= 0) groups.push_back(c);
    std::vector<GridModel::SortKey> keys;
    for (const auto &s : state->sort)
        if (const int c = m_model->columnIndex(s.column); c >= 0)
            keys.push_back({c, s.descending ? Qt::DescendingOrder : Qt::AscendingOrder});
    // One entry per logical column, blank by default, so a column without a saved filter loses the
    // one it has now.
    std::vector<ColumnFilter> filters(cols.size());
    for (const auto &[name, f] : state->filters)
        if (const int c = m_model->columnIndex(name); c >= 0) filters[size_t(c)] = f;
    // Set before setViewKind, which applies the footer flag through updateFooterVisibility.
    m_footerShown = state->footerVisible;
    m_groupBoxShown = state->groupBoxVisible;
    m_model->applyState(std::move(cols), std::move(keys), std::move(groups), std::move(filters));
    setViewKind(state->cardView ? ViewKind::Card : ViewKind::Table);
    header()->viewport()->update();
    // Sent last, so that listeners find the layout fully in place.
    emit layoutApplied();
    return true;
}

// Each view has its own current index; the one that counts is that of the view shown.
int DataGrid::currentDataRow() const {
    if (m_kind == ViewKind::Card) return m_cardModel->dataRowOf(m_cards->currentIndex());
    return m_model->dataRowOf(m_table->currentIndex());
}

void DataGrid::setCurrentDataRow(int dataRow) {
    if (dataRow >= 0) m_model->fetchUpTo(dataRow + 1);
    if (m_kind == ViewKind::Card) {
        m_cards->setCurrentIndex(m_cardModel->indexOfDataRow(dataRow));
        return;
    }
    // Stays in the current column. Without a current cell the column is -1, and 0 is used instead.
    const QModelIndex i = m_model->indexOfDataRow(dataRow, std::max(0, m_table->currentIndex().column()));
    m_table->setCurrentIndex(i);
    if (i.isValid()) m_table->scrollTo(i);
}

// Looks the field up in the snapshot, not among the columns, so fields without a column can be
// read too. Unlike the column methods, an unknown field gives a null value and no exception.
QVariant DataGrid::currentValue(const QString &field) const {
    const int r = currentDataRow();
    const int f = m_model->snapshot().fieldIndex(field);
    if (r < 0 || f < 0) return {};
    return m_model->snapshot().value(r, f);
}

} // namespace qz::widgets

namespace qz::widgets {

// The export table is built from the grid, so all rows are fetched first; otherwise those not yet
// fetched could be left out. The other exports and print follow the same order.
QString DataGrid::exportToXlsx(const QString &path, const QString &sheetName) const {
    m_model->fetchUpTo(-1);
    return XlsxExporter::write(GridExportTable::from(*this), path, sheetName);
}

QString DataGrid::exportToHtml(const QString &path, const QString &title) const {
    m_model->fetchUpTo(-1);
    return HtmlExporter::write(GridExportTable::from(*this), path, title);
}

QString DataGrid::exportToText(const QString &path) const {
    m_model->fetchUpTo(-1);
    return TextExporter::write(GridExportTable::from(*this), path);
}

void DataGrid::print(QPrinter &printer, const QString &title) const {
    m_model->fetchUpTo(-1);
    GridPrinter::print(GridExportTable::from(*this), printer, title);
}

void DataGrid::printPreview(const QString &title) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Visualização de Impressão"));
    m_model->fetchUpTo(-1);
    const GridExportTable table = GridExportTable::from(*this);
    // The preview may ask for painting several times, for instance after a change of page setup,
    // and each time draws the table built once above. Capturing locals by reference works because
    // exec() returns only when the dialog is closed.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&](QPrinter *p) { GridPrinter::print(table, *p, title); });
    preview.exec();
}

} // namespace qz::widgets
