#include "platform/widgets/GridTreeView.h"

#include <QApplication>
#include <QPainter>

#include "platform/widgets/GridHeaderView.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridTexts.h"

namespace qz::widgets {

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
    setHeader(m_header);
    m_header->setSortIndicatorShown(true); // sorting itself is the grid's (clicks on sections)
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setRootIsDecorated(false);
    setIndentation(16);
    setExpandsOnDoubleClick(true);
    m_lastKey.start();
}

void GridTreeView::setIndicatorWidth(int width) {
    m_indicatorWidth = std::max(0, width);
    updateGeometries();
}

void GridTreeView::setIndicatorPainter(IndicatorPainter painter) {
    m_indicatorPainter = std::move(painter);
    m_indicator->update();
}

void GridTreeView::updateGeometries() {
    QTreeView::updateGeometries();
    // The tree view keeps only a top margin for its header; the indicator column takes a left one.
    const int headerHeight = header()->isHidden() ? 0 : header()->sizeHint().height();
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
    if (model() && model()->rowCount() == 0) {
        const QString empty = GridTexts::text(GridTexts::NoData); // empty in Portuguese and Spanish
        if (!empty.isEmpty()) {
            QPainter p(viewport());
            p.setPen(palette().color(QPalette::PlaceholderText));
            p.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, empty);
        }
    }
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
    for (QModelIndex i = indexAt(QPoint(0, 0)); i.isValid(); i = indexBelow(i)) {
        const QRect r = visualRect(i);
        if (r.top() > viewport()->height()) break;
        IndicatorDrawInfo info;
        info.painter = &p;
        info.rect = QRect(0, top + r.top(), m_indicatorWidth, r.height());
        info.index = i;
        info.current = currentIndex().isValid() && currentIndex().row() == i.row() &&
                       currentIndex().parent() == i.parent();
        draw(info);
    }
}

bool GridTreeView::incrementalSearch(const QString &text) {
    auto *grid = qobject_cast<GridModel *>(model());
    if (!grid || m_searchColumn < 0) return false;
    const int pos = grid->findIncremental(m_searchColumn, text);
    if (pos < 0) return false;
    const int dataRow = grid->orderedRows()[size_t(pos)];
    const QModelIndex idx = grid->indexOfDataRow(dataRow, std::max(0, currentIndex().column()));
    setCurrentIndex(idx);
    scrollTo(idx);
    emit searchMoved(dataRow);
    return true;
}

void GridTreeView::keyboardSearch(const QString &search) {
    if (m_searchColumn < 0) {
        QTreeView::keyboardSearch(search);
        return;
    }
    if (m_lastKey.elapsed() > QApplication::keyboardInputInterval()) m_search.clear();
    m_lastKey.restart();
    const QString next = m_search + search;
    // A character that matches nothing is not added, as a search box would refuse it.
    if (incrementalSearch(next)) m_search = next;
}

void GridTreeView::spanChildren(const QModelIndex &parent) {
    const int n = model()->rowCount(parent);
    for (int r = 0; r < n; ++r) {
        const QModelIndex i = model()->index(r, 0, parent);
        if (!i.data(GridModel::IsGroupRole).toBool()) return; // siblings are all data rows
        setFirstColumnSpanned(r, parent, true);
        spanChildren(i);
    }
}

void GridTreeView::spanGroupRows() {
    if (model()) spanChildren(QModelIndex());
}

} // namespace qz::widgets
