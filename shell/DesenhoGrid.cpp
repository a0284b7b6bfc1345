/*
 * Paints one section of a grid's column header from the geometry, caption and button state in the
 * HeaderDrawInfo, drawing background first, then caption, then the filter triangle on top.
 */
#include "shell/DesenhoGrid.h"

#include <QPainter>
#include <QPolygonF>

bool CustomDrawGridHeader(const qz::widgets::HeaderDrawInfo &aInfo) {
    QPainter &p = *aInfo.painter;
    const QRect r = aInfo.rect;
    p.fillRect(r, Qt::white);
    // QRect::right() is left + width - 1, so a section at x 0 and 100 wide gets its rule at x 99,
    // inside the section.
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), QColor(244, 244, 244));
    QRect texto = r.adjusted(2, 2, -2, -2);
    // Wrapped text stops one pixel short of the filter button.
    if (!aInfo.filterButton.isEmpty()) texto.setRight(aInfo.filterButton.left() - 1);
    const int horizontal = aInfo.alignment & Qt::AlignHorizontal_Mask;
    p.setPen(Qt::black);
    p.drawText(texto, horizontal | Qt::AlignTop | Qt::TextWordWrap, aInfo.caption);
    if (!aInfo.filterButton.isEmpty()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor cor = aInfo.filterActive ? QColor(40, 100, 200) : QColor(150, 150, 150);
        if (aInfo.filterPressed) cor = cor.darker(130);
        p.setBrush(cor);
        const QPointF c = QRectF(aInfo.filterButton).center();
        p.drawPolygon(QPolygonF{QPointF(c.x() - 3.5, c.y() - 2), QPointF(c.x() + 3.5, c.y() - 2),
                                QPointF(c.x(), c.y() + 2.5)});
    }
    return true;
}
