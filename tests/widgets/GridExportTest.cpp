// Exports and printing of a grid: every row with groups expanded, typed cells in the workbook, escaped
// HTML, tab-separated text, the exporters' own extensions, a printed PDF.
#include "SalesFixture.h"
#include "XlsxReader.h"

#include <QFile>
#include <QPrinter>

#include "platform/widgets/GridExportTable.h"
#include "platform/widgets/GridPrinter.h"
#include "platform/widgets/XlsxExporter.h"

using namespace qz::widgets;
using qz::test::SalesFixture;

// Writes the fixture's sales to a workbook, HTML, plain text and PDF in the test's own directory,
// then reads the files back and compares their contents. The exporters return the path they really
// wrote, which can differ from the one asked for, so the tests open the returned path. Some tests
// look at GridExportTable directly: it is the flat list of group and data lines plus footer texts
// taken from a grid, and the page count is computed from it. Sales added by a test must go in
// before makeGrid, which takes its snapshot then.
class GridExportTest : public SalesFixture {
protected:
    static QString readText(const QString &path) {
        QFile f(path);
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so can't be
        // used in a function that returns one.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(GridExportTest, WorkbookHoldsHeaderGroupRowsTypedCellsAndFooter) {
    auto grid = makeGrid();
    grid->setColumnVisible("Obs", false);
    grid->groupBy("Vendedor");
    grid->sortBy("Valor");
    grid->collapseAll(); // exports expand every group all the same
    const QString written = grid->exportToXlsx(dir.filePath("lista.xls"));
    EXPECT_EQ(written, dir.filePath("lista.xlsx"));
    // Row 1 is the header, 2 the Ana group, 3 to 5 her sales by value, 6 the Caio group, 7 and 8
    // his sales, and 9 the footer. With Obs hidden the columns are A to E.
    const auto cells = qz::test::readXlsxCells(written);
    ASSERT_FALSE(cells.isEmpty());
    EXPECT_EQ(cells.value("A1"), "Cliente");
    EXPECT_EQ(cells.value("C1"), "Valor");
    EXPECT_FALSE(cells.contains("F1")); // the hidden column is not exported
    EXPECT_EQ(cells.value("A2"), "Vendedor: Ana");
    EXPECT_EQ(cells.value("A3"), "Carla");
    EXPECT_EQ(cells.value("C3"), "0.25"); // a number, not the text "0,25"
    EXPECT_EQ(cells.value("A6"), "Vendedor: Caio");
    EXPECT_EQ(cells.value("A8"), "Davi");
    EXPECT_EQ(cells.value("C8"), "1234.56");
    EXPECT_EQ(cells.value("D8"), "5");
    // The whole part counts days and the fraction is the time: 10:30 is 10.5 / 24 = 0.4375.
    // Comparing the start allows for further digits.
    EXPECT_TRUE(cells.value("E8").startsWith("45417.4375")); // 2024-05-05 10:30 as a serial date
    EXPECT_EQ(cells.value("C9"), "1545.3");                  // footer sum
}

TEST_F(GridExportTest, HtmlExportEscapesTextsAndEndsInHtml) {
    // The client name holds markup characters, and the extra 1,00 raises the footer sum from
    // 1.545,30 to 1.546,30.
    addSale("<b>Ana & Cia</b>", "Ana", "1.00", 1, 9);
    auto grid = makeGrid();
    grid->groupBy("Vendedor");
    const QString written = grid->exportToHtml(dir.filePath("lista.htm"), "Vendas");
    EXPECT_EQ(written, dir.filePath("lista.html"));
    EXPECT_FALSE(QFile::exists(dir.filePath("lista.htm")));
    const QString html = readText(written);
    EXPECT_TRUE(html.contains("<title>Vendas</title>"));
    EXPECT_TRUE(html.contains("<th>Cliente</th><th>Vendedor</th><th>Valor</th>"));
    EXPECT_TRUE(html.contains("&lt;b&gt;Ana &amp; Cia&lt;/b&gt;"));
    EXPECT_FALSE(html.contains("<b>Ana"));
    // The group line is a single cell across all six visible columns.
    EXPECT_TRUE(html.contains(
        "<tr class=\"grupo\"><td colspan=\"6\" style=\"padding-left:4px\">Vendedor: Caio</td></tr>"));
    EXPECT_TRUE(html.contains("<td class=\"n\">1.234,56</td>"));
    EXPECT_TRUE(html.contains("<tfoot>\n<tr><td></td><td></td><td class=\"n\">1.546,30</td>"));
}

TEST_F(GridExportTest, TextExportWritesTabSeparatedLinesWithIndentedGroups) {
    auto grid = makeGrid();
    grid->setColumnVisible("Data", false);
    grid->setColumnVisible("Obs", false);
    grid->groupBy("Vendedor");
    const QString written = grid->exportToText(dir.filePath("lista"));
    EXPECT_EQ(written, dir.filePath("lista.txt"));
    // Rows keep table order inside their group. The footer line has a field for each visible
    // column, so the two empty ones before the sum and the one after it still get their tabs.
    EXPECT_EQ(readText(written), "Cliente\tVendedor\tValor\tQtd\n"
                                 "Vendedor: Ana\n"
                                 "Bruno\tAna\t10,50\t1\n"
                                 "Carla\tAna\t0,25\t2\n"
                                 "Elisa\tAna\t99,99\t4\n"
                                 "Vendedor: Caio\n"
                                 "álvaro\tCaio\t200,00\t3\n"
                                 "Davi\tCaio\t1.234,56\t5\n"
                                 "\t\t1.545,30\t\n");
}

TEST_F(GridExportTest, ExportsTakeOnlyTheFilteredRows) {
    auto grid = makeGrid();
    ColumnFilter caio;
    caio.kind = ColumnFilter::Kind::Values;
    caio.values = {"Caio"};
    grid->setColumnFilter("Vendedor", caio);
    const auto table = GridExportTable::from(*grid);
    // Two lines and no more: without grouping the table holds data lines alone, and the header and
    // footer are kept apart from them.
    ASSERT_EQ(table.lines.size(), 2u);
    EXPECT_EQ(table.lines[1].texts.first(), "Davi");
    EXPECT_EQ(table.footerTexts.at(2), "1.434,56");
}

TEST_F(GridExportTest, ExtensionsAreReplacedOnlyInTheFileName) {
    EXPECT_EQ(GridExportTable::withExtension("/tmp/a.b/lista", "html"), "/tmp/a.b/lista.html");
    EXPECT_EQ(GridExportTable::withExtension("/tmp/a.b/lista.htm", "html"), "/tmp/a.b/lista.html");
    // A leading dot is part of the name and starts no extension, so the new one is added. In the
    // cases above, the dot in the directory a.b is left alone.
    EXPECT_EQ(GridExportTable::withExtension("/tmp/x/.oculto", "txt"), "/tmp/x/.oculto.txt");
    // Minutes are nn in the grid's format but mm in Excel, which tells them from months by the
    // hours beside them.
    EXPECT_EQ(XlsxExporter::excelFormat("dd/mm/yyyy hh:nn"), "dd/mm/yyyy hh:mm");
}

TEST_F(GridExportTest, PrintsEveryRowOverAsManyPagesAsNeeded) {
    for (int i = 0; i < 150; ++i)
        addSale(QString("Cliente %1").arg(i), i % 2 ? "Ana" : "Caio", "1.00", 1, 1 + i % 28);
    auto grid = makeGrid();
    grid->groupBy("Vendedor");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("lista.pdf"));
    const auto table = GridExportTable::from(*grid);
    // Counted with the same printer that prints below, since the page size and resolution decide
    // how many rows fit.
    const int pages = qz::widgets::GridPrinter::pageCount(table, printer, true);
    EXPECT_GE(pages, 2);
    grid->print(printer, "Vendas");
    QFile pdf(dir.filePath("lista.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Each page object says "/Type /Page" followed by a separator. Asking for that separator
    // leaves out the "/Type /Pages" node of the page tree, which would make the count too high.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
              pages)
        << "pages counted in the PDF";
}
