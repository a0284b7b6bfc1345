#include "platform/report/ReportPainter.h"

#include <QFontMetricsF>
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
            painter.setPen(item.color);
            if (item.monospace) {
                // Line by line on the page's grid, as a text printer would place them. A font of the column
                // width is taller than the line: it is drawn at the line's height and widened back to the
                // column, so that descenders (g, ç, p) and the last line stay whole inside their line.
                const QFont fonte = ReportFonts::font(item);
                const double linha = page.lineHeight * k;
                const double altura = QFontMetricsF(fonte, painter.device()).height();
                const double escala = altura > linha ? linha / altura : 1.0;
                QFont cabe = fonte;
                cabe.setPointSizeF(fonte.pointSizeF() * escala);
                painter.setFont(cabe);
                const QStringList lines = item.text.split(u'\n');
                for (int i = 0; i < lines.size(); ++i) {
                    QRectF r = item.rect;
                    r.moveTop(item.rect.top() + i * page.lineHeight);
                    r.setHeight(page.lineHeight);
                    const QRectF caixa = px(r);
                    painter.save();
                    painter.translate(caixa.topLeft());
                    painter.scale(1.0 / escala, 1.0);
                    painter.drawText(QRectF(0, 0, caixa.width() * escala, caixa.height()),
                                     (ReportFonts::textFlags(item) & ~Qt::TextWordWrap) | Qt::TextDontClip,
                                     lines[i]);
                    painter.restore();
                }
            } else {
                painter.setFont(ReportFonts::font(item));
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
