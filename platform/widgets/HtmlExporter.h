#pragma once
// Writes a grid's export table as an HTML page (UTF-8): one table with a header row, group rows spanning
// the columns, data rows and the footer. Every text is escaped.
#include <QString>

namespace qz::widgets {

struct GridExportTable;

class HtmlExporter {
public:
    static QString toHtml(const GridExportTable &table, const QString &title = {});
    // Returns the file written (the path with ".html"); a failure throws WidgetError.
    static QString write(const GridExportTable &table, const QString &path, const QString &title = {});
};

} // namespace qz::widgets
