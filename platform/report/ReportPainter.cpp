#include "platform/report/ReportPainter.h"

#include <QStringList>

#include "platform/report/ReportFonts.h"

namespace qz::report {

void ReportPainter::paint(QPainter &painter, const PreparedPage &page, double dpi) {
    const double k = dpi / 25.4;
    const auto px = [k](const QRectF &mm) {
        return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
    };
    painter.save();
    for (const PreparedItem &item : page.items) {
        switch (item.kind) {
        case PreparedItem::Kind::Text: {
            painter.setFont(ReportFonts::font(item));
            painter.setPen(item.color);
            if (item.monospace) {
                // Line by line on the page's grid, as a text printer would place them.
                const QStringList lines = item.text.split(u'\n');
                for (int i = 0; i < lines.size(); ++i) {
                    QRectF r = item.rect;
                    r.moveTop(item.rect.top() + i * page.lineHeight);
                    r.setHeight(page.lineHeight);
                    painter.drawText(px(r), ReportFonts::textFlags(item) & ~Qt::TextWordWrap, lines[i]);
                }
            } else {
                painter.drawText(px(item.rect), ReportFonts::textFlags(item), item.text);
            }
            break;
        }
        case PreparedItem::Kind::Line:
            painter.setPen(QPen(item.color, item.lineWidth * k));
            painter.drawLine(px(item.rect).topLeft(), px(item.rect).bottomRight());
            break;
        case PreparedItem::Kind::Rect:
            painter.setPen(QPen(item.color, item.lineWidth * k));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(px(item.rect));
            break;
        case PreparedItem::Kind::Image:
            painter.setRenderHint(QPainter::SmoothPixmapTransform, item.smooth);
            if (item.smooth) {
                // A picture keeps its proportions, centred in its box; a barcode fills its box.
                QSizeF size = QSizeF(item.image.size()).scaled(px(item.rect).size(), Qt::KeepAspectRatio);
                QRectF r(QPointF(), size);
                r.moveCenter(px(item.rect).center());
                painter.drawImage(r, item.image);
            } else {
                painter.drawImage(px(item.rect), item.image);
            }
            break;
        }
    }
    painter.restore();
}

} // namespace qz::report
