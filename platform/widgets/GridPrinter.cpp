/*
 * Draws an export table onto a printer, page by page, in one font and with one row height. The
 * geometry is measured from the printer first, the rows per page and the page count follow from
 * it, and the drawing loop slices the lines by those same numbers. The measuring helpers serve
 * both counting and drawing, so a change to the height of the title, captions or page number must
 * be made in the measuring and the drawing code together.
 */
#include "platform/widgets/GridPrinter.h"

#include <QPainter>
#include <QPrinter>

#include "platform/widgets/GridExportTable.h"
#include "platform/widgets/WidgetError.h"

namespace qz::widgets {

namespace {

// Page geometry in the printer's pixels; titleHeight is 0 when no title is printed.
struct Metrics {
    QRectF page;
    double line = 0;
    double titleHeight = 0;
};

QFont printFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(8);
    return f;
}

Metrics metricsFor(QPrinter &printer, bool withTitle) {
    Metrics m;
    m.page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is already the corner of the printable area, so keeping the offset
    // would apply the margins twice.
    m.page.moveTo(0, 0);
    // Measured against the printer, since the font's pixel height depends on the device's
    // resolution.
    const QFontMetricsF fm(printFont(), &printer);
    m.line = fm.height() * 1.35;
    m.titleHeight = withTitle ? m.line * 2 : 0;
    return m;
}

// With a height of 1000, lines of 20 and a title of 40, (1000 - 40 - 40) / 20 gives 46 rows. The
// floor of 1 keeps pageCount() from dividing by zero on a very short page.
int rowsFor(const Metrics &m) {
    // title, header row, page number line
    return std::max(1, int((m.page.height() - m.titleHeight - 2 * m.line) / m.line));
}

} // namespace

int GridPrinter::rowsPerPage(QPrinter &printer, bool withTitle) {
    return rowsFor(metricsFor(printer, withTitle));
}

// The footer takes a row like any line, so it can land alone on the last page. At 46 rows a page,
// 93 lines and a footer make (94 + 45) / 46 = 3 pages; an empty table still gets one.
int GridPrinter::pageCount(const GridExportTable &t, QPrinter &printer, bool withTitle) {
    const int per = rowsPerPage(printer, withTitle);
    const int rows = int(t.lines.size()) + (t.hasFooter ? 1 : 0);
    return std::max(1, (rows + per - 1) / per);
}

void GridPrinter::print(const GridExportTable &t, QPrinter &printer, const QString &title) {
    const bool withTitle = !title.isEmpty();
    const Metrics m = metricsFor(printer, withTitle);
    const int per = rowsFor(m);
    const int pages = pageCount(t, printer, withTitle);
    QPainter p;
    if (!p.begin(&printer)) throw WidgetError(QStringLiteral("Não foi possível iniciar a impressão"));
    p.setFont(printFont());
    // A width below 1 counts as 1 here and in the shares below, so the columns fill the page:
    // widths 100 and 300 on a page 800 wide become 200 and 600.
    double total = 0;
    for (const auto &c : t.columns)
        total += std::max(1, c.width);
    std::vector<QRectF> cols;
    double x = m.page.left();
    for (const auto &c : t.columns) {
        const double w = m.page.width() * std::max(1, c.width) / std::max(1.0, total);
        cols.emplace_back(x, 0, w, m.line);
        x += w;
    }
    QFont bold = printFont();
    bold.setBold(true);
    const double pad = m.line * 0.2;
    auto cellText = [&](const QRectF &r, const QString &text, bool right) {
        p.drawText(r.adjusted(pad, 0, -pad, 0),
                   int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                   p.fontMetrics().elidedText(text, Qt::ElideRight, int(r.width() - 2 * pad)));
    };
    const int rows = int(t.lines.size()) + (t.hasFooter ? 1 : 0);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) printer.newPage();
        double y = m.page.top();
        if (withTitle) {
            p.setFont(bold);
            p.drawText(QRectF(m.page.left(), y, m.page.width(), m.line * 1.5),
                       Qt::AlignLeft | Qt::AlignVCenter, title);
            y += m.titleHeight;
        }
        p.setFont(bold);
        p.fillRect(QRectF(m.page.left(), y, m.page.width(), m.line), QColor(232, 232, 232));
        for (size_t c = 0; c < cols.size(); ++c)
            cellText(cols[c].translated(0, y), t.columns[c].caption, false);
        y += m.line;
        for (int i = page * per; i < std::min(rows, (page + 1) * per); ++i) {
            const QRectF band(m.page.left(), y, m.page.width(), m.line);
            if (i == int(t.lines.size())) { // the footer
                p.setFont(bold);
                p.setPen(QColor(160, 160, 160));
                p.drawLine(band.topLeft(), band.topRight());
                // The pen keeps its colour until set again, so the footer texts would otherwise be
                // as grey as the rule.
                p.setPen(Qt::black);
                for (size_t c = 0; c < cols.size(); ++c)
                    cellText(cols[c].translated(0, y), t.footerTexts[qsizetype(c)],
                             t.columns[c].rightAligned);
            } else if (const auto &line = t.lines[size_t(i)]; line.group) {
                p.setFont(bold);
                p.fillRect(band, QColor(236, 240, 245));
                p.drawText(band.adjusted(pad + line.level * m.line, 0, 0, 0),
                           Qt::AlignLeft | Qt::AlignVCenter, line.groupText);
            } else {
                p.setFont(printFont());
                for (size_t c = 0; c < cols.size(); ++c)
                    cellText(cols[c].translated(0, y), line.texts[qsizetype(c)], t.columns[c].rightAligned);
            }
            y += m.line;
        }
        p.setFont(printFont());
        p.drawText(QRectF(m.page.left(), m.page.bottom() - m.line, m.page.width(), m.line),
                   Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages));
    }
    p.end();
}

} // namespace qz::widgets
