// The outputs that need widgets: the preview draws every page; a printer the system does not know is refused.
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

#include "FilaImpressaoTeste.h"
#include "ReportFixture.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/print/PrinterOutput.h"
#include "platform/report/print/ReportPreview.h"

using namespace qz::report;

// Four rows need two pages with this template, since three fit on the first one.
TEST(ReportPreview, ShowsEveryPreparedPageAtItsPaperSize) {
    ReportFixture fx;
    fx.itens({{"Um", 10000, ""}, {"Dois", 20000, ""}, {"Três", 30000, ""}, {"Quatro", 40000, ""}});
    Report r;
    r.load(ReportFixture::arquivo(QStringLiteral("tres_linhas.xml")));
    fx.attachAll(r);
    ReportPreview preview;
    preview.show(r.prepare());
    EXPECT_EQ(preview.pageCount(), 2);
    for (const char *nome : {"Pagina1", "Pagina2"}) {
        // The pages are found by the object names of their labels, so renaming those labels in the
        // preview breaks this lookup.
        auto *pagina = preview.findChild<QLabel *>(QString::fromLatin1(nome));
        ASSERT_NE(pagina, nullptr) << nome;
        const QImage img = pagina->pixmap().toImage();
        // The paper is 100 by 80 mm and 25.4 mm make an inch: at 96 dpi that is about 378 by 302
        // pixels. The tolerance of 1 allows for rounding. The height uses the horizontal dpi as
        // well, because one scale serves both directions.
        EXPECT_NEAR(img.width(), 100 / 25.4 * preview.logicalDpiX(), 1);
        EXPECT_NEAR(img.height(), 80 / 25.4 * preview.logicalDpiX(), 1);
        bool tinta = false;
        // Looks for one dark pixel and stops both loops at the first. A blank page would have the
        // right size too, so the size checks alone would not show that its content was drawn.
        for (int y = 0; y < img.height() && !tinta; ++y)
            for (int x = 0; x < img.width() && !tinta; ++x)
                tinta = img.pixelColor(x, y).lightness() < 128;
        EXPECT_TRUE(tinta) << nome << " shows its texts";
    }
}

TEST(PrinterOutput, AnUnknownPrinterIsRefusedByName) {
    ReportFixture fx;
    fx.itens({{"Um", 10000, ""}});
    Report r;
    r.load(ReportFixture::arquivo(QStringLiteral("tres_linhas.xml")));
    fx.attachAll(r);
    // Without the ADD_FAILURE a print that throws nothing would pass unnoticed.
    try {
        PrinterOutput::print(r.prepare(), QStringLiteral("Balcao-inexistente"));
        ADD_FAILURE() << "printed";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impressora \"Balcao-inexistente\" não encontrada"));
    }
}

TEST(PrinterOutput, PrintsTheGraphicJobOnTheNamedQueue) {
    qz::test::FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    ReportFixture fx;
    fx.itens({{"Caneta azul", 12345, ""}});
    Report r;
    r.load(ReportFixture::arquivo(QStringLiteral("tres_linhas.xml")));
    fx.attachAll(r);
    PrinterOutput::print(r.prepare(), fila.nome());
    // The job reaches the queue through the print system and not within print() itself, so the
    // test waits for it before taking the first one.
    ASSERT_TRUE(fila.esperaTrabalhos(1));
    const QByteArray pdf = fila.trabalhos().at(0);
    ASSERT_TRUE(pdf.startsWith("%PDF")) << pdf.left(40).toStdString();
    // The poppler tools take a path, so the job's bytes go to a file in the fixture's temporary
    // folder.
    const QString arq = fx.pasta.filePath(QStringLiteral("job.pdf"));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    // Closing flushes the buffered bytes; pdftotext runs as another process and would otherwise
    // find a short file.
    f.close();
    EXPECT_TRUE(ReportFixture::pdfTexto(arq).contains(QStringLiteral("Caneta azul")));
}
