#pragma once
// Writes a grid's export table as plain text (UTF-8, one line per row): the captions, then group rows
// indented two blanks per level and data rows with the columns separated by a tab, then the footer.
#include <QString>

namespace qz::widgets {

struct GridExportTable;

class TextExporter {
public:
    static QString toText(const GridExportTable &table);
    // Returns the file written (the path with ".txt"); a failure throws WidgetError.
    static QString write(const GridExportTable &table, const QString &path);
};

} // namespace qz::widgets
