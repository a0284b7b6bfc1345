#pragma once
// Writes a grid's export table to an Excel workbook (.xlsx): a bold header row, group rows in bold indented
// by level, data cells typed (numbers and money as numbers with the column's format, dates as dates), and
// the footer in bold.
#include <QString>

namespace qz::widgets {

struct GridExportTable;

class XlsxExporter {
public:
    // Returns the file written (the path with ".xlsx"); a failure throws WidgetError.
    static QString write(const GridExportTable &table, const QString &path,
                         const QString &sheetName = QStringLiteral("Planilha1"));
    // A display pattern in the spreadsheet's number-format letters ("nn" minutes become "mm").
    static QString excelFormat(const QString &displayPattern);
};

} // namespace qz::widgets
