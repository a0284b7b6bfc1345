/*
 * Sends work to a named printer in two ways: print paints prepared pages through ReportPainter,
 * each with its own paper size, while printText sets plain lines one below the other and breaks
 * pages itself. Both look the printer up before opening a job, and throw when the painter cannot
 * begin or end.
 */
#include "platform/report/print/PrinterOutput.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/report/ReportError.h"
#include "platform/report/ReportPainter.h"

namespace qz::report {

namespace {

// Width and height already carry the page's shape, so the orientation stays Portrait; Landscape
// would swap them.
QPageLayout layout(const PreparedPage &page) {
    return QPageLayout(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

} // namespace

void PrinterOutput::print(const PreparedReport &report, const QString &printerName) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (printerName.trimmed().isEmpty() || info.isNull())
        throw ReportError(QStringLiteral("Impressora \"%1\" não encontrada").arg(printerName));
    QPrinter printer(info, QPrinter::HighResolution);
    // Puts the origin at the corner of the paper rather than of the printable area, as item
    // positions include the page margins.
    printer.setFullPage(true);
    // The layouts colour change green and debt red; the queue's own default may be greyscale.
    printer.setColorMode(QPrinter::Color);
    printer.setCopyCount(report.copies);
    printer.setDocName(report.name);
    if (!report.pages.empty()) printer.setPageLayout(layout(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Não foi possível imprimir em \"%1\"").arg(printerName));
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            // A layout set while printing takes effect with the next newPage, so it comes first;
            // the first page got its layout before begin.
            printer.setPageLayout(layout(report.pages[i]));
            printer.newPage();
        }
        ReportPainter::paint(painter, report.pages[i], printer.resolution());
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Não foi possível imprimir em \"%1\"").arg(printerName));
}

void PrinterOutput::printText(const QString &text, const QString &printerName, int pointSize,
                              const QString &docName) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (printerName.trimmed().isEmpty() || info.isNull())
        throw ReportError(QStringLiteral("Impressora \"%1\" não encontrada").arg(printerName));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(docName);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Não foi possível imprimir em \"%1\"").arg(printerName));
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    painter.setFont(font);
    // Measured for the printer, so that heights are in its dots and match the area below.
    const QFontMetrics fm(painter.font(), &printer);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const int altura = area.height();
    int y = 0;
    QString corpo = text;
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList linhas = corpo.split(u'\n');
    for (int i = 0; i < linhas.size(); ++i) {
        QString linha = linhas[i];
        // A text that ends with a line break has no line after it.
        if (i == linhas.size() - 1 && linha.isEmpty()) break;
        // Only a form feed at the start of a line breaks the page; others are merely removed.
        const bool novaPagina = linha.startsWith(QChar(12));
        linha.remove(QChar(12));
        // The test on y avoids blank pages, such as for a form feed opening the text. With a
        // height of 1000 and lines of 300, the fourth line starts a new page.
        if ((novaPagina && y > 0) || (y + fm.height() > altura && y > 0)) {
            printer.newPage();
            y = 0;
        }
        painter.drawText(0, y + fm.ascent(), linha);
        y += fm.height();
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Não foi possível imprimir em \"%1\"").arg(printerName));
}

} // namespace qz::report
