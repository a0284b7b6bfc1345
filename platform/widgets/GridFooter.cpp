/*
 * Paints the summary texts in line with the header's sections and reports context menu requests by
 * column. It stores no texts or positions: header and model signals only schedule a repaint, which
 * reads both afresh. Header coordinates start at the left offset, so painting adds it and hit
 * testing subtracts it.
 */
#include "platform/widgets/GridFooter.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPainter>

#include "platform/widgets/GridModel.h"

namespace qz::widgets {

GridFooter::GridFooter(QHeaderView *header, GridModel *model, QWidget *parent)
    : QWidget(parent), m_header(header), m_model(model) {
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(model, &GridModel::rebuilt, this, repaint);
    connect(model, &QAbstractItemModel::dataChanged, this, repaint);
    setAutoFillBackground(true);
}

void GridFooter::setLeftOffset(int px) {
    m_left = px;
    update();
}

QSize GridFooter::sizeHint() const {
    return QSize(100, fontMetrics().height() + 8);
}

int GridFooter::columnAt(int x) const {
    // With an offset of 20, x = 50 asks the header for position 30. Past the last section the
    // header itself answers -1.
    return x < m_left ? -1 : m_header->logicalIndexAt(x - m_left);
}

void GridFooter::contextMenuEvent(QContextMenuEvent *event) {
    const int c = columnAt(event->pos().x());
    if (c >= 0) emit summaryMenuRequested(c, event->globalPos());
}

void GridFooter::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_header->isSectionHidden(c)) continue;
        const QString text = m_model->footerText(c);
        // The viewport position reflects scrolling and moved sections, so looping in logical order
        // still puts each text under its header.
        const int x = m_left + m_header->sectionViewportPosition(c);
        const QRect cell(x, 1, m_header->sectionSize(c), height() - 1);
        // Skips cells scrolled completely behind the left offset.
        if (cell.right() < m_left || text.isEmpty()) continue;
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(cell.adjusted(1, 2, -2, -3));
        p.setPen(palette().color(QPalette::Text));
        // Keeps the text of a partly scrolled column out of the area left of the offset.
        p.setClipRect(QRect(m_left, 0, width() - m_left, height()));
        p.drawText(cell.adjusted(4, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        p.setClipping(false);
    }
}

} // namespace qz::widgets
