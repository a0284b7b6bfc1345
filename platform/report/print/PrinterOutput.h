#pragma once
// Prints prepared pages on a printer named by the system (CUPS), without a dialog, with the template's number
// of copies, through the same painter as the PDF.
#include <QString>

#include "platform/report/PreparedReport.h"

namespace qz::report {

class PrinterOutput {
public:
    // Throws ReportError naming the printer when it is unknown or the job cannot start.
    static void print(const PreparedReport &report, const QString &printerName);
    // The lines of a text as one graphic job named docName, in Arial of the size in points, new pages as the
    // paper fills; form feeds start a new page. Throws ReportError naming the printer.
    static void printText(const QString &text, const QString &printerName, int pointSize,
                          const QString &docName);
};

} // namespace qz::report
