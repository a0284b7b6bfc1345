/*
 * Draws each prepared page through ReportPainter onto a PDF writer, giving every page its own
 * paper size. The file is first opened on its own to test that it can be written, and the
 * painter's start and end are checked afterwards.
 */
#include "platform/report/PdfExport.h"

#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>

#include "platform/report/ReportError.h"
#include "platform/report/ReportPainter.h"

namespace qz::report {

namespace {

constexpr int Dpi = 600;

QPageLayout layout(const PreparedPage &page) {
    // No margins, since item positions count from the paper's corner.
    return QPageLayout(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void PdfExport::write(const PreparedReport &report, const QString &path) {
    write(report, path, report.name);
}

void PdfExport::write(const PreparedReport &report, const QString &path, const QString &title) {
    {
        // Gives the system's reason for a failure. Opening empties an existing file, and the block
        // closes it before the writer opens the path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw ReportError(
                QStringLiteral("Não foi possível gravar o PDF %1: %2").arg(path, probe.errorString()));
    }
    QPdfWriter writer(path);
    writer.setResolution(Dpi);
    writer.setTitle(title.isEmpty() ? report.name : title);
    writer.setCreator(QStringLiteral("qeladmin"));
    if (!report.pages.empty()) writer.setPageLayout(layout(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Não foi possível gravar o PDF %1").arg(path));
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            // A new layout applies from the next page on, so it is set before newPage; the first
            // page's is set before the painter begins.
            writer.setPageLayout(layout(report.pages[i]));
            writer.newPage();
        }
        ReportPainter::paint(painter, report.pages[i], Dpi);
    }
    if (!painter.end()) throw ReportError(QStringLiteral("Não foi possível gravar o PDF %1").arg(path));
}

} // namespace qz::report
