#include "platform/report/print/PrinterOutput.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/report/ReportError.h"
#include "platform/report/ReportPainter.h"

namespace qz::report {

namespace {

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
            printer.setPageLayout(layout(report.pages[i]));
            printer.newPage();
        }
        ReportPainter::paint(painter, report.pages[i], printer.resolution());
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Não foi possível imprimir em \"%1\"").arg(printerName));
}

} // namespace qz::report
