// Labels over a real store: the print records a sheet gets (blank positions first), the symbology each
// product's code takes, lines from a stored transaction, and the sheet itself, read back from the PDF with
// its barcodes decoded; then the whole path from the product list to the private print server's queue.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "FilaImpressaoTeste.h"
#include "LojaAberta.h"
#include "objects/qzConfig.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"
#include "platform/report/BarcodeImage.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaConfigRecibo.h"
#include "products/RegistraProdutos.h"
#include "products/RelEtiquetas.h"
#include "products/SimbologiaEtq.h"
#include "products/qzaEtiquetas.h"
#include "products/qzaFrmImprimeEtq.h"
#include "products/qzaFrmQuantEtq.h"
#include "products/qzafbProdutos.h"
#include "shell/SaveDialog.h"
#include "shell/qzaDocEdit.h"

namespace qz::test {
namespace {

using report::BarcodeKind;

// The delivered A4 label template of a new store.
const QString kModeloEtq = QStringLiteral("{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A06}");

// The built-in sheet: margins 7 mm left and 10 mm top, labels of 26.3 × 25 mm, 2 mm between columns.
QRectF celula(int posicao) {
    // Positions count from 0, seven to a row, and rows follow without a gap. The step of 28.3 is
    // the label plus the space between columns: position 8 is column 1 of row 1, at x = 35.3 and y
    // = 35.
    return QRectF(7 + (posicao % 7) * 28.3, 10 + (posicao / 7) * 25.0, 26.3, 25);
}

// Runs a tool to its end, at most 60 seconds, and returns its standard output. Failures are
// EXPECTs because a function with a result cannot use ASSERT; the caller then goes on with
// whatever output there was.
QString roda(const QString &programa, const QStringList &args) {
    QProcess p;
    p.start(programa, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << programa.toStdString() << " (poppler-utils) missing or stuck";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page's area in millimetres, rasterised in grey.
QImage recorte(const QString &pdf, const QRectF &mm, int dpi) {
    // Millimetres to pixels at the given resolution: 26.3 mm at 600 dpi is 26.3 * 600 / 25.4,
    // rounded to 621.
    const auto px = [dpi](double v) { return QString::number(qRound(v * dpi / 25.4)); };
    const QString base = pdf + QStringLiteral(".recorte");
    // With -singlefile the tool adds no page number to the name, so the image is exactly base plus
    // .png.
    roda(QStringLiteral("pdftoppm"),
         {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"),
          QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-x"), px(mm.x()),
          QStringLiteral("-y"), px(mm.y()), QStringLiteral("-W"), px(mm.width()), QStringLiteral("-H"),
          px(mm.height()), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

// The text inside the area (millimetres) of the first page, blanks collapsed.
QString textoEm(const QString &pdf, const QRectF &mm) {
    // pdftotext takes its area at 72 units to the inch by default, so the label's 25 mm become 71.
    const auto pt = [](double v) { return QString::number(qRound(v * 72 / 25.4)); };
    const QString t =
        roda(QStringLiteral("pdftotext"),
             {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
              QStringLiteral("-x"), pt(mm.x()), QStringLiteral("-y"), pt(mm.y()), QStringLiteral("-W"),
              pt(mm.width()), QStringLiteral("-H"), pt(mm.height()), pdf, QStringLiteral("-")});
    // Joining lines with single blanks lets a description that wrapped on the label still be found
    // as one text.
    return t.simplified();
}

// Interleaved 2 of 5 read from the middle row of an image: ZXing reads no code shorter than six digits, and a
// four-digit product code is an even-length one. Empty when the row holds no well-formed code.
QString leITF(const QImage &img) {
    // One byte per pixel, so the row can be indexed by x directly.
    const QImage g = img.convertToFormat(QImage::Format_Grayscale8);
    const uchar *linha = g.constScanLine(g.height() / 2);
    // Widths of the alternating runs, starting with a black one: even indexes are bars and odd
    // ones spaces. The white margin on the left is skipped first to make that hold.
    std::vector<int> corridas;
    int x = 0;
    while (x < g.width() && linha[x] >= 128)
        ++x;
    while (x < g.width()) {
        const bool preto = linha[x] < 128;
        int n = 0;
        while (x < g.width() && (linha[x] < 128) == preto) {
            ++n;
            ++x;
        }
        corridas.push_back(n);
    }
    // Four runs of start pattern and three of stop pattern are the least a code can have. This
    // also keeps the size() - 3 below from wrapping around.
    if (corridas.size() < 4 + 3) return {};
    // The start pattern is four narrow runs, so their mean is the narrow width in pixels. Anything
    // over twice that counts as wide: with a mean of 4, a run of 9 is wide and one of 8 is not.
    const double estreita = (corridas[0] + corridas[1] + corridas[2] + corridas[3]) / 4.0;
    const auto larga = [&](int i) { return corridas[size_t(i)] > 2 * estreita; };
    // The index is the digit. Each pattern has two wide elements out of five, so a misread run
    // usually matches none and gives -1.
    static const char *padroes[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                    "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    const auto digito = [&](const QString &p) {
        for (int d = 0; d < 10; ++d)
            if (p == QLatin1String(padroes[d])) return d;
        return -1;
    };
    QString out;
    size_t i = 4;
    // The last white run is the quiet zone after the stop pattern (wide bar, narrow space, narrow bar).
    while (i + 10 <= corridas.size() - 3) {
        // The digits are interleaved: the five bars carry the first of the pair and the five
        // spaces between them the second.
        QString barras, espacos;
        for (int k = 0; k < 5; ++k) {
            barras += larga(int(i) + 2 * k) ? u'w' : u'n';
            espacos += larga(int(i) + 2 * k + 1) ? u'w' : u'n';
        }
        const int a = digito(barras), b = digito(espacos);
        if (a < 0 || b < 0) return {};
        out += QChar(u'0' + a);
        out += QChar(u'0' + b);
        i += 10;
    }
    // What follows the last pair must begin with the stop pattern's wide bar; otherwise the digits
    // read so far are discarded.
    if (i + 3 > corridas.size() || !larga(int(i))) return {};
    return out;
}

// The symbology that reads the image as the code; empty when none does.
std::optional<BarcodeKind> lidoComo(const QImage &img, const QString &codigo) {
    // Each symbology is tried by itself and must return the exact code, so the result tells how
    // the label was printed and not merely that it can be read.
    for (BarcodeKind k : {BarcodeKind::Ean13, BarcodeKind::Code39, BarcodeKind::Code128})
        if (report::BarcodeImage::read(img, k) == codigo) return k;
    if (leITF(img) == codigo) return BarcodeKind::Interleaved2of5;
    return std::nullopt;
}

// Walks the table from the first record and leaves the cursor at the end, so a caller has to
// reposition it before reading fields.
std::vector<std::int64_t> ids(db::MemTable &t) {
    std::vector<std::int64_t> out;
    for (t.first(); !t.eof(); t.next())
        out.push_back(t.field(QStringLiteral("ID")).asInt64());
    return out;
}

// The check digit case worked out: in 789100010010 the odd places sum to 17 and the even ones to
// 10, which counts three times. 17 + 30 = 47, and 3 more make 50, so the code must end in 3.
// Ending in 4 it is still printed, as plain text in Code 39.
TEST(Etiquetas, SymbologyFollowsTheProductCode) {
    struct Caso {
        const char *codigo;
        std::optional<BarcodeKind> tipo;
    } casos[] = {
        {"7891000100103", BarcodeKind::Ean13},  // 13 digits, check digit right
        {"7891000100104", BarcodeKind::Code39}, // 13 digits, wrong check digit: not another product
        {"12345", BarcodeKind::Code39},         // odd length
        {"1234", BarcodeKind::Interleaved2of5}, // even length
        {"AB-12", BarcodeKind::Code39},         // a letter
        {"ab12", BarcodeKind::Code128},         // lower case is not in Code 39
        {"CAFÉ", std::nullopt},                 // no symbology here encodes it
        {"", std::nullopt},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(SimbologiaEtq(QString::fromUtf8(c.codigo)), c.tipo) << c.codigo;
}

TEST(Etiquetas, PrintRecordsFollowTheLinesAfterTheBlankPositions) {
    db::MemTable etq, imp;
    etq.addField(QStringLiteral("ID"), db::FieldType::Int32);
    etq.addField(QStringLiteral("Quant"), db::FieldType::Int32);
    etq.addField(QStringLiteral("Promo"), db::FieldType::Bool);
    etq.open();
    imp.addField(QStringLiteral("ID"), db::FieldType::Int32);
    imp.addField(QStringLiteral("Promo"), db::FieldType::Bool);
    imp.open();
    // Two lines with different quantities and choices, so that both the order and the copied Promo
    // can be told apart.
    for (auto [id, n, promo] : {std::tuple(11, 3, true), std::tuple(12, 2, false)}) {
        etq.append();
        etq.field(QStringLiteral("ID")).setInt64(id);
        etq.field(QStringLiteral("Quant")).setInt64(n);
        etq.field(QStringLiteral("Promo")).setBool(promo);
        etq.post();
    }
    // Three blank positions come first, as records with ID 0, then each line is repeated as often
    // as its quantity.
    TEtiquetas::MontaImpressao(etq, imp, 3);
    EXPECT_EQ(ids(imp), (std::vector<std::int64_t>{0, 0, 0, 11, 11, 11, 12, 12}));
    // ids() left the cursor at the end. Six steps from the first record pass the three blanks and
    // the three of product 11, and stop at the first of product 12.
    imp.first();
    for (int i = 0; i < 6; ++i)
        imp.next();
    EXPECT_FALSE(imp.field(QStringLiteral("Promo")).asBool()); // B's own choice
    // The second run on the same table must replace the records of the first, not add to them.
    TEtiquetas::MontaImpressao(etq, imp, 0);
    EXPECT_EQ(ids(imp), (std::vector<std::int64_t>{11, 11, 11, 12, 12}));

    EXPECT_EQ(TFrmImprimeEtq::TextoTotal(1), QStringLiteral("1 etiqueta"));
    EXPECT_EQ(TFrmImprimeEtq::TextoTotal(5), QStringLiteral("5 etiquetas"));
}

TEST(Etiquetas, TemplateFileListsTheStoreParametersItShows) {
    QTemporaryDir pasta;
    // The file is closed when the lambda returns, so its content is on disk before ObtemParams
    // opens it.
    const auto grava = [&](const char *nome, const QByteArray &bytes) {
        QFile f(pasta.filePath(QString::fromLatin1(nome)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The product field between the two parameters must not be listed: only names of dbConfig
    // count.
    const QString loja = grava("loja.xml", QByteArrayLiteral(R"(<Report Name="x"><Page><Band Kind="MasterData"
        Name="B" DataSet="dbImprimir" Height="10"><Memo Name="m" Width="50" Height="5"
        Text="[dbConfig.&#34;RecNomeLoja&#34;] [db.&#34;Descricao&#34;] [dbConfig.&#34;DocParam_Tel&#34;]"/></Band></Page></Report>)"));
    EXPECT_EQ(TRelEtiquetas::ObtemParams(loja),
              (QStringList{QStringLiteral("RecNomeLoja"), QStringLiteral("DocParam_Tel")}));
    EXPECT_EQ(TRelEtiquetas::ObtemParams(grava("padrao.xml", TRelEtiquetas::ModeloPadrao())), QStringList());
    // A report that cannot be parsed gives an empty list and no exception, the same as the missing
    // file below.
    EXPECT_EQ(TRelEtiquetas::ObtemParams(grava("quebrado.xml", "<Report Name=\"x\"><Page>")), QStringList());
    EXPECT_EQ(TRelEtiquetas::ObtemParams(pasta.filePath(QStringLiteral("nenhum.xml"))), QStringList());
}

struct ProdutoEtq {
    const char *codigo;
    const char *descricao;
    const char *preco;
    const char *promo; // PrecoPromo, empty: none
    BarcodeKind tipo;  // as the label prints it
};

// A's promotional line shows its promotional price; B's asks for one it does not have.
const ProdutoEtq kProdutos[] = {
    {"7891000100103", "ARROZ TIPO 1 5KG", "12.37", "9.99", BarcodeKind::Ean13},
    {"12345", "FEIJAO CARIOCA", "8.49", "", BarcodeKind::Code39},
    {"1234", "SAL REFINADO", "2.15", "", BarcodeKind::Interleaved2of5},
    {"AB-12", "BISCOITO MAIZENA", "3.33", "", BarcodeKind::Code39},
    {"ab12", "CHA MATE", "4.10", "", BarcodeKind::Code128},
    {"7891000100104", "OLEO DE SOJA", "7.05", "", BarcodeKind::Code39},
};

// Gives each test a store with the products of kProdutos, whose ids are in prod at the same index,
// and an empty imp table for print records. The currency format and receipt options are global, so
// they are saved before being changed.
class EtiquetasLoja : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraProdutos();
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            mensagens << r.text;
            return widgets::MessageAnswer::Ok;
        });
        opcoesAntes = gRecibo().text();
        moedaAntes =
            std::tuple(ConfigGlobal().fmt_moeda, ConfigGlobal().fmt_decimais, ConfigGlobal().fmt_sep_decimal);
        // Fixes the price format, so that 9.99 prints as 9,99 whatever an earlier test left in the
        // settings.
        ConfigGlobal().fmt_moeda = true;
        ConfigGlobal().fmt_decimais = 2;
        ConfigGlobal().fmt_sep_decimal = QStringLiteral(",");
        // The shop name must reach the templates. Conta gets a value as well, because the sheet
        // test checks that templates cannot read it.
        executa(QStringLiteral(
            "update Config set RecNomeLoja = 'Mercado Boa Vista', Conta = 'segredo-da-conta'"));
        for (const ProdutoEtq &p : kProdutos)
            prod.push_back(cadastra(p));
        imp.addField(QStringLiteral("ID"), db::FieldType::Int32);
        imp.addField(QStringLiteral("Promo"), db::FieldType::Bool);
        imp.open();
    }
    void TearDown() override {
        widgets::BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
        // Empty when SetUp stopped early; in that case nothing was saved and nothing may be
        // written back.
        if (moedaAntes) {
            gRecibo().setText(opcoesAntes);
            std::tie(ConfigGlobal().fmt_moeda, ConfigGlobal().fmt_decimais, ConfigGlobal().fmt_sep_decimal) =
                *moedaAntes;
        }
        LojaAberta::TearDown();
    }
    std::int64_t cadastra(const ProdutoEtq &p) {
        db::Table t(*db, QStringLiteral("Produto"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Codigo")).setString(QString::fromUtf8(p.codigo));
        t.field(QStringLiteral("Descricao")).setString(QString::fromUtf8(p.descricao));
        t.field(QStringLiteral("UID")).setGuid(Guid::create());
        t.field(QStringLiteral("Preco")).setCurrency(Currency::fromString(QString::fromLatin1(p.preco)));
        // Without a promotional price the field stays unset, which is not the same as a price of
        // zero.
        if (*p.promo)
            t.field(QStringLiteral("PrecoPromo"))
                .setCurrency(Currency::fromString(QString::fromLatin1(p.promo)));
        t.field(QStringLiteral("Inativo")).setBool(false);
        t.post();
        // Read after the post, when the row has the id the store gave it.
        return t.field(QStringLiteral("ID")).asInt64();
    }
    // Adds one print record, that is one position on the sheet; an id of 0 leaves the position
    // blank.
    void registro(std::int64_t id, bool promo) {
        imp.append();
        imp.field(QStringLiteral("ID")).setInt64(id);
        imp.field(QStringLiteral("Promo")).setBool(promo);
        imp.post();
    }
    // The print records on the built-in sheet, as a PDF in the test's folder.
    QString folhaPadrao(TRelEtiquetas &rel, const QString &nome) {
        // The order matters: the records must be in imp before Carrega, and the data sets must be
        // known to the report before prepare fills in the template's expressions.
        rel.Carrega();
        report::Report rep;
        rel.AddDatasets(rep);
        rep.load(TRelEtiquetas::ModeloPadrao(), QStringLiteral("etiqueta"));
        const QString pdf = pasta.filePath(nome);
        report::PdfExport::write(rep.prepare(), pdf);
        return pdf;
    }
    // The product list shown, in label mode as its button puts it.
    static TEtiquetas &modoEtiqueta(TfbProdutos &lista) {
        lista.resize(1200, 700);
        lista.show();
        lista.AtualizaDireitos();
        lista.cmEtiqueta->click();
        return TEtiquetas::Da(lista);
    }
    // What each of the first n positions of the sheet shows: its code's symbology and its text.
    void confereFolha(const QString &pdf, const std::vector<int> &produtoPorPosicao) {
        for (size_t pos = 0; pos < produtoPorPosicao.size(); ++pos) {
            SCOPED_TRACE("position " + std::to_string(pos + 1));
            const QRectF c = celula(int(pos));
            const QString texto = textoEm(pdf, c);
            const int p = produtoPorPosicao[pos];
            if (p < 0) {
                EXPECT_TRUE(texto.isEmpty()) << texto.toStdString();
                // Besides having no text, a blank label must be white at 13 mm across and 20 mm
                // down, a point inside the strip where the other labels have their barcode.
                EXPECT_EQ(recorte(pdf, c, 150)
                              .convertToFormat(QImage::Format_Grayscale8)
                              .pixelColor(qRound(13 * 150 / 25.4), qRound(20 * 150 / 25.4)),
                          QColor(Qt::white));
                continue;
            }
            const QString codigo = QString::fromUtf8(kProdutos[p].codigo);
            EXPECT_TRUE(texto.contains(QString::fromUtf8(kProdutos[p].descricao))) << texto.toStdString();
            // Cuts out only the barcode strip, from 14.5 to 22 mm down the label. The 600 dpi give
            // even narrow bars several pixels, which measuring run widths needs.
            EXPECT_EQ(lidoComo(recorte(pdf, QRectF(c.x(), c.y() + 14.5, c.width(), 7.5), 600), codigo),
                      kProdutos[p].tipo)
                << codigo.toStdString();
        }
    }

    QStringList mensagens;
    QString opcoesAntes;
    // Also tells TearDown whether SetUp got as far as saving.
    std::optional<std::tuple<bool, std::uint8_t, QString>> moedaAntes;
    std::vector<std::int64_t> prod;
    db::MemTable imp{QStringLiteral("mtImprimir")};
    QTemporaryDir pasta;
};

TEST_P(EtiquetasLoja, SheetPrintsBlankPositionsThenEachLabelWithItsPriceAndADecodableBarcode) {
    // 3 × A (promotional) and 2 × B (promotional asked, none set) from the fourth position, then one of each
    // other code.
    for (int i = 0; i < 3; ++i)
        registro(0, false);
    for (int i = 0; i < 3; ++i)
        registro(prod[0], true);
    for (int i = 0; i < 2; ++i)
        registro(prod[1], true);
    for (size_t p = 2; p < prod.size(); ++p)
        registro(prod[p], false);

    TRelEtiquetas rel(*dados, imp);
    const QString pdf = folhaPadrao(rel, QStringLiteral("etiquetas.pdf"));

    // Three blanks, three of A, two of B and one of each of the other four: twelve positions, the
    // last five of them in the second row.
    confereFolha(pdf, {-1, -1, -1, 0, 0, 0, 1, 1, 2, 3, 4, 5});
    const QString a = textoEm(pdf, celula(3)), b = textoEm(pdf, celula(6));
    // Position 3 is the first A: it shows 9,99 with the promotional note, and the normal 12,37
    // must be gone. Position 6 is the first B, where the request for a promotional price falls
    // back to the normal 8,49 without the note.
    EXPECT_TRUE(a.contains(QStringLiteral("9,99")) && a.contains(QStringLiteral("Preço promocional")))
        << a.toStdString();
    EXPECT_FALSE(a.contains(QStringLiteral("12,37"))) << a.toStdString();
    EXPECT_TRUE(b.contains(QStringLiteral("8,49")) && !b.contains(QStringLiteral("promocional")))
        << b.toStdString();
    // The thirteenth position, right after the last record, must stay empty.
    EXPECT_TRUE(textoEm(pdf, celula(12)).isEmpty());

    // A barcode named BarCodeN keeps the symbology its template gives it.
    imp.emptyTable();
    registro(prod[2], false);
    // The records changed, so they are loaded again before the next report is prepared.
    rel.Carrega();
    report::Report proprio;
    rel.AddDatasets(proprio);
    // Both barcodes ask for Code128 and show the same code, 1234, so the name is all that differs
    // between them.
    proprio.load(
        QByteArrayLiteral(R"(<Report Name="n"><Page><Band Kind="MasterData" Name="B" DataSet="dbImprimir"
        Height="40"><Barcode Name="BarCodeN" BarType="Code128" Left="10" Top="5" Width="60" Height="12"
        Text="[db.&#34;Codigo&#34;]"/><Barcode Name="Outro" BarType="Code128" Left="10" Top="22" Width="60"
        Height="12" Text="[db.&#34;Codigo&#34;]"/></Band></Page></Report>)"));
    const QString pdfN = pasta.filePath(QStringLiteral("barcoden.pdf"));
    report::PdfExport::write(proprio.prepare(), pdfN);
    // The crops leave 2 mm around each barcode: the first lies from 5 to 17 mm down the page, the
    // second from 22 to 34.
    EXPECT_EQ(lidoComo(recorte(pdfN, QRectF(0, 3, 80, 16), 600), QStringLiteral("1234")),
              BarcodeKind::Code128);
    // Under any other name the product's code decides, and four digits take Interleaved 2 of 5 in
    // spite of the template.
    EXPECT_EQ(lidoComo(recorte(pdfN, QRectF(0, 20, 80, 16), 600), QStringLiteral("1234")),
              BarcodeKind::Interleaved2of5);

    // The settings a template sees: the printable ones, never the account or the mail identity.
    const QStringList campos = rel.Config().fieldNames();
    EXPECT_TRUE(campos.contains(QStringLiteral("RecNomeLoja"), Qt::CaseInsensitive));
    rel.Config().first();
    EXPECT_EQ(rel.Config().field(QStringLiteral("RecNomeLoja")).asString(),
              QStringLiteral("Mercado Boa Vista"));
    for (const char *segredo : {"Conta", "EmailIdent", "IDLoja"})
        EXPECT_FALSE(campos.contains(QString::fromLatin1(segredo), Qt::CaseInsensitive)) << segredo;
    report::Report intruso;
    rel.AddDatasets(intruso);
    intruso.load(
        QByteArrayLiteral(R"(<Report Name="x"><Page><Band Kind="MasterData" Name="B" DataSet="dbImprimir"
        Height="10"><Memo Name="m" Width="50" Height="5" Text="[dbConfig.&#34;Conta&#34;]"/></Band></Page></Report>)"));
    // The template itself loads; the field it asks for is missing only when prepare evaluates the
    // expression, so that is the call that must throw.
    EXPECT_THROW(intruso.prepare(), report::ReportError);
}

TEST_P(EtiquetasLoja, TransactionItemsBecomeLinesOfWholeLabels) {
    const QString longa = QStringLiteral("ARROZ PARBOILIZADO TIPO 1 PACOTE 5KG");
    // Quantities become whole labels with halves going to the even number: 2.5 gives 2 and 1.5
    // also gives 2.
    const std::tuple<std::int64_t, double, QString> itens[] = {
        {prod[0], 3, longa}, {prod[1], 2.5, QStringLiteral("FEIJAO")}, {prod[2], 1.5, QStringLiteral("SAL")}};
    int item = 0;
    for (const auto &[p, q, d] : itens)
        executa(QStringLiteral(
                    "insert into MovEst (Tran, Produto, Quant, Item, Descr) values (77, :p, :q, :i, :d)"),
                {{"p", Variant(p)}, {"q", Variant(q)}, {"i", Variant(++item)}, {"d", Variant(d)}});
    // An item of another transaction, which must not show up among the lines.
    executa(
        QStringLiteral("insert into MovEst (Tran, Produto, Quant, Item, Descr) values (78, :p, 9, 1, 'x')"),
        {{"p", Variant(prod[3])}});

    TfbProdutos lista;
    lista.AtualizaDireitos();
    lista.GerarEtq(77);
    TEtiquetas &e = TEtiquetas::Da(lista);
    std::vector<std::tuple<std::int64_t, int, QString>> linhas;
    for (e.mtEtq.first(); !e.mtEtq.eof(); e.mtEtq.next())
        linhas.emplace_back(e.mtEtq.field(QStringLiteral("ID")).asInt64(),
                            int(e.mtEtq.field(QStringLiteral("Quant")).asInt64()),
                            e.mtEtq.field(QStringLiteral("Produto")).asString());
    // The text is the one stored with the item, not the product's own description, and is cut to
    // 30 characters: the 36 of the long one end at PACO.
    EXPECT_EQ(linhas,
              (std::vector<std::tuple<std::int64_t, int, QString>>{{prod[0], 3, longa.left(30)},
                                                                   {prod[1], 2, QStringLiteral("FEIJAO")},
                                                                   {prod[2], 2, QStringLiteral("SAL")}}));
    EXPECT_EQ(e.TotalEtiquetas(), 7);
    // GerarEtq brings the panel up by itself; the label button was not clicked here.
    EXPECT_FALSE(e.panEtiquetas->isHidden());
}

TEST_P(EtiquetasLoja, ListInLabelModePrintsItsLinesOnTheTerminalsPrinterFromTheChosenPosition) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    // With no printer among the label options, the dialog has to fall back on the system's
    // default, so the test's queue is made that.
    fila.tornaPadrao();
    gRecibo().SetImpressora(TipoDocRecibo::Etiqueta, QString());
    gRecibo().SetModelo(TipoDocRecibo::Etiqueta, kModeloEtq);

    TfbProdutos lista;
    TEtiquetas &e = modoEtiqueta(lista);
    ASSERT_TRUE(e.Modo());
    EXPECT_FALSE(e.barEtiqueta->isHidden());
    EXPECT_TRUE(e.panEtiquetas->isHidden()); // no lines yet

    // Finds a product by its code, looked up through the id's index in prod, so the id must be one
    // of those. The check makes sure that the current row is the one the next label line will use.
    const auto escolhe = [&](std::int64_t id) {
        lista.edBusca->setText(
            QString::fromUtf8(kProdutos[std::find(prod.begin(), prod.end(), id) - prod.begin()].codigo));
        lista.Busca();
        ASSERT_EQ(lista.gridProdutos->currentValue(QStringLiteral("ID")).toLongLong(), id);
    };
    // Sets how the next quantity dialog is answered. The values are captured by copy because the
    // dialog opens only after this call has returned.
    const auto quantidade = [](int n, bool promo, bool ok) {
        widgets::BaseDialog::setDriver([=](widgets::BaseDialog &d) {
            auto *q = qobject_cast<TFrmQuantEtq *>(&d);
            ASSERT_NE(q, nullptr);
            q->edQuant->setValue(n);
            q->cbPromo->setChecked(promo);
            (ok ? q->btnOk : q->btnCancelar)->click();
        });
    };
    escolhe(prod[0]);
    // Everything is filled in before the cancel, so an empty table shows that the button decides
    // and not the values.
    quantidade(5, true, false); // cancelled: no line
    e.cmGerarEtq->click();
    EXPECT_TRUE(e.mtEtq.isEmpty());
    quantidade(3, true, true);
    e.cmGerarEtq->click();
    escolhe(prod[1]);
    quantidade(2, false, true);
    int enter = Qt::Key_Return; // in label mode Enter adds a line instead of editing the product
    lista.processKeyDown(lista.edBusca, enter, Qt::NoModifier);
    ASSERT_EQ(e.TotalEtiquetas(), 5);
    EXPECT_FALSE(e.panEtiquetas->isHidden());

    QString preselecionada, total;
    // Notes what the dialog shows before changing anything, then starts at position 4, which
    // leaves the first three labels of the sheet blank.
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto *f = qobject_cast<TFrmImprimeEtq *>(&d);
        ASSERT_NE(f, nullptr);
        preselecionada = f->cbImpressora->currentText();
        total = f->lbTotal->text();
        f->edInicio->setValue(4);
        f->btnImprimir->click();
    });
    e.cmImprimirAgora->click();
    ASSERT_TRUE(fila.esperaTrabalhos(1)) << mensagens.join(u'\n').toStdString();
    EXPECT_EQ(preselecionada, fila.nome()); // the system's default, wherever it stands in the list
    EXPECT_EQ(total, QStringLiteral("5 etiquetas"));
    const QString pdf = pasta.filePath(QStringLiteral("fila.pdf"));
    {
        // The inner block closes the file before the external tools read it.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fila.trabalhos().at(0));
    }
    // The same check as for the sheet built directly, now on the bytes that arrived in the queue.
    confereFolha(pdf, {-1, -1, -1, 0, 0, 0, 1, 1});
    EXPECT_TRUE(e.mtEtq.isEmpty()); // the list is cleared after printing

    e.cmFechar->click();
    EXPECT_FALSE(lista.cmEtiqueta->isChecked());
    EXPECT_FALSE(e.Modo());
    EXPECT_TRUE(e.barEtiqueta->isHidden());
    QStringList dialogos;
    // Only notes which dialogs open, without pressing anything in them. Outside label mode, Enter
    // must not bring up the quantity dialog or add a line.
    widgets::BaseDialog::setDriver(
        [&](widgets::BaseDialog &d) { dialogos << QString::fromLatin1(d.metaObject()->className()); });
    lista.processKeyDown(lista.edBusca, enter, Qt::NoModifier); // edits the product again
    EXPECT_FALSE(dialogos.contains(QStringLiteral("TFrmQuantEtq"))) << dialogos.join(u' ').toStdString();
    EXPECT_TRUE(e.mtEtq.isEmpty());

    // The printer and template became this terminal's label options, as stored in its row.
    const QString opcoes = valor(QStringLiteral("select Opcoes from Terminal where Opcoes like :p"),
                                 {{"p", Variant(QStringLiteral("%") + fila.nome() + QStringLiteral("%"))}})
                               .toString();
    EXPECT_TRUE(opcoes.contains(fila.nome())) << opcoes.toStdString();
    EXPECT_TRUE(opcoes.contains(kModeloEtq)) << opcoes.toStdString();
}

// "Salvar PDF" in the print dialog: no printer needed, the file goes where the user chose, the user is told
// where, and the sheet is the one a printer would get.
TEST_P(EtiquetasLoja, LabelsGoToAPdfTheUserChoosesWithoutAPrinter) {
    gRecibo().SetImpressora(TipoDocRecibo::Etiqueta, QString());
    gRecibo().SetModelo(TipoDocRecibo::Etiqueta, kModeloEtq);
    TfbProdutos lista;
    TEtiquetas &e = modoEtiqueta(lista);
    lista.edBusca->setText(QString::fromUtf8(kProdutos[0].codigo));
    lista.Busca();
    widgets::BaseDialog::setDriver([](widgets::BaseDialog &d) {
        auto *q = qobject_cast<TFrmQuantEtq *>(&d);
        ASSERT_NE(q, nullptr);
        q->edQuant->setValue(2);
        q->btnOk->click();
    });
    e.cmGerarEtq->click();
    ASSERT_EQ(e.TotalEtiquetas(), 2);

    // Chosen without an extension and with blanks in the name: .pdf has to be added and the blanks
    // kept.
    const QString escolhido = pasta.filePath(QStringLiteral("etiquetas da semana"));
    QString proposto;
    // Stands in for the file dialog: it notes the proposed name, puts in its own and accepts. The
    // call returns the former executor, which the guard puts back even if an assertion ends the
    // test early.
    const auto antes = TSaveDialog::SetExecutor([&](TSaveDialog &d) {
        proposto = d.FileName;
        d.FileName = escolhido;
        return true;
    });
    const auto volta = qScopeGuard([&] { TSaveDialog::SetExecutor(antes); });
    bool pdfVisivel = false;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto *f = qobject_cast<TFrmImprimeEtq *>(&d);
        ASSERT_NE(f, nullptr);
        // Asks whether the button would show within its dialog, and is read before the click that
        // may close it.
        pdfVisivel = f->btnPDF->isVisibleTo(f);
        f->btnPDF->click();
    });
    e.cmImprimirAgora->click();
    EXPECT_TRUE(pdfVisivel);
    EXPECT_EQ(QFileInfo(proposto).fileName(), QStringLiteral("Etiquetas.pdf"));
    const QString pdf = escolhido + QStringLiteral(".pdf");
    ASSERT_TRUE(QFile::exists(pdf)) << mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("PDF salvo em ") + QDir::toNativeSeparators(pdf)))
        << mensagens.join(u'\n').toStdString();
    // The start position was not touched, so the two labels begin at the first one.
    confereFolha(pdf, {0, 0});
    EXPECT_TRUE(e.mtEtq.isEmpty());
}

// The product list in label mode and a printed sheet, as docs/ shows them (written when QZ_TELAS names a
// folder).
TEST_P(EtiquetasLoja, Screenshot) {
    const QString telas = qEnvironmentVariable("QZ_TELAS");
    // The images have fixed names, so only one of the two backends writes them.
    if (telas.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    TfbProdutos lista;
    lista.resize(1200, 600);
    lista.show();
    lista.AtualizaDireitos();
    lista.cmEtiqueta->click();
    TEtiquetas &e = TEtiquetas::Da(lista);
    widgets::BaseDialog::setDriver([](widgets::BaseDialog &d) {
        // Other dialogs are passed over without a failure, unlike in the tests above.
        if (auto *q = qobject_cast<TFrmQuantEtq *>(&d)) {
            q->edQuant->setValue(3);
            q->cbPromo->setChecked(true);
            q->btnOk->click();
        }
    });
    lista.gridProdutos->setCurrentDataRow(0);
    e.cmGerarEtq->click();
    TFrmQuantEtq::SetUltimoPromo(false);
    e.cmGerarTodos->click();
    // Lets pending layout and paint events run, so the picture shows the lines just added.
    QApplication::processEvents();
    EXPECT_TRUE(lista.grab().toImage().save(telas + QStringLiteral("/produtos-etiquetas.png")));

    // Starts at the third position, to have blank labels in the picture too.
    TEtiquetas::MontaImpressao(e.mtEtq, imp, 2);
    TRelEtiquetas rel(*dados, imp);
    const QString pdf = folhaPadrao(rel, QStringLiteral("folha.pdf"));
    // The page's full width of 210 mm and its top 70 mm, which hold the first two rows whole,
    // since the second ends at 60 mm.
    EXPECT_TRUE(
        recorte(pdf, QRectF(0, 0, 210, 70), 150).save(telas + QStringLiteral("/etiquetas-folha.png")));
}

// Every TEST_P of the fixture runs once on each database; dbKindName supplies the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Backends, EtiquetasLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
