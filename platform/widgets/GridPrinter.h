#pragma once
// Prints a grid's export table: a title, the column captions on every page, group rows in bold on a band,
// data rows, the footer after the last row and "Página n de m" at the bottom. Columns keep their screen
// proportions across the page width.
#include <QString>

class QPainter;
class QPrinter;

namespace qz::widgets {

struct GridExportTable;

class GridPrinter {
public:
    static void print(const GridExportTable &table, QPrinter &printer, const QString &title = {});
    // Rows that fit on one page of a printer (the layout print() uses).
    static int rowsPerPage(QPrinter &printer, bool withTitle);
    static int pageCount(const GridExportTable &table, QPrinter &printer, bool withTitle);
};

} // namespace qz::widgets
