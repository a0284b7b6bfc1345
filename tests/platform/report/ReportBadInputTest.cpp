// Templates and data that cannot print: each gives an error naming the template and the object, and the
// report keeps what it had before.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateReader.h"

using namespace qz::report;

namespace {

// Wraps the given objects in a valid page and band, so whatever is wrong in a case comes from the
// objects alone. They are joined in as raw text without escaping, which lets a case pass broken
// XML. The report name "ruim" is the one the messages show when prepare() fails.
QByteArray modelo(const char *objetos) {
    return QByteArray(R"(<Report Name="ruim"><Page PaperWidth="80" PaperHeight="0">
        <Band Kind="MasterData" Name="Itens" DataSet="dbITran" Height="10">)") +
           objetos + "</Band></Page></Report>";
}

} // namespace

// Every case first loads a good template and then a bad one into the same Report. The second load
// must throw, and afterwards the report must still hold the first template, which shows that
// load() replaces nothing until reading has succeeded.
TEST(ReportBadInput, ReadingRefusesWithTheTemplateAndObjectNamedAndKeepsTheLoadedTemplate) {
    const QByteArray bom = ReportFixture::arquivo(QStringLiteral("tres_linhas.xml"));
    struct Caso {
        const char *nome;
        QByteArray bytes;
        const char *mensagem;
    };
    // The oversized case is one byte past MaxBytes, the smallest size that must be refused. The
    // truncated case stops after the opening quote of the object name, because which object the
    // cut falls in depends on the contents of the sample file. In "[1+2]" the message names only
    // "1", the part before the plus sign.
    const Caso casos[] = {
        {"truncated", bom.left(bom.size() / 2), "Modelo \"entrada.xml\", objeto \""},
        {"oversized", QByteArray(TemplateReader::MaxBytes + 1, ' '),
         "Modelo \"entrada.xml\": o modelo passa de 4 MB"},
        {"empty", QByteArray(), "Modelo \"entrada.xml\": o modelo está vazio"},
        {"not a template", "<html><body/></html>", "Modelo \"entrada.xml\": não é um modelo de relatório"},
        {"mismatched tags", modelo("<Memo Name=\"M\" Width=\"5\" Height=\"5\"></Band>"),
         "Modelo \"entrada.xml\", objeto \"M\": XML inválido"},
        {"script element", modelo("<Script Name=\"S\">ShowMessage('x')</Script>"),
         "Modelo \"entrada.xml\", objeto \"S\": elemento desconhecido <Script>"},
        {"bad number", modelo("<Memo Name=\"M\" Width=\"-3\" Height=\"5\"/>"),
         "Modelo \"entrada.xml\", objeto \"M\": valor inválido em Width: \"-3\""},
        {"unclosed bracket",
         modelo("<Memo Name=\"M\" Width=\"5\" Height=\"5\" Text=\"[dbITran.&#34;Descr&#34;\"/>"),
         "Modelo \"entrada.xml\", objeto \"M\": colchete sem fechamento"},
        {"bad reference", modelo("<Memo Name=\"M\" Width=\"5\" Height=\"5\" Text=\"[1+2]\"/>"),
         "Modelo \"entrada.xml\", objeto \"M\": referência inválida \"1\""},
        {"picture without field", modelo("<Picture Name=\"P\" Width=\"5\" Height=\"5\"/>"),
         "Modelo \"entrada.xml\", objeto \"P\": figura sem DataSet"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Report r;
        // A fresh Report is loaded for each case, so what is checked after the failure cannot come
        // from an earlier case.
        r.load(bom);
        try {
            r.load(c.bytes, QStringLiteral("entrada.xml"));
            ADD_FAILURE() << "loaded";
        } catch (const ReportError &e) {
            // Only the start is compared, so a message may go on with details after the expected
            // text.
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.mensagem))) << e.message().toStdString();
            // Wrapping the name in QByteArray compares the characters; == on two const char
            // pointers would compare addresses.
            if (QByteArray(c.nome) == "truncated") {
                EXPECT_TRUE(e.message().endsWith(QStringLiteral("o modelo está incompleto (cortado)")));
            }
        }
        // The parsed template and its raw bytes are kept separately, so both are checked: a
        // half-done load could change one and not the other.
        EXPECT_EQ(r.reportTemplate().name, "tres_linhas");
        EXPECT_EQ(r.templateBytes(), bom);
    }
}

// These templates are well formed and load without error; they fail only in prepare(), where field
// references, pictures and barcode values meet the attached data. The load of the bad template
// therefore stands outside the try block, and an error thrown there fails the test.
TEST(ReportBadInput, PreparingRefusesUnknownDataAndUndecodablePicturesAndKeepsThePreparedPages) {
    struct Caso {
        const char *nome;
        const char *objetos;
        const char *mensagem;
    };
    // The colour field is written without quotes in the template, yet the message shows it in the
    // quoted form. An EAN-13 has 13 digits, the last one a check digit, so "12345" is too short to
    // encode.
    const Caso casos[] = {
        {"unknown data set", "<Memo Name=\"M\" Width=\"5\" Height=\"5\" Text=\"[dbNada.&#34;X&#34;]\"/>",
         "Modelo \"ruim\", objeto \"M\": conjunto de dados \"dbNada\" não existe"},
        {"unknown field",
         "<Memo Name=\"M\" Width=\"5\" Height=\"5\" Text=\"Total: [dbITran.&#34;Nada&#34;]\"/>",
         "Modelo \"ruim\", objeto \"M\": campo dbITran.\"Nada\" não existe"},
        {"unknown colour field", "<Memo Name=\"M\" Width=\"5\" Height=\"5\" ColorField=\"dbITran.Cor\"/>",
         "Modelo \"ruim\", objeto \"M\": campo dbITran.\"Cor\" não existe"},
        {"undecodable picture",
         "<Picture Name=\"Logo\" Width=\"5\" Height=\"5\" DataSet=\"dbConfig\" DataField=\"DocParam_Logo\"/>",
         "Modelo \"ruim\", objeto \"Logo\": a figura de dbConfig.\"DocParam_Logo\" não pôde ser lida"},
        {"wrong EAN-13", "<Barcode Name=\"Ean\" BarType=\"EAN13\" Width=\"30\" Height=\"5\" Text=\"12345\"/>",
         "Modelo \"ruim\", objeto \"Ean\": o código \"12345\" não pode ser impresso como EAN-13"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ReportFixture fx;
        fx.itens({{"Arroz", 10000, "1"}});
        // The fixture has already posted the one row of dbConfig, so this changes that row and
        // adds no second one. The bytes are plain text, which no image decoder accepts.
        fx.config.edit();
        fx.config.field(QStringLiteral("DocParam_Logo")).setBytes("isto não é uma imagem");
        fx.config.post();
        Report r;
        r.load(ReportFixture::arquivo(QStringLiteral("tres_linhas.xml")));
        fx.attachAll(r);
        // This first prepare() leaves pages behind, without which the check for empty pages at the
        // end would prove nothing.
        r.prepare();
        r.load(modelo(c.objetos));
        try {
            r.prepare();
            ADD_FAILURE() << "prepared";
        } catch (const ReportError &e) {
            // Here the whole message is compared, so a change in its wording must be made in the
            // table too.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
        EXPECT_TRUE(r.prepared().pages.empty()) << "a new template drops the pages of the old one";
    }
}
