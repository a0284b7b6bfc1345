/*
 * Shows a grid model as a tree with an indicator column, merged cells, preview lines and search by
 * typing. Painting goes in layers: the base tree draws each row through drawRow, which leaves a
 * band for the preview text; merged cells are then painted over the finished rows, and the
 * indicator, a separate child widget, is repainted to follow them. Field values for merging and
 * previews come from the model's snapshot, so with a model that is not a GridModel these features
 * do nothing. Row heights depend on the preview setting and the list's size, and are decided again
 * when the model is reset or gains rows.
 */
#include "platform/widgets/GridTreeView.h"

#include <QApplication>
#include <QPainter>

#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/GridHeaderView.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridTexts.h"

namespace qz::widgets {

namespace {
// Added to the left of the preview text and also taken off its width, so both uses in drawRow must
// stay in step.
constexpr int kPreviewIndent = 16;
// Counted twice in a band's height, above and below the text. previewHeight adds it and drawRow
// takes it off again.
constexpr int kPreviewMargin = 2;
const QColor kPreviewText(40, 80, 140);
} // namespace

// A bare surface beside the viewport. It keeps no state and hands its painting back to the view,
// which knows the rows and their positions. Being a child of the view, it is deleted with it.
class GridTreeView::Indicator : public QWidget {
public:
    explicit Indicator(GridTreeView *view) : QWidget(view), m_view(view) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        m_view->paintIndicator(p);
    }

private:
    GridTreeView *m_view;
};

GridTreeView::GridTreeView(QWidget *parent)
    : QTreeView(parent), m_header(new GridHeaderView(this)), m_indicator(new Indicator(this)) {
    // Passes the header to the tree view, which replaces its default one.
    setHeader(m_header);
    m_header->setSortIndicatorShown(true); // sorting itself is the grid's (clicks on sections)
    // Only the starting state: adjustRowHeights turns it off when rows can differ in height.
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(false);
    setIndentation(16);
    setExpandsOnDoubleClick(true);
    // Started here so that elapsed() has a valid base at the first key typed.
    m_lastKey.start();
}

// A negative width counts as 0, which hides the indicator and gives its space back to the cells.
void GridTreeView::setIndicatorWidth(int width) {
    m_indicatorWidth = std::max(0, width);
    updateGeometries();
}

// The hook is asked for each cell and returns true when it has painted the cell itself; false
// gives the default look. An empty function restores the default everywhere.
void GridTreeView::setIndicatorPainter(IndicatorPainter painter) {
    m_indicatorPainter = std::move(painter);
    m_indicator->update();
}

void GridTreeView::updateGeometries() {
    QTreeView::updateGeometries();
    // The tree view keeps only a top margin for its header; the indicator column takes a left one.
    const int headerHeight = header()->isHidden() ? 0 : header()->sizeHint().height();
    // Sets all margins anew, since the base call has just set its own. With width 12 and a header
    // 24 high, and no frame, the viewport starts at (12, 24), the header at (12, 0), and the
    // indicator covers x 0 to 11 from the top down.
    setViewportMargins(m_indicatorWidth, headerHeight, 0, 0);
    const QRect vg = viewport()->geometry();
    header()->setGeometry(vg.left(), vg.top() - headerHeight, vg.width(), headerHeight);
    m_indicator->setGeometry(vg.left() - m_indicatorWidth, vg.top() - headerHeight, m_indicatorWidth,
                             vg.height() + headerHeight);
    m_indicator->setVisible(m_indicatorWidth > 0);
    m_indicator->update();
}

void GridTreeView::paintEvent(QPaintEvent *event) {
    QTreeView::paintEvent(event);
    // Has to follow the base painting: the merged cells cover the single cells already drawn below
    // them.
    if (!m_mergeKey.isEmpty()) {
        QPainter p(viewport());
        paintMergedCells(p);
    }
    if (model() && model()->rowCount() == 0) {
        const QString empty = GridTexts::text(GridTexts::NoData); // empty in Portuguese and Spanish
        if (!empty.isEmpty()) {
            QPainter p(viewport());
            p.setPen(palette().color(QPalette::PlaceholderText));
            p.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, empty);
        }
    }
    // Every repaint of the rows may mean that they moved or changed height, so the indicator is
    // drawn again with them.
    m_indicator->update();
}

void GridTreeView::scrollContentsBy(int dx, int dy) {
    QTreeView::scrollContentsBy(dx, dy);
    m_indicator->update();
}

void GridTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTreeView::currentChanged(current, previous);
    m_indicator->update();
}

void GridTreeView::paintIndicator(QPainter &p) {
    const int headerHeight = header()->isHidden() ? 0 : header()->height();
    auto draw = [&](const IndicatorDrawInfo &info) {
        // The default drawing runs only when there is no hook or the hook declines the cell.
        if (m_indicatorPainter && m_indicatorPainter(info)) return;
        p.fillRect(info.rect, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(info.rect.topRight(), info.rect.bottomRight());
        p.drawLine(info.rect.bottomLeft(), info.rect.bottomRight());
        if (info.current) {
            p.setBrush(palette().color(QPalette::Text));
            const QPointF c = QRectF(info.rect).center();
            p.drawPolygon(QPolygonF{QPointF(c.x() - 2, c.y() - 4), QPointF(c.x() - 2, c.y() + 4),
                                    QPointF(c.x() + 3, c.y())});
        }
    };
    if (headerHeight > 0) {
        IndicatorDrawInfo h;
        h.painter = &p;
        h.rect = QRect(0, 0, m_indicatorWidth, headerHeight);
        h.header = true;
        draw(h);
    }
    const int top = headerHeight;
    // Walks only the rows on screen, from the one at the top of the viewport. An empty list gives
    // an invalid index at once, and only the header cell is drawn.
    for (QModelIndex i = indexAt(QPoint(0, 0)); i.isValid(); i = indexBelow(i)) {
        const QRect r = visualRect(i);
        if (r.top() > viewport()->height()) break;
        IndicatorDrawInfo info;
        info.painter = &p;
        // Row rectangles are in viewport coordinates, while the indicator starts at the top of the
        // header, hence the shift by its height.
        info.rect = QRect(0, top + r.top(), m_indicatorWidth, r.height());
        info.index = i;
        // Compares row and parent but not the column, so the mark shows whichever cell of the row
        // is current.
        info.current = currentIndex().isValid() && currentIndex().row() == i.row() &&
                       currentIndex().parent() == i.parent();
        draw(info);
    }
}

// Returns false and leaves the current row alone when there is no search column, no grid model or
// no match; keyboardSearch relies on this to refuse a character.
bool GridTreeView::incrementalSearch(const QString &text) {
    auto *grid = qobject_cast<GridModel *>(model());
    if (!grid || m_searchColumn < 0) return false;
    const int pos = grid->findIncremental(m_searchColumn, text);
    if (pos < 0) return false;
    // The search gives a position in display order, which has to be turned into a data row: with
    // an order of 7, 2, 9, 4, position 3 is data row 4.
    const int dataRow = grid->orderedRows()[size_t(pos)];
    // Keeps the current column, so the search moves up or down only; with no current cell it takes
    // column 0.
    const QModelIndex idx = grid->indexOfDataRow(dataRow, std::max(0, currentIndex().column()));
    setCurrentIndex(idx);
    scrollTo(idx);
    emit searchMoved(dataRow);
    return true;
}

// Gathers the keys into m_search. After "ab" has matched, an "x" without a match leaves "ab", and
// a following "c" tries "abc". A pause longer than the system's keyboard interval starts a new
// text.
void GridTreeView::keyboardSearch(const QString &search) {
    if (m_searchColumn < 0) {
        QTreeView::keyboardSearch(search);
        return;
    }
    if (m_lastKey.elapsed() > QApplication::keyboardInputInterval()) m_search.clear();
    // Restarted for refused characters too, so they also keep the gathered text alive.
    m_lastKey.restart();
    const QString next = m_search + search;
    // A character that matches nothing is not added, as a search box would refuse it.
    if (incrementalSearch(next)) m_search = next;
}

void GridTreeView::spanChildren(const QModelIndex &parent) {
    const int n = model()->rowCount(parent);
    for (int r = 0; r < n; ++r) {
        const QModelIndex i = model()->index(r, 0, parent);
        // One data row ends the whole level, which spares a walk over all the rows of an ungrouped
        // list.
        if (!i.data(GridModel::IsGroupRole).toBool()) return; // siblings are all data rows
        setFirstColumnSpanned(r, parent, true);
        spanChildren(i);
    }
}

// A model reset drops the tree view's spans, so this has to be called again after one.
void GridTreeView::spanGroupRows() {
    if (model()) spanChildren(QModelIndex());
}

// Gives a null value for whatever cannot be read: another kind of model, an unknown field, or a
// row outside the snapshot. Callers then treat it as no key or no preview text.
QVariant GridTreeView::fieldValue(const QModelIndex &index, const QString &field) const {
    const auto *grid = qobject_cast<const GridModel *>(model());
    if (!grid || !index.isValid() || field.isEmpty()) return {};
    const int row = index.data(GridModel::DataRowRole).toInt();
    const int f = grid->snapshot().fieldIndex(field);
    if (row < 0 || f < 0 || row >= grid->snapshot().rowCount()) return {};
    return grid->snapshot().value(row, f);
}

void GridTreeView::setMergedCells(const QString &keyField, const QSet<int> &columns) {
    // Without columns the key is cleared as well, so testing the key alone tells whether merging
    // is on.
    m_mergeKey = columns.isEmpty() ? QString() : keyField;
    m_mergedColumns = columns;
    viewport()->update();
}

// Decides by the key field, not by the text of the merged columns. Keys 10, 10, null, null, 12
// merge only the first two rows. The order of the arguments matters: the second must be the row
// directly after the first.
bool GridTreeView::mergesWithBelow(const QModelIndex &above, const QModelIndex &below) const {
    if (m_mergeKey.isEmpty() || !above.isValid() || !below.isValid() || above.parent() != below.parent() ||
        above.row() + 1 != below.row())
        return false;
    const QVariant a = fieldValue(above, m_mergeKey), b = fieldValue(below, m_mergeKey);
    return !a.isNull() && !b.isNull() && a == b;
}

bool GridTreeView::inMergedRun(const QModelIndex &index) const {
    if (!isMergedColumn(index.column())) return false;
    const QModelIndex up = index.row() > 0 ? index.siblingAtRow(index.row() - 1) : QModelIndex();
    const QModelIndex down = index.siblingAtRow(index.row() + 1);
    return mergesWithBelow(up, index) || mergesWithBelow(index, down);
}

QRect GridTreeView::mergedRect(const QModelIndex &index) const {
    QRect cell = visualRect(index);
    if (!inMergedRun(index)) return cell;
    // Only the rows on screen: a run longer than the view is drawn over what shows of it.
    QModelIndex first = index;
    while (first.row() > 0) {
        const QModelIndex up = first.siblingAtRow(first.row() - 1);
        // Stops at the first row that is wholly above the viewport, so a long run costs only its
        // visible rows.
        if (!mergesWithBelow(up, first) || visualRect(up).bottom() < 0) break;
        first = up;
    }
    QModelIndex last = index;
    for (QModelIndex down = last.siblingAtRow(last.row() + 1); mergesWithBelow(last, down);
         down = last.siblingAtRow(last.row() + 1)) {
        if (visualRect(down).top() > viewport()->height()) break;
        last = down;
    }
    QRect r = visualRect(first).united(visualRect(last));
    // The merged cell covers the preview bands inside the run but leaves the last one free. Two
    // rows of 38 pixels with bands of 18 join to 76, and the cell takes 58.
    r.setBottom(r.bottom() - previewHeight(last));
    return r;
}

void GridTreeView::paintMergedCells(QPainter &p) {
    auto *delegate = qobject_cast<GridDelegate *>(itemDelegate());
    if (!delegate) return;
    for (QModelIndex i = indexAt(QPoint(0, 0)); i.isValid(); i = indexBelow(i)) {
        const QRect row = visualRect(i);
        if (row.top() > viewport()->height()) break;
        // Each run is drawn from its first row on screen.
        const QModelIndex up = i.row() > 0 ? i.siblingAtRow(i.row() - 1) : QModelIndex();
        // A run that began above the viewport is still drawn, once, from its first visible row;
        // the later rows of the run are skipped here.
        if (mergesWithBelow(up, i) && visualRect(up).bottom() >= 0) continue;
        if (!mergesWithBelow(i, i.siblingAtRow(i.row() + 1))) continue;
        for (int c : m_mergedColumns) {
            if (c >= model()->columnCount(i.parent()) || header()->isSectionHidden(c)) continue;
            const QModelIndex cell = i.siblingAtColumn(c);
            QStyleOptionViewItem opt;
            initViewItemOption(&opt);
            opt.rect = mergedRect(cell);
            // The cell stands for several rows while selection is per row, so it must not look
            // selected or focused because of one of them.
            opt.state &= ~QStyle::State_Selected;
            opt.state &= ~QStyle::State_HasFocus;
            delegate->paintMerged(&p, opt, cell);
        }
    }
}

void GridTreeView::setPreview(const QString &field, int maxLines) {
    m_previewField = field;
    // At least one line, because previewLines marks the last line it keeps and needs one to be
    // there.
    m_previewMaxLines = std::max(1, maxLines);
    doItemsLayout();
}

void GridTreeView::setPreviewVisible(bool visible) {
    m_previewShown = visible;
    // The height mode has to be settled before the layout below measures the rows.
    adjustRowHeights();
    doItemsLayout();
    viewport()->update();
}

void GridTreeView::setModel(QAbstractItemModel *model) {
    if (QAbstractItemModel *old = this->model()) disconnect(old, nullptr, this, nullptr);
    QTreeView::setModel(model);
    if (!model) return;
    // Both signals can carry the row count over the limit for separate heights, so the mode is
    // worked out again.
    connect(model, &QAbstractItemModel::modelReset, this, &GridTreeView::adjustRowHeights);
    connect(model, &QAbstractItemModel::rowsInserted, this, &GridTreeView::adjustRowHeights);
    adjustRowHeights();
}

void GridTreeView::adjustRowHeights() {
    const auto *grid = qobject_cast<const GridModel *>(model());
    // Kept even while the preview is hidden; uniformPreview() joins it with the visible flag.
    m_previewUniform =
        grid && (grid->snapshot().windowed() || grid->snapshot().rowCount() > GridSnapshot::kRowsCounted);
    // Rows with a preview line are taller than the others, unless every row has one.
    const bool uniform = !m_previewShown || m_previewUniform;
    if (uniform != uniformRowHeights()) setUniformRowHeights(uniform);
}

// With a limit of 3, "a\r\nb\rc\nd\n" becomes a, b, c, d and an empty line; the empty one is
// dropped and the result is a, b, "c...". Blank lines at the start or in the middle stay and
// count.
QStringList GridTreeView::previewLines(const QModelIndex &index) const {
    if (!m_previewShown || m_previewField.isEmpty()) return {};
    QString text = fieldValue(index, m_previewField).toString();
    // The pair is replaced first; otherwise each "\r\n" would turn into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.size() > m_previewMaxLines) {
        lines = lines.mid(0, m_previewMaxLines);
        lines.last() += QStringLiteral("...");
    }
    return lines;
}

int GridTreeView::previewHeight(const QModelIndex &index) const {
    // Does not read the text, so a data row with an empty text still gets its band. With a font 14
    // high that is 14 + 2 * 2 = 18; outside this mode three lines give 3 * 14 + 4 = 46.
    if (uniformPreview())
        return index.data(GridModel::IsGroupRole).toBool() ? 0 : kPreviewMargin * 2 + fontMetrics().height();
    const qsizetype n = previewLines(index).size();
    return n == 0 ? 0 : int(n) * fontMetrics().height() + 2 * kPreviewMargin;
}

void GridTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const {
    const QStringList lines = previewLines(index);
    const int band = previewHeight(index);
    if (band == 0) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    QStyleOptionViewItem cells = option;
    // Cells get only the upper part of the row. A row 38 high at y 100 with a band of 18 draws its
    // cells on 100 to 119 and the band from 120.
    cells.rect.setHeight(option.rect.height() - band);
    QTreeView::drawRow(painter, cells, index);
    const QRect r(option.rect.left(), cells.rect.bottom() + 1, option.rect.width(), band);
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    // The painter is shared with the rows drawn after this one, so its pen and font are put back
    // at the end.
    painter->save();
    painter->fillRect(r, selected ? palette().brush(QPalette::Highlight) : palette().brush(QPalette::Base));
    painter->setPen(selected ? palette().color(QPalette::HighlightedText) : kPreviewText);
    painter->setFont(font());
    // Beside the merged cells that lead the row, which go on over the line.
    int left = 0;
    const QModelIndex up = index.row() > 0 ? index.siblingAtRow(index.row() - 1) : QModelIndex();
    if (mergesWithBelow(up, index) || mergesWithBelow(index, index.siblingAtRow(index.row() + 1)))
        for (int v = 0; v < header()->count(); ++v) {
            const int c = header()->logicalIndex(v);
            if (header()->isSectionHidden(c)) continue;
            // Goes in visual order, since the user may have moved columns, and stops at the first
            // visible column that is not merged. Merged columns of 80 and 60 at the front give
            // 140; one further right does not move the text.
            if (!isMergedColumn(c)) break;
            left = header()->sectionPosition(c) + header()->sectionSize(c);
        }
    const int width = std::max(0, header()->length() - left - kPreviewIndent);
    // Section positions ignore scrolling, so the horizontal offset is taken off here for the text
    // to move with its columns.
    const QRect text(r.left() - horizontalOffset() + left + kPreviewIndent, r.top() + kPreviewMargin,
                     std::min(width, r.width()), r.height() - 2 * kPreviewMargin);
    const QFontMetrics fm(font());
    QStringList shown;
    if (uniformPreview()) {
        // The band has room for one line only, so the lines are joined and then cut to the width.
        shown << fm.elidedText(lines.join(QStringLiteral("  ")), Qt::ElideRight, text.width());
    } else {
        for (const QString &l : lines)
            shown << fm.elidedText(l, Qt::ElideRight, text.width());
    }
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, shown.join(u'\n'));
    painter->restore();
}

} // namespace qz::widgets
