#pragma once
// Writes prepared pages to a PDF file with the fonts embedded, through the same painter as the printer.
#include <QString>

#include "platform/report/PreparedReport.h"

namespace qz::report {

class PdfExport {
public:
    // Throws ReportError when the file cannot be written.
    static void write(const PreparedReport &report, const QString &path);
    // The same, with the title a PDF viewer shows for the document (the report's name otherwise).
    static void write(const PreparedReport &report, const QString &path, const QString &title);
};

} // namespace qz::report
