#pragma once
// The prepared pages as plain text for a text printer: each text on the page's character grid, lines ended
// by CR LF, pages parted by a form feed, in Windows-1252.
#include <QByteArray>
#include <QString>

#include "platform/report/PreparedReport.h"

namespace qz::report {

class TextExport {
public:
    static QString text(const PreparedReport &report);
    static QByteArray bytes(const PreparedReport &report);
    // Throws ReportError when the file cannot be written.
    static void write(const PreparedReport &report, const QString &path);
};

} // namespace qz::report
