// The quote documents over a real store: the built-in A4 layout written for a new template, the quote's PDF
// read back as text (kit lines left out, one or three total lines, the file named by language), the store
// settings a template may read, the print on the private print server's queue, the template and print
// dialogs, and the after-quote dialog's e-mail with its refusals and its text selection.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "FakeHttpServer.h"
#include "FilaImpressaoTeste.h"
#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "cloud/qelUrls.h"
#include "objects/PastaPrograma.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLang.h"
#include "objects/qzMovEst.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/ui/MessageTarget.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/PerfilImpressora.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "sales/GravaOrcamento.h"
#include "sales/RegistraVendas.h"
#include "sales/qzValidadeOrcamento.h"
#include "sales/qzaDmOrc.h"
#include "sales/qzaFrmAposOrc.h"
#include "sales/qzaFrmConfig_Orcamento.h"
#include "sales/qzaFrmImprimeOrcamento.h"
#include "sales/qzafbOrcamento.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"
#include "shell/qzaDocEdit.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Takes the amount as text with a decimal point, whatever separator the store's format shows.
Currency dinDoc(const char *texto) {
    return Currency::fromString(QString::fromLatin1(texto));
}

// The -layout option keeps the page's columns, so a label and its amount stay on one text line,
// which the search for "Total" followed by 54,70 relies on. The final "-" sends the text to
// standard output. If the tool is missing, the expectation fails and the result is empty, so the
// searches for expected text fail too.
QString textoDoPdf(const QString &arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext (poppler-utils) missing or stuck";
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A text-printer quote: the number, then each printed line's description.
const QByteArray ModeloTextoOrc =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><Report Name=\"repOrcTxt\"><Page Kind=\"TfrxDMPPage\" "
    "PaperWidth=\"102\" PaperHeight=\"0\"><Band Kind=\"Title\" Name=\"T\" Height=\"4.2333\"><DotMatrixMemo "
    "Name=\"N\" Left=\"0\" Top=\"0\" Width=\"101.6\" Height=\"4.2333\" Text=\"ORÇAMENTO "
    "[dbOrc.&#34;Numero&#34;]\"/>"
    "</Band><Band Kind=\"MasterData\" Name=\"I\" DataSet=\"dbItens\" Height=\"4.2333\"><DotMatrixMemo "
    "Name=\"D\" "
    "Left=\"0\" Top=\"0\" Width=\"101.6\" Height=\"4.2333\" "
    "Text=\"[dbItens.&#34;DescrOriginal&#34;]\"/></Band>"
    "</Page></Report>";

// The fixture stores two customers, Ana with an e-mail address and Bruno without one, and gives
// the tests builders for quotes and templates. The receipt settings, the number format and the
// file viewer live outside the fixture, so SetUp keeps their old values and TearDown puts them
// back.
class DocsOrcamento : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip inside the base SetUp returns only from that function. Without
        // this check the code below would go on using a store that was not opened.
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraVendas();
        db::Table c(*db, QStringLiteral("Cliente"));
        c.open();
        c.append();
        c.field(QStringLiteral("Nome")).setString(QStringLiteral("Ana Souza"));
        c.field(QStringLiteral("Email")).setString(QStringLiteral("ana@loja.test"));
        c.post();
        // The ID is read after post, once the row is stored.
        ana = c.field(QStringLiteral("ID")).asInt64();
        c.append();
        // Bruno gets no e-mail on purpose: the after-quote test needs a customer it must refuse.
        c.field(QStringLiteral("Nome")).setString(QStringLiteral("Bruno Lima"));
        c.post();
        bruno = c.field(QStringLiteral("ID")).asInt64();
        // The built-in template reads this setting, and the PDF test looks for "Loja Central" in
        // the printed text.
        executa(QStringLiteral("UPDATE Config SET RecNomeLoja = :n"),
                {{"n", Variant(QStringLiteral("Loja Central"))}});
        // The receipt settings are kept as one text, so TearDown can undo whatever templates,
        // printers or copies a test chose.
        reciboAntes = gRecibo().text();
        formatoAntes =
            std::tuple(ConfigGlobal().fmt_moeda, ConfigGlobal().fmt_decimais, ConfigGlobal().fmt_sep_decimal);
        // The amounts expected in the PDF, such as 24,70 and 51,23, have two decimals and a comma.
        ConfigGlobal().fmt_moeda = true;
        ConfigGlobal().fmt_decimais = 2;
        ConfigGlobal().fmt_sep_decimal = QStringLiteral(",");
        mostraAntes = TdmComp::MostraArquivo();
        // MostraArquivo gives access to the handler itself, so assigning here replaces it.
        // Finished files are then only noted in mostrados, and a test can check which path was
        // handed over and how often.
        TdmComp::MostraArquivo() = [this](const QString &a) { mostrados << a; };
    }
    void TearDown() override {
        // The driver, the message answerer, the designer and the file handler may hold lambdas
        // that capture this fixture or a test's locals. All four are replaced before the fixture
        // goes away.
        BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
        TdmOrc::Designer() = {};
        TdmComp::MostraArquivo() = mostraAntes;
        gRecibo().setText(reciboAntes);
        std::tie(ConfigGlobal().fmt_moeda, ConfigGlobal().fmt_decimais, ConfigGlobal().fmt_sep_decimal) =
            formatoAntes;
        ConfigGlobal().EmailOrc_Subject.clear();
        ConfigGlobal().EmailOrc_FromName.clear();
        ConfigGlobal().EmailOrc_FromEmail.clear();
        // PDFs are named by quote number, and the tests number their quotes from 1 again, so a
        // file left behind could pass for the next test's result.
        QDir(CaminhoPrograma(QStringLiteral("PDF"))).removeRecursively();
        LojaAberta::TearDown();
    }

    // Adds an item to the quote's own list and returns it by reference, so the caller can set the
    // discount, the kit flags or the note in place. The total is given by the caller and not
    // worked out here: 2 × 12.35 is passed as 24.70.
    static TqzItemMovEst &linha(TqzMovEst &me, std::int64_t produto, const QString &descr, double quant,
                                const char *unit, const char *total) {
        TqzItemMovEst &it = *me.Itens().NewItem();
        it.imProduto = std::uint32_t(produto);
        it.imProdutoDescr = descr;
        it.imQuant = quant;
        it.imUnitario = dinDoc(unit);
        it.imTotalSemDesc = dinDoc(total);
        return it;
    }
    // 2 × 12.35 with 1.10 off; a kit of 30.00 with its two components, one with a note; 2.37 off the quote.
    QString orcamento(std::int64_t cliente, bool comDesconto) {
        // Items refer to products by ID, so the four names are first looked up in the store's
        // products.
        const std::int64_t cafe = produto(QStringLiteral("Café torrado")),
                           cesta = produto(QStringLiteral("Cesta básica")),
                           leite = produto(QStringLiteral("Leite integral")),
                           pao = produto(QStringLiteral("Pão de forma"));
        TqzMovEst me;
        me.SetTipo(ttVenda);
        me.SetCliente(std::int32_t(cliente));
        me.SetFunc(QStringLiteral("admin"));
        me.SetObs(QStringLiteral("Entrega em 5 dias"));
        linha(me, cafe, QStringLiteral("Café torrado"), 2, "12.35", "24.70").imDescItem =
            comDesconto ? dinDoc("1.10") : Currency();
        // The kit's 30.00 equals its two components, 1 × 10 and 2 × 10. The parent and child flags
        // are what tells these lines apart from ordinary ones.
        linha(me, cesta, QStringLiteral("Cesta básica"), 1, "30", "30").imComboPai = true;
        linha(me, leite, QStringLiteral("Leite integral"), 1, "10", "10").imComboFilho = true;
        TqzItemMovEst &p = linha(me, pao, QStringLiteral("Pão de forma"), 2, "10", "20");
        p.imComboFilho = true;
        p.imObs = QStringLiteral("sem casca");
        // The gross total must count the kit once: 24.70 + 30.00 = 54.70. Adding the components as
        // well would give 84.70.
        me.SetTotalBruto(me.Itens().calcTotalBruto());
        // With discounts, 1.10 on the items and 2.37 on the whole quote make 3.47, which leaves
        // 54.70 - 3.47 = 51.23 to pay.
        me.SetDescItens(comDesconto ? dinDoc("1.10") : Currency());
        me.SetDescRat(comDesconto ? dinDoc("2.37") : Currency());
        TqzValidadeOrcamento v;
        v.Modo = TqzValidadeOrcamento::vmTempo;
        v.Tempo = 15;
        v.DataInicial = DateTime::encode(2025, 3, 1);
        // Mode, length and start date must be set before ValidoAte is called, since it works out
        // the end date from them: 1 March 2025 plus 15 days is 16 March 2025.
        v.Data = v.ValidoAte();
        // The answer is the quote's UID, which the tests pass on to Localiza, Gera_PDF and the
        // dialogs. The order of these calls also matters, because the first quote saved becomes
        // number 1 and the second number 2.
        return GravaOrcamento(*db).Salva(me, v, QString());
    }
    // A quote template row of its own; its UID.
    QString modelo(const QByteArray &texto) {
        const QString uid = Guid::create().toString();
        db::Table t(*db, QStringLiteral("Doc"));
        t.open();
        t.append();
        t.field(QStringLiteral("UID")).setString(uid);
        t.field(QStringLiteral("Tipo")).setInt(TipoDocRecibo::Orcamento);
        t.field(QStringLiteral("Nome")).setString(QStringLiteral("Orçamento A4"));
        t.field(QStringLiteral("Doc")).setBytes(texto);
        t.post();
        // The row was written through a separate table object, so the program's own tbDoc is
        // refreshed to see the new template.
        dados->Tab().tbDoc.refresh();
        return uid;
    }
    // Answers Yes to questions and Ok to the rest, and notes each text in programa.mensagens.
    // Refusals can then be checked by their message.
    void respondeSim() {
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            programa.mensagens << r.text;
            return r.kind == widgets::MessageRequest::Kind::Question ? widgets::MessageAnswer::Yes
                                                                     : widgets::MessageAnswer::Ok;
        });
    }

    std::int64_t ana = 0, bruno = 0;
    QString reciboAntes;
    std::tuple<bool, int, QString> formatoAntes;
    std::function<void(const QString &)> mostraAntes;
    QStringList mostrados;
};

TEST_P(DocsOrcamento, ANewTemplateIsTheBuiltInLayoutAndTheQuotePdfShowsItsLinesAndTotals) {
    FormatoBrasil formato;
    const QString uid = orcamento(ana, true);
    TdmOrc &dm = CriaDmOrc(dados->Db());
    QTemporaryDir pasta;
    const QString arq = pasta.filePath(QStringLiteral("novo.xml"));
    QStringList desenhados;
    TdmOrc::Designer() = [&](report::Report &rep) {
        desenhados << rep.fileName;
        EXPECT_TRUE(rep.hasDataSet(QStringLiteral("dbTaxOrc")));
    };
    // A roll template starts empty; an A4 one from the built-in layout, which the designer then gets.
    const QString rolo = pasta.filePath(QStringLiteral("rolo.xml"));
    dm.Personalizar(rolo, true, false);
    // For the roll, the designer was still called with the path, but no file was written
    // beforehand.
    EXPECT_FALSE(QFile::exists(rolo));
    dm.Personalizar(arq, false, false);
    EXPECT_EQ(desenhados, (QStringList{rolo, arq}));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The comparison is byte for byte, so the template stored from these bytes further down is
    // exactly the built-in layout.
    EXPECT_EQ(bytes, TdmOrc::ModeloPadrao());
    // ObtemParams reads the template file and names the store settings it refers to.
    EXPECT_EQ(TdmOrc::ObtemParams(arq),
              (QStringList{QStringLiteral("RecNomeLoja"), QStringLiteral("RecAddObsItem")}));

    gRecibo().SetModeloEmailOrc(modelo(bytes));
    // The quote holds only the user name "admin". The printed "por Marta Dias" must therefore come
    // from this user's row.
    executa(QStringLiteral("UPDATE Usuario SET Nome = :n WHERE Username = :u"),
            {{"n", Variant(QStringLiteral("Marta Dias"))}, {"u", Variant(QStringLiteral("admin"))}});
    // Confirms that the update hit exactly one user. Otherwise a missing admin row would show up
    // only as a missing text in the PDF.
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Usuario WHERE Nome = :n"),
                    {{"n", Variant(QStringLiteral("Marta Dias"))}}),
              1);
    const QString pdf = dm.Gera_PDF(uid);
    EXPECT_EQ(pdf, QDir(CaminhoPrograma(QStringLiteral("PDF"))).filePath(QStringLiteral("Orcamento_1.pdf")));
    // The path was handed to the viewer exactly once.
    EXPECT_EQ(mostrados, QStringList{pdf});
    const QString texto = textoDoPdf(pdf);
    // The amounts follow from the quote: 24,70 for the coffee, a subtotal of 54,70, discounts of
    // 1,10 + 2,37 = 3,47, and a final total of 51,23. Labels and amounts are looked for
    // separately, so their exact spacing on the page does not matter.
    for (const QString &esperado : {QStringLiteral("Loja Central"),
                                    QStringLiteral("Cliente: Ana Souza"),
                                    QStringLiteral("Orçamento"),
                                    QStringLiteral("Número: 1"),
                                    QStringLiteral("Valido até 16/03/2025"),
                                    QStringLiteral("Página 1 de 1"),
                                    QStringLiteral("Quantidade X Descrição"),
                                    QStringLiteral("Café torrado"),
                                    QStringLiteral("24,70"),
                                    QStringLiteral("Leite integral"),
                                    QStringLiteral("Pão de forma"),
                                    QStringLiteral("sem casca"),
                                    QStringLiteral("Subtotal"),
                                    QStringLiteral("54,70"),
                                    QStringLiteral("3,47"),
                                    QStringLiteral("Total Final"),
                                    QStringLiteral("51,23"),
                                    QStringLiteral("Observações:"),
                                    QStringLiteral("Entrega em 5 dias"),
                                    QStringLiteral("por Marta Dias")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << " in:\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Cesta"))) << "a kit line does not print, its components do";

    // Without a discount the one line "Total"; the PDF is named in the interface language.
    const QString sem = orcamento(ana, false);
    QDir().mkpath(CaminhoPrograma(QStringLiteral("Language")));
    {
        // The inner block closes both files, so their content is on disk before Init reads the
        // language again.
        QFile ini(CaminhoPrograma(QStringLiteral("Language/Language.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("Language=ES\r\n");
        QFile lng(CaminhoPrograma(QStringLiteral("Language/vuzuruzi.es.lng")));
        ASSERT_TRUE(lng.open(QIODevice::WriteOnly));
        lng.write("x=y\r\n");
    }
    TqzLang::Get().Init(false);
    const QString pdfSem = dm.Gera_PDF(sem);
    // The folder is removed and the language read again before the results are checked, so the
    // Spanish setting does not reach the rest of the test or later ones.
    QDir(CaminhoPrograma(QStringLiteral("Language"))).removeRecursively();
    TqzLang::Get().Init(false);
    // This is the second quote saved in the test, hence the 2.
    EXPECT_EQ(QFileInfo(pdfSem).fileName(), QStringLiteral("Cotizacion_2.pdf"));
    const QString t2 = textoDoPdf(pdfSem);
    EXPECT_FALSE(t2.contains(QStringLiteral("Subtotal"))) << t2.toStdString();
    // With no discount the total equals the gross 54,70. The pattern accepts the amount with or
    // without "R$" in front.
    EXPECT_TRUE(t2.contains(QRegularExpression(QStringLiteral("Total\\s+(R\\$\\s*)?54,70"))))
        << t2.toStdString();
    // A UID that matches no quote gives an empty path, not an exception.
    EXPECT_TRUE(dm.Gera_PDF(Guid::create().toString()).isEmpty());

    const QString telas = qEnvironmentVariable("QZ_TELAS");
    if (!telas.isEmpty() && GetParam() == DbKind::Sqlite) {
        QProcess p;
        // With -singlefile pdftoppm writes only the first page and adds no page number to the
        // name, so the picture is quote-pdf.png.
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, telas + QStringLiteral("/quote-pdf")});
        EXPECT_TRUE(p.waitForFinished(60000));
    }
}

TEST_P(DocsOrcamento, ATemplateSeesOnlyThePrintableStoreSettings) {
    const QString uid = orcamento(ana, true);
    TdmOrc &dm = CriaDmOrc(dados->Db());
    // The quote is located first, because CreateReport gets only the template's path and no quote.
    ASSERT_TRUE(dm.Localiza(uid));
    QTemporaryDir pasta;
    // Writes a template with a single memo that reads one configuration field and returns its
    // path. The &#34; entities are quotation marks inside the XML attribute, so for Urls the
    // memo's text is [dbConfig."Urls"]. The file is named after the field, so the cases do not
    // overwrite one another.
    const auto comCampo = [&](const char *campo) {
        const QString arq = pasta.filePath(QString::fromLatin1(campo) + QStringLiteral(".xml"));
        QFile f(arq);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><Report Name=\"r\"><Page><Band "
                       "Kind=\"PageHeader\" Name=\"C\" Height=\"10\"><Memo Name=\"M\" Left=\"0\" Top=\"0\" "
                       "Width=\"100\" Height=\"8\" Text=\"[dbConfig.&#34;") +
            campo + "&#34;]\"/></Band></Page></Report>");
        // Closing flushes the text, so the report reads a complete file.
        f.close();
        return arq;
    };
    // Being left out of the list is not enough: a template that names the field anyway must fail
    // as soon as the report is created, before anything can be printed.
    for (const char *segredo : {"Urls", "Parameters", "StoreData", "EmailDestino"}) {
        EXPECT_FALSE(TdmOrc::CamposConfig().contains(QString::fromLatin1(segredo)));
        EXPECT_THROW(dm.CreateReport(comCampo(segredo)), report::ReportError) << segredo;
    }
    // These fields use the same template form, which shows that the exceptions above come from the
    // field's name and not from the way the template is written.
    for (const char *visivel : {"RecNomeLoja", "DocParam_Tel", "fmt_decimais"})
        EXPECT_NO_THROW(dm.CreateReport(comCampo(visivel))) << visivel;
}

TEST_P(DocsOrcamento, ThePrintDialogStoresItsChoicesAndPrintsOnTheTerminalsQueue) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    FormatoBrasil formato;
    const QString uid = orcamento(ana, true);
    const QString a4 = modelo(TdmOrc::ModeloPadrao());
    const QString texto = modelo(ModeloTextoOrc);
    respondeSim();
    QStringList titulos;
    // First no printer: refused and the dialog stays; then the queue and the A4 template.
    BaseDialog::setDriver([&](BaseDialog &d) {
        // Other dialogs are left alone by this driver.
        auto *p = qobject_cast<TFrmImprimeOrcamento *>(&d);
        if (!p) return;
        titulos << p->windowTitle() + u'|' + p->lbTitulo->text() + u'|' + p->lbValor->text();
        // Index -1 leaves no printer chosen, so the first click must be refused with a message
        // while the dialog stays open. The second click on the same dialog then prints.
        p->cbImpressora->setCurrentIndex(-1);
        p->btnImprimir->click();
        EXPECT_TRUE(p->isVisible());
        p->cbImpressora->setCurrentIndex(p->cbImpressora->findText(fila.nome()));
        p->edModelo->SetIDDoc(a4);
        p->edCopias->setValue(1);
        p->btnImprimir->click();
    });
    // Imprime() returns a callable, the hook through which the quote is printed here. Calling it
    // with the UID opens the dialog that the driver above fills.
    TfbOrcamento::Imprime()(uid);
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Imprimir Orçamento|Orçamento para Ana Souza|R$ 51,23")});
    EXPECT_TRUE(programa.mensagens.contains(QStringLiteral("É necessário selecionar uma impressora")));
    // An ASSERT, because the first job is read by index right after and must exist.
    ASSERT_TRUE(fila.esperaTrabalhos(1));
    QTemporaryDir pasta;
    // The A4 job reaches the queue as a PDF, so it is saved to a file and read back like the
    // generated one. The inner block closes the file before pdftotext opens it.
    const QString job = pasta.filePath(QStringLiteral("job.pdf"));
    {
        QFile f(job);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fila.trabalhos().at(0));
    }
    const QString lido = textoDoPdf(job);
    EXPECT_TRUE(lido.contains(QStringLiteral("Número: 1"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("51,23")));
    // The printer and the template were chosen in the dialog only, so finding them here shows that
    // printing also stored the choice.
    EXPECT_EQ(gRecibo().Impressora(TipoDocRecibo::Orcamento), fila.nome());
    EXPECT_EQ(gRecibo().Modelo(TipoDocRecibo::Orcamento), a4);
    // The template's UID must appear in the options column as well, so the choice is in the
    // database and not only in memory.
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT Opcoes FROM Terminal WHERE Opcoes IS NOT NULL")).toString().contains(a4))
        << "kept in this terminal's row";

    // The options only keep the choice; a text template then goes raw through orcamento.txt.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *p = qobject_cast<TFrmImprimeOrcamento *>(&d)) {
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Opções de Impressão"));
            EXPECT_EQ(p->btnImprimir->text(), QStringLiteral("Ok"));
            EXPECT_EQ(p->cbImpressora->currentText(), fila.nome());
            p->edModelo->SetIDDoc(texto);
            p->btnImprimir->click();
        }
    });
    TdmOrc &dm = CriaDmOrc(dados->Db());
    // The dialog gets only dm and no UID, so the quote has to be located beforehand.
    ASSERT_TRUE(dm.Localiza(uid));
    EXPECT_TRUE(TFrmImprimeOrcamento::MostrarOpcoes(dm));
    // Proving that nothing comes means waiting out the time given, so this call has a limit of its
    // own.
    EXPECT_FALSE(fila.esperaTrabalhos(2, 1500)) << "options only print nothing";
    // The text goes in the queue's printer profile, as a receipt does: an ESC/POS printer at its factory
    // settings gets initialise, the Windows-1252 table, the text, the skipped lines and the cut.
    TPerfilImpressora::GravaPerfil(fila.nome(), TipoPerfil::EscPos);
    // These two settings decide the end of the job: two skipped lines become two CR LF pairs, and
    // the cut adds the last three bytes.
    gRecibo().SetCortarPapel(true);
    gRecibo().SetSaltoFimRecibo(2);
    dm.Imprime(uid);
    ASSERT_TRUE(fila.esperaTrabalhos(2));
    const QByteArray raw = fila.trabalhos().at(1);
    // None of these bytes is zero, so the QByteArray built from the literal keeps the whole
    // sequence.
    const QByteArray inicio("\x1b\x40\x1b\x74\x10"); // ESC @, ESC t 16 (WPC1252)
    const QByteArray fim("\r\n\r\n\x1d\x56\x01");    // two empty lines, GS V 1 (partial cut)
    EXPECT_TRUE(raw.startsWith(inicio)) << raw.toHex(' ').toStdString();
    EXPECT_TRUE(raw.endsWith(fim)) << raw.toHex(' ').toStdString();
    // The literal is split after \xc7 because the A that follows is also a hexadecimal digit and
    // would be taken into the escape.
    EXPECT_TRUE(raw.contains("OR\xc7"
                             "AMENTO 1\r\n"))
        << raw.toHex(' ').toStdString(); // Ç in page 16
    EXPECT_TRUE(raw.contains("Leite integral\r\n"));
    EXPECT_FALSE(raw.contains("Cesta"));
    // The two ESC bytes are the ones that open the job. The cut begins with GS, 0x1D, so it does
    // not add to the count.
    EXPECT_EQ(raw.count("\x1b"), 2) << "no other command: " << raw.toHex(' ').toStdString();
    // The text of the raw print is also left in this file in the program's folder.
    EXPECT_TRUE(QFile::exists(CaminhoPrograma(QStringLiteral("orcamento.txt"))));

    // A printer that is not installed is an error, not a print elsewhere.
    gRecibo().SetImpressora(TipoDocRecibo::Orcamento, QStringLiteral("nao-existe"));
    // The A4 template is chosen again, so the error is tested on the page print and not on the raw
    // text path.
    gRecibo().SetModelo(TipoDocRecibo::Orcamento, a4);
    EXPECT_ANY_THROW(dm.Imprime(uid));
    // Two jobs are in the queue by now, so a third would mean that the quote went to the installed
    // printer instead.
    EXPECT_FALSE(fila.esperaTrabalhos(3, 1500));
}

TEST_P(DocsOrcamento, TheTemplateDialogNeedsBothTemplatesAndKeepsThem) {
    const QString a4 = modelo(TdmOrc::ModeloPadrao());
    respondeSim();
    // Both templates are emptied, which is the state in which the dialog must open with its error
    // label showing.
    gRecibo().SetModelo(TipoDocRecibo::Orcamento, QString());
    gRecibo().SetModeloEmailOrc(QString());
    // Starts as false, so the check after Editar also fails if the driver never reached the
    // dialog.
    bool erroVisivel = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmConfig_Orcamento *>(&d);
        if (!c) return;
        erroVisivel = c->lbErro->isVisible();
        EXPECT_EQ(c->edCopias->value(), 1);
        // With only the print template chosen, saving must be refused and the dialog must stay.
        // Once the e-mail template is set too, F2 saves just as the button does.
        c->edModelo->SetIDDoc(a4);
        c->cmSalvar->click();
        EXPECT_TRUE(c->isVisible()) << "the e-mail template is missing";
        c->edModeloEmail->SetIDDoc(a4);
        c->edCopias->setValue(3);
        QTest::keyClick(c, Qt::Key_F2);
    });
    EXPECT_TRUE(TFrmConfig_Orcamento::Editar(true));
    EXPECT_TRUE(erroVisivel);
    // Exactly one message: the first attempt was refused and the second went through without a
    // complaint.
    EXPECT_EQ(programa.mensagens.count(QStringLiteral("É necessário selecionar um modelo / layout")), 1);
    EXPECT_EQ(gRecibo().Modelo(TipoDocRecibo::Orcamento), a4);
    EXPECT_EQ(gRecibo().ModeloEmailOrc(), a4);
    EXPECT_EQ(gRecibo().Copias(TipoDocRecibo::Orcamento), 3);

    // Cancelled: nothing changes.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *c = qobject_cast<TFrmConfig_Orcamento *>(&d)) {
            // Both templates are now stored, so the error label stays hidden. The 7 typed next
            // must be dropped by Escape, leaving the 3 saved before.
            EXPECT_FALSE(c->lbErro->isVisible());
            c->edCopias->setValue(7);
            QTest::keyClick(c, Qt::Key_Escape);
        }
    });
    TfbOrcamento::Opcoes()(QString());
    EXPECT_EQ(gRecibo().Copias(TipoDocRecibo::Orcamento), 3);
}

// The e-mail of a quote: refused for a customer without address and for an empty subject, nothing posted;
// sent with the store's sender, the row then marked; a refused post leaves the row as it was.
TEST_P(DocsOrcamento, TheAfterQuoteDialogRefusesWhatCannotBeSentAndMarksWhatWasSent) {
    FormatoBrasil formato;
    // Bruno's quote is saved first and becomes number 1, so Ana's is number 2. The default subject
    // checked further down depends on this order.
    const QString semEmail = orcamento(bruno, true);
    const QString uid = orcamento(ana, true);
    gRecibo().SetModeloEmailOrc(modelo(TdmOrc::ModeloPadrao()));
    ConfigGlobal().EmailOrc_FromName = QStringLiteral("Loja Central");
    ConfigGlobal().EmailOrc_FromEmail = QStringLiteral("loja@loja.test");
    FakeHttpServer mailer;
    // Points the mailer address at the local fake server, under the same path that is routed on
    // the next line. Posts can then be counted and read back.
    TqelUrls::Instance().SetString(QStringLiteral("mailer=") + mailer.baseUrl() + QStringLiteral("/mailer/"));
    mailer.route(QStringLiteral("/mailer/"), FakeReply::text(QStringLiteral("ok")));
    respondeSim();
    TdmOrc &dm = CriaDmOrc(dados->Db());

    // The "?" marks a value that was never set, so an empty para afterwards proves that the dialog
    // opened and its field was empty.
    QString para = QStringLiteral("?"), titulo;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *a = qobject_cast<TFrmAposOrc *>(&d)) {
            para = a->edPara->text();
            titulo = a->lbTitulo->text();
            // In this e-mail-only form there is no box to tick for sending; the OK button itself
            // reads "Enviar".
            EXPECT_FALSE(a->ckEnviar->isVisible());
            EXPECT_EQ(a->btnOk->text(), QStringLiteral("Enviar"));
            a->btnOk->click();
            EXPECT_TRUE(a->isVisible());
        }
    });
    TFrmAposOrc::Editar(dm, semEmail, true);
    EXPECT_TRUE(para.isEmpty());
    EXPECT_EQ(titulo, QStringLiteral("Orçamento para Bruno Lima"));
    EXPECT_TRUE(programa.mensagens.contains(QStringLiteral("É necessário informar o e-mail do cliente")));

    // The word BLANK makes the subject field open empty, whereas an empty setting, as used further
    // down, gives the default subject with the quote's number.
    ConfigGlobal().EmailOrc_Subject = QStringLiteral("BLANK");
    QString assunto = QStringLiteral("?");
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *a = qobject_cast<TFrmAposOrc *>(&d)) {
            assunto = a->edAssunto->text();
            a->btnOk->click();
        }
    });
    TFrmAposOrc::Editar(dm, uid, true);
    EXPECT_TRUE(assunto.isEmpty());
    EXPECT_TRUE(programa.mensagens.contains(QStringLiteral("É necessário preencher o assunto")));
    // Neither the missing address nor the empty subject got as far as a post.
    EXPECT_EQ(mailer.callCount(QStringLiteral("/mailer/")), 0);

    // The full dialog after a new quote, with printing off: the mail goes with the default subject.
    ConfigGlobal().EmailOrc_Subject.clear();
    QString de;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *a = qobject_cast<TFrmAposOrc *>(&d)) {
            de = a->lbDe->text();
            assunto = a->edAssunto->text();
            EXPECT_EQ(a->lbTitulo->text(), QStringLiteral("Orçamento criado com sucesso!"));
            EXPECT_EQ(a->lbValor->text(), QStringLiteral("R$ 51,23"));
            // setChecked leaves the box ticked whatever its state was, while click on the next
            // line toggles. Printing must therefore be on when the dialog opens, or the check
            // after the click would fail.
            a->ckEnviar->setChecked(true);
            a->ckImprimir->click();
            EXPECT_FALSE(a->ckImprimir->isChecked());
            EXPECT_FALSE(a->lbImpressora->isVisible());
            EXPECT_EQ(a->ckImprimir->text(), QStringLiteral("Imprimir"));
            const QString telas = qEnvironmentVariable("QZ_TELAS");
            if (!telas.isEmpty() && GetParam() == DbKind::Sqlite) {
                QTest::qWait(100);
                EXPECT_TRUE(a->grab().toImage().save(telas + QStringLiteral("/quote-after-save.png")));
            }
            a->btnOk->click();
        }
    });
    TFrmAposOrc::Editar(dm, uid, false);
    EXPECT_EQ(de, QStringLiteral("Loja Central <loja@loja.test>"));
    EXPECT_EQ(assunto, QStringLiteral("Orçamento #2"));
    // An ASSERT, because the form fields are taken from the last request, which must exist.
    ASSERT_EQ(mailer.callCount(QStringLiteral("/mailer/")), 1);
    const auto campos = camposDoForm(mailer.lastRequest(QStringLiteral("/mailer/")));
    EXPECT_EQ(campos.value(QStringLiteral("to[][email]")), QStringLiteral("ana@loja.test"));
    EXPECT_EQ(campos.value(QStringLiteral("from_email")), QStringLiteral("loja@loja.test"));
    EXPECT_EQ(campos.value(QStringLiteral("body")),
              QStringLiteral("Olá,\\n\\nSegue orçamento solicitado em anexo.\\n\\nObrigado!\\n"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT eMailEnviadoPor FROM Orcamento WHERE UID = :u"), {{"u", Variant(uid)}})
            .toString(),
        QStringLiteral("Loja Central <loja@loja.test>"));
    EXPECT_TRUE(QDir(CaminhoPrograma(QStringLiteral("Orcamentos"))).entryList(QDir::Files).isEmpty());

    // The service refuses: the message is shown and the other quote stays unmarked.
    mailer.route(QStringLiteral("/mailer/"), FakeReply::text(QStringLiteral("indisponível"), 500));
    // Bruno needs an address now. Otherwise the dialog would refuse before posting, and the
    // server's refusal would never be tested.
    executa(QStringLiteral("UPDATE Cliente SET Email = 'bruno@loja.test' WHERE ID = :c"),
            {{"c", Variant(bruno)}});
    programa.mensagens.clear();
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *a = qobject_cast<TFrmAposOrc *>(&d)) a->btnOk->click();
    });
    TfbOrcamento::EnviaEmail()(semEmail);
    // One accepted post plus this refused one, so the request did reach the server before it
    // failed.
    EXPECT_EQ(mailer.callCount(QStringLiteral("/mailer/")), 2);
    EXPECT_FALSE(programa.mensagens.isEmpty());
    // Only Ana's quote counts as sent; the failed post did not mark Bruno's.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Orcamento WHERE eMailEnviado = :s"),
                    {{"s", Variant(true)}}),
              1);
}

// Entering "Para" selects its whole address even when a click placed the cursor; the posted message selects
// "Para" or the sender line by its parameter, and the dialog's handle takes nothing once it is gone.
TEST_P(DocsOrcamento, TheAfterQuoteDialogSelectsTheWholeAddressOfParaOrDe) {
    const QString uid = orcamento(ana, false);
    // The tags show that the name is treated as plain text. text() would return them either way,
    // but the selectedText compared further down would lose them if the label rendered them as
    // formatting.
    ConfigGlobal().EmailOrc_FromName = QStringLiteral("Loja <b>Central</b>");
    ConfigGlobal().EmailOrc_FromEmail = QStringLiteral("loja@loja.test");
    TdmOrc &dm = CriaDmOrc(dados->Db());
    std::uintptr_t handle = 0;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *a = qobject_cast<TFrmAposOrc *>(&d);
        if (!a) return;
        // The handle is copied out of the driver so that it can be tried again after the dialog is
        // gone.
        handle = a->Handle();
        a->activateWindow();
        // A widget has focus only in the active window, so the focus check after the click needs
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(a));
        EXPECT_EQ(a->lbDe->text(), QStringLiteral("Loja <b>Central</b> <loja@loja.test>"));

        // The click lands near the left edge, where it would normally just place the cursor. The
        // queued events are then processed before the selection is checked.
        QTest::mouseClick(a->edPara, Qt::LeftButton, {}, QPoint(8, a->edPara->height() / 2));
        QCoreApplication::processEvents();
        EXPECT_TRUE(a->edPara->hasFocus());
        EXPECT_EQ(a->edPara->selectedText(), QStringLiteral("ana@loja.test"));

        struct Caso {
            std::uintptr_t wParam;
            QString para, de;
        };
        // Parameter 0 selects "Para" and 1 the sender line. 7 stands for an unknown value and must
        // select neither.
        const Caso casos[] = {
            {0, QStringLiteral("ana@loja.test"), QString()},
            {1, QString(), QStringLiteral("Loja <b>Central</b> <loja@loja.test>")},
            {7, QString(), QString()},
        };
        for (const Caso &c : casos) {
            // Both selections are cleared before each post, so one left over from the previous
            // case cannot satisfy the checks.
            a->edPara->deselect();
            a->lbDe->setSelection(0, 0);
            // post only queues the message, and processEvents on the next line delivers it.
            ASSERT_TRUE(ui::MessageTarget::post(handle, TFrmAposOrc::MsgSelecionaTexto, c.wParam));
            QCoreApplication::processEvents();
            EXPECT_EQ(a->edPara->selectedText(), c.para) << c.wParam;
            EXPECT_EQ(a->lbDe->selectedText(), c.de) << c.wParam;
        }
        // Another message leaves the selection alone.
        a->edPara->deselect();
        // The parameter 0 would select "Para" under the right message number, so an empty
        // selection shows that the number itself is checked.
        ASSERT_TRUE(ui::MessageTarget::post(handle, TFrmAposOrc::MsgSelecionaTexto + 1, 0));
        QCoreApplication::processEvents();
        EXPECT_TRUE(a->edPara->selectedText().isEmpty());
    });
    EXPECT_EQ(TFrmAposOrc::Editar(dm, uid, true), 1);
    // A handle other than zero proves that the driver ran, so the refused post on the next line
    // comes from the closed dialog and not from a handle that was never set.
    ASSERT_NE(handle, 0u);
    EXPECT_FALSE(ui::MessageTarget::post(handle, TFrmAposOrc::MsgSelecionaTexto, 0));
}

// Runs the tests above once on SQLite and once on PostgreSQL. The bodies check GetParam() only
// where they write pictures, so the expected texts and amounts are the same for both.
INSTANTIATE_TEST_SUITE_P(Backends, DocsOrcamento, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
