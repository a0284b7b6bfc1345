// The built-in layouts of data/templates: their paper, and a sale printed through each, read back.
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "VendaFixture.h"
#include "platform/report/MoneyFormatRule.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/report/TextExport.h"

using namespace qz::report;

namespace {

// The source folder is fixed at compile time, so the layouts come from the source tree whatever
// the working directory is.
QString layout(const char *nome) {
    return QStringLiteral(QZ_SOURCE_DIR "/data/templates/") + QString::fromLatin1(nome) +
           QStringLiteral(".xml");
}

// The printed lines with runs of blanks shortened to one.
QStringList impresso(const QString &texto) {
    // Form feeds split like line ends, so text from several pages becomes one list. Lines holding
    // only blanks are dropped, and column padding no longer matters: "2   X  24,90" becomes "2 X
    // 24,90".
    QStringList out;
    for (const QString &l : texto.split(QRegularExpression(QStringLiteral("[\\n\\f]"))))
        if (!l.simplified().isEmpty()) out << l.simplified();
    return out;
}

} // namespace

TEST(BuiltInLayouts, EachPrintsTheSaleOnItsPaper) {
    // The lines in linhas must appear in this order but need not be adjacent. An empty list still
    // has the layout loaded, its name, paper and page kind checked, and the report prepared and
    // exported.
    struct Caso {
        const char *nome;
        int largura;        // PaperWidth in mm
        bool texto;         // a text page (dot-matrix)
        QStringList linhas; // some of the lines it prints, in order
    };
    const Caso casos[] = {
        {"repWin",
         210,
         false,
         {"Mercadinho São João", "Venda Nº 57 05/03/2024 14:07", "Cliente: José Antônio",
          "2 Arroz agulhinha tipo 1 pacote 5kg 24,90 49,80", "Troco 22,68"}},
        {"repWinB",
         74,
         false,
         {"Mercadinho São João", "Venda Nº 57", "Arroz agulhinha tipo 1 pacote 5kg", "2 X 24,90 49,80",
          "Dinheiro 100,00", "Troco 22,68"}},
        {"repSerial", 102, true, {"Mercadinho São João", "Venda N. 57", "2 X 24,90 49,80", "Troco 22,68"}},
        {"repDebWin",
         210,
         false,
         {"Venda Nº 57 05/03/2024 14:07", "Arroz agulhinha tipo 1 pacote 5kg 10/02/2024 120,40 50,40 70,00"}},
        {"repDebWinB",
         74,
         false,
         {"Arroz agulhinha tipo 1 pacote 5kg", "Compra: 10/02/2024 Valor: 120,40",
          "Pago: 50,40 Resta: 70,00"}},
        {"repDebSerial",
         102,
         true,
         {"Arroz agulhinha tipo 1 pacote 5kg", "Compra: 10/02/2024 Valor: 120,40",
          "Pago: 50,40 Resta: 70,00"}},
        // pdftotext reads the spaced heading back without its blanks.
        {"recibo",
         58,
         false,
         {"領収書", "José Antônio", "Total a Pagar 77,32", "消費税 10,00% 7,03", "05/03/2024 14:07 Nº 57"}},
        {"repCust", 210, false, {}},
        {"repCustom", 210, false, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Sale, fixture and report are made anew for each layout, so nothing set on one report
        // carries over to the next.
        VendaFixture venda;
        ReportFixture fx;
        Report r;
        r.loadFromFile(layout(c.nome));
        EXPECT_EQ(r.reportTemplate().name, QString::fromLatin1(c.nome));
        EXPECT_DOUBLE_EQ(r.reportTemplate().pages.at(0).paperWidth, c.largura);
        // The class name in the raw template marks a dot-matrix page, and it must be absent from
        // the graphic layouts too.
        EXPECT_EQ(r.templateBytes().contains("TfrxDMPPage"), c.texto);
        venda.attach(r);
        // Set before prepare(), which produces the pages that both exporters read. The expected
        // amounts, such as 24,90, have two decimals and a comma.
        r.setBeforePrint(MoneyFormatRule::hook(2, u','));
        r.prepare();
        QString saida;
        const QString pdf = fx.pasta.filePath(QStringLiteral("l.pdf"));
        // Written for text layouts too, although their lines are checked through TextExport: the
        // example pictures below are drawn from this PDF.
        PdfExport::write(r.prepared(), pdf);
        if (c.texto) {
            saida = TextExport::text(r.prepared());
        } else {
            saida = ReportFixture::pdfTexto(pdf);
        }
        // The template manager's example pictures of the delivered layouts are this sale, page one.
        if (qEnvironmentVariableIsSet("QZ_GRAVA_EXEMPLOS") && !c.linhas.isEmpty() &&
            QByteArray(c.nome) != "recibo")
            ReportFixture::pdfImagem(pdf, 90).save(QStringLiteral(QZ_SOURCE_DIR "/data/templates/exemplos/") +
                                                   QString::fromLatin1(c.nome) + QStringLiteral(".png"));
        const QStringList linhas = impresso(saida);
        // Index where the next search starts. A line found at index 3 moves it to 4, so a repeated
        // text has to be printed again to match twice.
        qsizetype de = 0;
        for (const QString &l : c.linhas) {
            // Compares whole lines, not parts of them: "Venda Nº 57" does not match a line that
            // goes on with the date.
            const qsizetype achou = linhas.indexOf(l, de);
            EXPECT_GE(achou, 0) << l.toStdString() << "\n in:\n" << linhas.join(u'\n').toStdString();
            // A missing line gives -1 and leaves the start where it was, so the remaining lines
            // are still checked and one gap is reported once.
            if (achou >= 0) de = achou + 1;
        }
    }
}
