// A fixture template laid out and written to PDF, read back with the poppler tools as a user's viewer would.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/report/BarcodeImage.h"
#include "platform/report/MoneyFormatRule.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

using namespace qz::report;

namespace {

// The non-blank lines of a page, inner runs of blanks shortened to one.
QStringList linhas(const QString &pagina) {
    QStringList out;
    for (QString l : pagina.split(u'\n')) {
        // simplified() also trims both ends, so a line of blanks becomes empty and is dropped. The
        // gap that pdftotext puts between two columns shrinks too: "Arroz 5kg      12,50" gives
        // "Arroz 5kg 12,50", and a test does not depend on column widths.
        l = l.simplified();
        if (!l.isEmpty()) out << l;
    }
    return out;
}

} // namespace

TEST(ReportPdf, MasterOverThreeRowsPrintsHeaderRowsSummaryAndFooterInOrder) {
    ReportFixture fx;
    // With two decimals 125000 prints as 12,50 and 89900 as 8,99. The last amount, 123.4567,
    // prints as 123,46, so the rule must round and not cut.
    fx.itens({{"Arroz 5kg", 125000, "1"}, {"Feijão preto", 89900, "2"}, {"Café torrado", 1234567, "3"}});
    Report r;
    r.load(ReportFixture::arquivo(QStringLiteral("tres_linhas.xml")));
    fx.attachAll(r);
    // Set before prepare(), because the PDF is written from the prepared pages and a hook set
    // later would come too late for them.
    r.setBeforePrint(MoneyFormatRule::hook(2, u','));
    r.prepare();
    const QString pdf = fx.pasta.filePath(QStringLiteral("tres.pdf"));
    PdfExport::write(r.prepared(), pdf);

    // pdftotext ends each page with a form feed, so splitting leaves an empty part after the last
    // page; SkipEmptyParts drops it and the count is the number of pages.
    const QStringList paginas = ReportFixture::pdfTexto(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_EQ(linhas(paginas[0]),
              QStringList({QStringLiteral("Mercadinho São João"), QStringLiteral("Arroz 5kg 12,50"),
                           QStringLiteral("Feijão preto 8,99"), QStringLiteral("Café torrado 123,46"),
                           QStringLiteral("Fim da lista"), QStringLiteral("Página 1 de 1")}));
}

// Five rows split into three and two. The header and footer come on both pages, the closing line
// only after the last row. "Página 1 de 2" on the first page means the total must be known before
// that footer gets its text, so it cannot be filled in while the pages are still being laid out.
TEST(ReportPdf, RowsThatDoNotFitGoToTheNextPageWithHeaderAndFooterOnEach) {
    ReportFixture fx;
    fx.itens({{"Um", 10000, ""},
              {"Dois", 20000, ""},
              {"Três", 30000, ""},
              {"Quatro", 40000, ""},
              {"Cinco", 50001, ""}});
    Report r;
    r.load(ReportFixture::arquivo(QStringLiteral("tres_linhas.xml")));
    fx.attachAll(r);
    r.prepare();
    const QString pdf = fx.pasta.filePath(QStringLiteral("cinco.pdf"));
    PdfExport::write(r.prepared(), pdf);

    const QStringList paginas = ReportFixture::pdfTexto(pdf).split(u'\f', Qt::SkipEmptyParts);
    // Stops here on a wrong count, since the checks below index both pages.
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_EQ(linhas(paginas[0]), QStringList({QStringLiteral("Mercadinho São João"), QStringLiteral("Um 1"),
                                               QStringLiteral("Dois 2"), QStringLiteral("Três 3"),
                                               QStringLiteral("Página 1 de 2")}));
    // Without the money rule the value shows as it stands.
    EXPECT_EQ(linhas(paginas[1]),
              QStringList({QStringLiteral("Mercadinho São João"), QStringLiteral("Quatro 4"),
                           QStringLiteral("Cinco 5,0001"), QStringLiteral("Fim da lista"),
                           QStringLiteral("Página 2 de 2")}));
}

// Three columns of 28 mm with two gaps of 2 mm take 88 of the 90 mm. Five labels fill one line and
// start a second with two, and two lines of 10 mm give the 20 mm expected below. The PaperHeight
// of 0 lets the length follow the content.
TEST(ReportPdf, LabelColumnsFillEachLineLeftToRight) {
    ReportFixture fx;
    fx.itens({{"A1", 0, ""}, {"B2", 0, ""}, {"C3", 0, ""}, {"D4", 0, ""}, {"E5", 0, ""}});
    Report r;
    r.load(R"(<Report Name="etiquetas"><Page PaperWidth="90" PaperHeight="0">
        <Band Kind="MasterData" Name="Etq" DataSet="dbITran" Height="10" Columns="3" ColumnWidth="28" ColumnGap="2">
          <Memo Name="D" Left="1" Top="1" Width="26" Height="6" Text="[dbITran.&#34;Descr&#34;]"/>
        </Band></Page></Report>)");
    fx.attachAll(r);
    const PreparedReport &p = r.prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_DOUBLE_EQ(p.pages[0].height, 20) << "a roll is as long as its two lines of labels";
    const QString pdf = fx.pasta.filePath(QStringLiteral("etq.pdf"));
    PdfExport::write(p, pdf);
    // The text is not split into pages here. The closing form feed counts as white space, so
    // linhas() drops it.
    EXPECT_EQ(linhas(ReportFixture::pdfTexto(pdf)),
              QStringList({QStringLiteral("A1 B2 C3"), QStringLiteral("D4 E5")}));
}

// Takes each value the whole way round: from the table field into the barcode, through the PDF, to
// a raster image and back through the decoder. An error in any of these steps changes the text
// that comes out or leaves none.
TEST(ReportPdf, BarcodesDrawnInThePdfDecodeToTheirText) {
    struct Caso {
        const char *tipo;
        BarcodeKind kind;
        const char *texto;
    };
    // Each text suits its symbology. The EAN-13 ends in its right check digit: the digits in odd
    // places sum to 36, those in even places to 33, and 36 + 3 x 33 = 135 needs 5 to reach 140.
    // Interleaved 2 of 5 encodes digits in pairs, so 14 of them fit. Code 39 has no lower case in
    // its basic set, while Code 128 does.
    const Caso casos[] = {{"EAN13", BarcodeKind::Ean13, "7891234567895"},
                          {"Code39", BarcodeKind::Code39, "QEL-2024"},
                          {"ITF", BarcodeKind::Interleaved2of5, "12345678901234"},
                          {"Code128", BarcodeKind::Code128, "Pedido 57/a"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        // A new fixture brings its own temporary folder, so a PDF or image left by the previous
        // case cannot be read by mistake.
        ReportFixture fx;
        fx.itens({{"x", 0, c.texto}});
        Report r;
        r.load(QStringLiteral(R"(<Report Name="codigos"><Page PaperWidth="80" PaperHeight="40">
            <Band Kind="MasterData" Name="B" DataSet="dbITran" Height="30">
              <Barcode Name="Cod" BarType="%1" Left="5" Top="5" Width="70" Height="20" Text="[dbITran.&#34;Codigo&#34;]"/>
            </Band></Page></Report>)")
                   .arg(QString::fromLatin1(c.tipo))
                   .toUtf8());
        fx.attachAll(r);
        r.prepare();
        const QString pdf = fx.pasta.filePath(QStringLiteral("cod.pdf"));
        PdfExport::write(r.prepared(), pdf);
        // At 300 dpi the 70 mm box is about 827 pixels wide, which leaves several pixels for each
        // narrow bar.
        EXPECT_EQ(BarcodeImage::read(ReportFixture::pdfImagem(pdf, 300), c.kind), QString::fromUtf8(c.texto));
    }
}

TEST(ReportPdf, BarcodesWithShowTextPrintWhatTheyEncodeUnderTheBarsAndStillDecode) {
    struct Caso {
        const char *tipo;
        BarcodeKind kind;
        const char *dado, *mostrado; // mostrado empty: no text asked for
        const char *showText;
    };
    // The first EAN-13 has only 12 digits, so the check digit 5 must be added both in the bars and
    // in the text below them. "True", "1" and "true" must all switch the text on, and "False" must
    // leave it off.
    const Caso casos[] = {{"EAN13", BarcodeKind::Ean13, "789123456789", "7891234567895", "True"},
                          {"EAN13", BarcodeKind::Ean13, "7891234567895", "7891234567895", "1"},
                          {"Code128", BarcodeKind::Code128, "Pedido 57/a", "Pedido 57/a", "true"},
                          {"Code39", BarcodeKind::Code39, "QEL-2024", "", "False"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.dado);
        ReportFixture fx;
        fx.itens({{"x", 0, c.dado}});
        Report r;
        r.load(QStringLiteral(R"(<Report Name="codigos"><Page PaperWidth="80" PaperHeight="40">
            <Band Kind="MasterData" Name="B" DataSet="dbITran" Height="30">
              <Barcode Name="Cod" BarType="%1" ShowText="%2" Left="5" Top="5" Width="70" Height="24"
                       FontSize="10" Text="[dbITran.&#34;Codigo&#34;]"/>
            </Band></Page></Report>)")
                   .arg(QString::fromLatin1(c.tipo), QString::fromLatin1(c.showText))
                   .toUtf8());
        fx.attachAll(r);
        const PreparedReport &p = r.prepare();
        const QString pdf = fx.pasta.filePath(QStringLiteral("cod.pdf"));
        PdfExport::write(p, pdf);
        const QString mostrado = QString::fromUtf8(c.mostrado);
        // Without ShowText the PDF must hold no text at all, hence the empty list; the bars are
        // drawn and do not show up in pdftotext.
        EXPECT_EQ(linhas(ReportFixture::pdfTexto(pdf)),
                  mostrado.isEmpty() ? QStringList() : QStringList{mostrado});
        // Both EAN-13 cases decode to the full 13 digits, whether the check digit was given or
        // added.
        EXPECT_EQ(BarcodeImage::read(ReportFixture::pdfImagem(pdf, 300), c.kind),
                  QString::fromUtf8(c.kind == BarcodeKind::Ean13 ? "7891234567895" : c.dado));
        // The text takes the foot of the object's box, under the bars.
        ASSERT_EQ(p.pages.size(), 1u);
        // Both rectangles start null, and the loop puts the image's box in one and the box of the
        // other item in the other. A texto still null afterwards means that no text item was made.
        QRectF barras, texto;
        for (const PreparedItem &i : p.pages[0].items)
            (i.kind == PreparedItem::Kind::Image ? barras : texto) = i.rect;
        // The object starts at 5 mm and is 24 mm high, so its box ends at 29. With no text the
        // bars run down to that edge.
        if (mostrado.isEmpty()) {
            EXPECT_TRUE(texto.isNull());
            EXPECT_DOUBLE_EQ(barras.bottom(), 29);
        } else {
            // The small margin absorbs floating-point rounding where the text starts right at the
            // end of the bars.
            EXPECT_GE(texto.top(), barras.bottom() - 1e-9);
            EXPECT_DOUBLE_EQ(texto.bottom(), 29);
            // The text may take at most half of the 24 mm, so the bars stay tall enough to scan.
            EXPECT_GE(barras.height(), 12);
        }
    }
}

// The colour numbers hold red in the lowest byte, then green, then blue. So 255 is pure red, and
// 32768, which is 128 x 256, is a green of 128. Read in the usual RGB order 255 would come out
// blue, which is why the table has a colour that is not symmetric.
TEST(ReportPdf, FieldBindingsColourAndBoldEachRow) {
    ReportFixture fx;
    qz::db::MemTable pag(QStringLiteral("dbTotPag"));
    pag.addField(QStringLiteral("Descr"), qz::db::FieldType::WideString, 40);
    pag.addField(QStringLiteral("DescrCor"), qz::db::FieldType::Int32);
    pag.addField(QStringLiteral("DescrBold"), qz::db::FieldType::Bool);
    pag.open();
    // Spelling out std::tuple in the first element fixes the type of the list; the other braces
    // have no type of their own and are converted to it.
    for (auto [descr, cor, bold] :
         {std::tuple{"Total", 0, true}, {"Troco", 32768, false}, {"Falta", 255, true}}) {
        pag.append();
        pag.field(QStringLiteral("Descr")).setString(QString::fromUtf8(descr));
        pag.field(QStringLiteral("DescrCor")).setInt(cor);
        pag.field(QStringLiteral("DescrBold")).setBool(bold);
        pag.post();
    }
    Report r;
    r.load(R"(<Report Name="pagamentos"><Page PaperWidth="74" PaperHeight="0">
        <Band Kind="MasterData" Name="P" DataSet="dbTotPag" Height="5">
          <Memo Name="D" Left="0" Top="0" Width="40" Height="5" Text="[dbTotPag.&#34;Descr&#34;]"
                ColorField="dbTotPag.&#34;DescrCor&#34;" BoldField="dbTotPag.&#34;DescrBold&#34;"/>
        </Band></Page></Report>)");
    // The fixture's attachAll() knows nothing of this table, so it is attached by hand under the
    // name the template uses.
    r.attach(QStringLiteral("dbTotPag"), pag);
    const PreparedReport &p = r.prepare();
    // One item per row, in row order, is what lets the checks below go by index.
    ASSERT_EQ(p.pages.at(0).items.size(), 3u);
    const auto &it = p.pages[0].items;
    EXPECT_EQ(it[0].color, QColor(0, 0, 0));
    EXPECT_TRUE(it[0].bold);
    EXPECT_EQ(it[1].color, QColor(0, 128, 0));
    EXPECT_FALSE(it[1].bold);
    EXPECT_EQ(it[2].color, QColor(255, 0, 0));
    EXPECT_TRUE(it[2].bold);
}

// A text page as a user sees it in the PDF: each line's descenders whole below its baseline, on the last line
// too, and nothing of a line in the next one.
TEST(ReportPdf, TextLinesKeepTheirDescendersInsideTheirLineUpToTheLastOne) {
    // Only the temporary folder of the fixture is used: a Title band prints once without any data
    // set, so nothing is attached.
    ReportFixture fx;
    Report r;
    // The band is 12.7 mm high, three lines of 4.2333 mm. L1 stands on the first line and L3, at
    // 8.4666 mm, on the third. The line between stays empty so that ink spilling into it can be
    // seen, and L3 ends at the foot of the page, where a cut is most likely.
    r.load(
        R"(<Report Name="texto"><Page Kind="TfrxDMPPage" PaperWidth="102" PaperHeight="0" CharWidth="2.54" LineHeight="4.2333">
        <Band Kind="Title" Name="T" Height="12.7">
          <DotMatrixMemo Name="L1" Left="0" Top="0" Width="101.6" Height="4.2333" Text="xgçpqy Ação"/>
          <DotMatrixMemo Name="L3" Left="0" Top="8.4666" Width="101.6" Height="4.2333" Text="xgçpqy Ação"/>
        </Band></Page></Report>)");
    r.prepare();
    const QString pdf = fx.pasta.filePath(QStringLiteral("texto.pdf"));
    PdfExport::write(r.prepared(), pdf);
    // 300 dpi: a column is 30 pixels wide, a line 50 high.
    const QImage img = ReportFixture::pdfImagem(pdf, 300).convertToFormat(QImage::Format_Grayscale8);
    // 12.7 mm at 300 dpi are 150 pixels; one may be lost to rounding.
    ASSERT_GE(img.height(), 149);
    // Gives the pixel row of the first ink in one character column between de and ate, or of the
    // last ink when ultima is true, and -1 when there is none. It scans from the chosen end, so
    // the first hit is the answer. Rows past the foot of the image are skipped, as the last line
    // may be a pixel short.
    const auto tinta = [&](int coluna, int de, int ate, bool ultima) {
        for (int i = 0; i < ate - de; ++i) {
            const int y = ultima ? ate - 1 - i : de + i;
            for (int x = coluna * 30; x < coluna * 30 + 30; ++x)
                if (y < img.height() && qGray(img.pixel(x, y)) < 128) return y;
        }
        return -1;
    };
    for (int linha : {0, 2}) {
        SCOPED_TRACE(linha);
        const int de = linha * 50, ate = std::min(de + 50, img.height());
        // Column 0 holds the x, which has neither ascender nor descender: its top and bottom rows
        // give the x-height and the baseline. Column 1 holds the g, whose lowest ink is the end of
        // its descender.
        const int topoX = tinta(0, de, ate, false), baseX = tinta(0, de, ate, true);
        const int fimG = tinta(1, de, ate, true);
        // These two checks keep the division below from using a missing row or a height of zero.
        ASSERT_GE(topoX, 0);
        ASSERT_GT(baseX, topoX);
        // The descender of g reaches about 0.4 x-heights below the baseline in this font.
        EXPECT_GT(double(fimG - baseX) / (baseX - topoX), 0.3) << "descender cut at the line's edge";
    }
    // The text has 11 characters, and each column is checked over rows 50 to 99, the empty line. A
    // descender from above or an accent from below would leave ink there.
    for (int coluna = 0; coluna < 11; ++coluna)
        EXPECT_EQ(tinta(coluna, 50, 100, false), -1) << "the first line reaches into the second";
}
