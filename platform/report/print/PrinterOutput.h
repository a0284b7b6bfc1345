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
};

} // namespace qz::report
