/*
 * Draws a grid's column headings with a small filter button at the right end of sections wide
 * enough for one, and divides mouse input between that button, the base header and a drag out of
 * it. buttonRect alone decides where a button sits, so painting and hit testing agree. Painting
 * offers the section to the installed painter first and falls back to the style. A press records
 * section and point in m_pressed and m_pressPos, a move tests them to start a drag, and the
 * release ends that state.
 */
#include "platform/widgets/GridHeaderView.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace qz::widgets {

namespace {
constexpr int kButton = 13;
} // namespace

void drawFilterButton(QPainter *p, const QRect &r, bool active) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(active ? QColor(40, 100, 200) : QColor(150, 150, 150));
    const QPointF c = QRectF(r).center();
    const QPolygonF arrow{QPointF(c.x() - 3.5, c.y() - 2), QPointF(c.x() + 3.5, c.y() - 2),
                          QPointF(c.x(), c.y() + 2.5)};
    p->drawPolygon(arrow);
    p->restore();
}

GridHeaderView::GridHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSortIndicatorShown(true);
    setSortIndicator(-1, Qt::AscendingOrder);
}

void GridHeaderView::setHeaderPainter(HeaderPainter painter) {
    m_painter = std::move(painter);
    viewport()->update();
}

void GridHeaderView::setFilterButtonsShown(bool shown) {
    m_filterButtons = shown;
    viewport()->update();
}

QRect GridHeaderView::buttonRect(const QRect &section) const {
    // Below 26 pixels (twice kButton) a section gets no button; the empty rectangle returned then
    // contains no point and makes paintSection draw the whole width.
    if (!m_filterButtons || section.width() < 2 * kButton) return {};
    // right() is the last pixel inside, so for a section at 0 that is 100 wide the button covers
    // 84 to 96 and leaves 3 pixels free.
    return QRect(section.right() - kButton - 2, section.top() + (section.height() - kButton) / 2, kButton,
                 kButton);
}

QRect GridHeaderView::filterButtonRect(int logical) const {
    if (logical < 0 || isSectionHidden(logical)) return {};
    const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
    return buttonRect(section);
}

void GridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logical) const {
    const QRect button = buttonRect(rect);
    const bool active = m_isActive && m_isActive(logical);
    if (m_painter) {
        HeaderDrawInfo info;
        info.painter = painter;
        info.rect = rect;
        info.column = logical;
        info.caption = model() ? model()->headerData(logical, Qt::Horizontal).toString() : QString();
        info.alignment = int(defaultAlignment());
        info.sorted = sortIndicatorSection() == logical;
        info.sortOrder = sortIndicatorOrder();
        info.filterButton = button;
        info.filterActive = active;
        info.filterPressed = m_pressed == logical;
        painter->save();
        const bool done = m_painter(info);
        painter->restore();
        if (done) return;
    }
    if (button.isEmpty()) {
        painter->save();
        QHeaderView::paintSection(painter, rect, logical);
        painter->restore();
        return;
    }
    // The section's background under the button, then the section (caption, sort mark) beside it.
    const QRect strip(button.left() - 2, rect.top(), rect.right() - button.left() + 3, rect.height());
    painter->save();
    painter->setClipRect(strip);
    QStyleOptionHeader background;
    initStyleOption(&background);
    background.rect = rect;
    background.section = logical;
    // The option keeps the full section rectangle and the clip limits the drawing, so frame and
    // shading under the button match the rest of the section.
    style()->drawControl(QStyle::CE_HeaderSection, &background, painter, this);
    painter->restore();
    painter->save();
    // Strip and rest meet without overlap: for a section covering 0 to 99 the strip is 82 to 99,
    // 18 wide, and the caption gets 0 to 81.
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, -strip.width(), 0), logical);
    painter->restore();
    drawFilterButton(painter, button, active);
}

void GridHeaderView::mousePressEvent(QMouseEvent *event) {
    const int logical = logicalIndexAt(event->position().toPoint());
    // A press on the button stops here, so the base header neither sorts nor starts moving or
    // resizing the section.
    if (event->button() == Qt::LeftButton && logical >= 0 &&
        filterButtonRect(logical).contains(event->position().toPoint())) {
        emit filterButtonClicked(logical, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    m_pressed = event->button() == Qt::LeftButton ? logical : -1;
    m_pressPos = event->position().toPoint();
    m_dragging = false;
    QHeaderView::mousePressEvent(event);
}

void GridHeaderView::mouseMoveEvent(QMouseEvent *event) {
    // Dragging a section below or above the header starts a drag towards the group-by box.
    const QPoint pos = event->position().toPoint();
    // With a header 24 high the pointer may stray to -4 or 28 and still move sections; -5 or 29
    // leaves it. Without a name callback no drag starts.
    if (m_pressed >= 0 && m_nameOf && !m_dragging && (pos.y() < -4 || pos.y() > height() + 4) &&
        (pos - m_pressPos).manhattanLength() > QApplication::startDragDistance()) {
        m_dragging = true;
        const int section = m_pressed;
        m_pressed = -1;
        QHeaderView::mouseReleaseEvent(event); // end the header's own move
        auto *mime = new QMimeData;            // owned by the drag
        mime->setData(QString::fromLatin1(ColumnMime), m_nameOf(section).toUtf8());
        QDrag drag(this);
        drag.setMimeData(mime);
        drag.exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeaderView::mouseReleaseEvent(QMouseEvent *event) {
    m_pressed = -1;
    // The base header already got its release when the drag began, so this one is dropped.
    if (m_dragging) {
        m_dragging = false;
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

} // namespace qz::widgets
