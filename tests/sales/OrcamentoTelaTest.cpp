// The quote editor and the quotes browser against the real store server, offscreen: a quote written from the
// codes typed into its entry panel to the stored rows, a kit with its components, the save's refusals with
// the window kept open, the list newest first, approve, refuse and delete with the rows checked by SQL, and
// "Gerar Pedido" cancelled.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "DigitaTeclas.h"
#include "FakeHttpServer.h"
#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "TestHelpers.h"
#include "cloud/qelUrls.h"
#include "objects/PastaPrograma.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaConfigRecibo.h"
#include "sales/CampoValor.h"
#include "sales/GanchosVendas.h"
#include "sales/GravaOrcamento.h"
#include "sales/RegistraVendas.h"
#include "sales/qzValidadeOrcamento.h"
#include "sales/qzaDmOrc.h"
#include "sales/qzaFrmIME_Cli.h"
#include "sales/qzaFrmIME_Prod.h"
#include "sales/qzaFrmIME_Root.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmObsItem.h"
#include "sales/qzaFrmOrcamento.h"
#include "sales/qzafbOrcamento.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Fixture for the quote windows, run once for each database kind. A modal window blocks the test
// that opens it, so the tests install a driver with BaseDialog::setDriver before the call. The
// driver plays the user while the window is up and copies what it sees into locals, which the test
// checks once the call has returned.
class TelasOrcamento : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so this one
        // has to look for it and stop. Otherwise the lines below would use a store that was never
        // opened.
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraVendas();
        IniLocal().setValue(QStringLiteral("tutomode"), QStringLiteral("1"));
        cafe = produto(QStringLiteral("Café torrado 500g"));
        leite = produto(QStringLiteral("Leite integral 1L"));
        db::Table c(*db, QStringLiteral("Cliente"));
        c.open();
        c.append();
        c.field(QStringLiteral("Nome")).setString(QStringLiteral("Ana Souza"));
        c.field(QStringLiteral("Email")).setString(QStringLiteral("ana@loja.test"));
        c.post();
        // The ID is not set by hand: it is read back after the post, and tests compare the stored
        // Cliente column with it.
        ana = c.field(QStringLiteral("ID")).asInt64();
    }
    // The driver, the answerer, the configuration and the hooks live outside the fixture and would
    // reach the next test. The drivers also hold references to locals of a test that has ended, so
    // they are removed first, before the base closes the store.
    void TearDown() override {
        BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
        // Repeated here although the validity test clears it itself, because an exception there
        // would skip that line.
        ConfigGlobal().ValOrc_Tempo = 0;
        GanchosVendas() = TGanchosVendas{};
        IniLocal().setValue(QStringLiteral("tutomode"), QString());
        LojaAberta::TearDown();
    }
    static void digita(TFrmOrcamento &e, const char *codigo, const char *quant) {
        digitaItem(e.PanAddProd(), codigo, quant);
    }
    // Puts the customer straight on the quote's data instead of typing it, then calls Update on
    // the customer panel because the data changed behind it.
    void cliente(TFrmOrcamento &e) {
        e.ME().SetCliente(std::int32_t(ana));
        e.Root().FCli->Update();
    }
    // A saved quote of 3 × 18.90 to Ana.
    QString orcamento() {
        // Builds and saves the quote without opening a window and returns its UID, the key used by
        // the checks. Nothing here works out the line total, so it is given by hand: 3 × 18.90 =
        // 56.70. The header total is taken from the lines and therefore has to be set after them.
        TqzMovEst me;
        me.SetTipo(ttVenda);
        me.SetCliente(std::int32_t(ana));
        me.SetFunc(QStringLiteral("admin"));
        TqzItemMovEst &it = *me.Itens().NewItem();
        it.imProduto = std::uint32_t(cafe);
        it.imQuant = 3;
        it.imUnitario = Currency::fromString(QStringLiteral("18.90"));
        it.imTotalSemDesc = Currency::fromString(QStringLiteral("56.70"));
        me.SetTotalBruto(me.Itens().calcTotalBruto());
        TqzValidadeOrcamento v;
        return GravaOrcamento(*db).Salva(me, v, QString());
    }
    // Answers the questions with Yes and keeps every text.
    void respondeSim() {
        // The text is stored before the answer is given, so a test can check a question even
        // though it was answered at once. Anything that is not a question gets Ok. The lambda
        // holds the fixture's pointer, which is why TearDown has to clear it.
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            programa.mensagens << r.text;
            return r.kind == widgets::MessageRequest::Kind::Question ? widgets::MessageAnswer::Yes
                                                                     : widgets::MessageAnswer::Ok;
        });
    }
    // Reads the stored row rather than the grid, so the result does not depend on a refresh. In
    // these tests 0 is pending, 1 approved, 2 sold and 3 refused.
    std::int64_t status(const QString &uid) {
        return conta(QStringLiteral("SELECT Status FROM Orcamento WHERE UID = :u"), {{"u", Variant(uid)}});
    }

    std::int64_t cafe = 0, leite = 0, ana = 0;
};

TEST_P(TelasOrcamento, ANewQuoteIsWrittenFromItsLinesAndEscDoesNotDropIt) {
    FormatoBrasil formato;
    // The store's default validity: 15 days from today.
    ConfigGlobal().ValOrc_Tempo = 15;
    ConfigGlobal().ValOrc_UTempo = TqzValidadeOrcamento::vuDias;
    const std::int64_t cafe1003 =
        cadastra(QStringLiteral("1003"), QStringLiteral("Café torrado 500g"), "18.90");
    const std::int64_t leite2 = cadastra(QStringLiteral("2001"), QStringLiteral("Leite integral 1L"), "4.79");
    QString salvo;
    QString validade;
    // Runs inside Novo(), while the editor is open. The order matters: the save is tried first
    // without a customer, then Esc, and only then is the customer set and F2 pressed. The two
    // lines must survive both attempts, which the count of stored lines confirms later.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *e = qobject_cast<TFrmOrcamento *>(&d);
        if (!e) return;
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Orçamento"));
        // Copied now because the comparison is made after Novo() has returned and the window is
        // closed.
        validade = e->lbValidade->text();
        digita(*e, "1003", "2");
        digita(*e, "2001", "6");
        // Without a customer the save is refused and the window stays.
        e->cmSalvar->click();
        EXPECT_TRUE(e->isVisible());
        QTest::keyClick(e, Qt::Key_Escape);
        EXPECT_TRUE(e->isVisible()) << "a new quote with lines is not dropped by Esc";
        cliente(*e);
        // Takes a picture only when the environment variable names a folder. It is limited to
        // Sqlite so that the second run of the same test does not overwrite the file. The wait
        // lets pending layout and paint events run before the grab.
        const QString pasta = qEnvironmentVariable("QZ_TELAS");
        if (!pasta.isEmpty() && GetParam() == DbKind::Sqlite) {
            e->resize(1024, 640);
            QTest::qWait(100);
            EXPECT_TRUE(e->grab().toImage().save(pasta + QStringLiteral("/quote-editor.png")));
        }
        // With a customer present the same save goes through and closes the editor, which lets
        // Novo() return.
        QTest::keyClick(e, Qt::Key_F2);
    });
    salvo = TFrmOrcamento::Novo();
    ConfigGlobal().ValOrc_Tempo = 0;
    // Novo() gives an empty text when nothing was saved. The UID is the key of the queries below,
    // so the test stops here and prints the recorded messages, which may tell why the save was
    // refused.
    ASSERT_FALSE(salvo.isEmpty()) << programa.mensagens.join(u'|').toStdString();
    const DateTime ate = DateTime::today().addDays(15);
    EXPECT_EQ(validade, QStringLiteral("15 dias - ") + ate.toDateText());
    EXPECT_EQ(conta(QStringLiteral("SELECT ValModo FROM Orcamento WHERE UID = :u"), {{"u", Variant(salvo)}}),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT ValTempo FROM Orcamento WHERE UID = :u"), {{"u", Variant(salvo)}}),
              15);
    db::Query q = consulta(*db, QStringLiteral("SELECT ValData FROM Orcamento WHERE UID = :u"),
                           {{"u", Variant(salvo)}});
    EXPECT_EQ(q.field(0).asDateTime(), ate);
    EXPECT_TRUE(programa.mensagens.contains(QStringLiteral("É necessário informar o cliente")))
        << programa.mensagens.join(u'|').toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT Cliente FROM Orcamento WHERE UID = :u"), {{"u", Variant(salvo)}}),
              ana);
    // 2 × 18.90 = 37.80 and 6 × 4.79 = 28.74, together 66.54.
    EXPECT_EQ(moeda(QStringLiteral("SELECT Total FROM Orcamento WHERE UID = :u"), {{"u", Variant(salvo)}}),
              Currency::fromString(QStringLiteral("66.54")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM IOrcamento WHERE Orcamento_UID = :u"),
                    {{"u", Variant(salvo)}}),
              2);
    // Item numbers start at 1 and follow the order in which the codes were typed.
    EXPECT_EQ(conta(QStringLiteral("SELECT Produto FROM IOrcamento WHERE Orcamento_UID = :u AND Item = 1"),
                    {{"u", Variant(salvo)}}),
              cafe1003);
    EXPECT_EQ(conta(QStringLiteral("SELECT Produto FROM IOrcamento WHERE Orcamento_UID = :u AND Item = 2"),
                    {{"u", Variant(salvo)}}),
              leite2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran")), 0) << "a quote posts nothing";
}

// A kit typed into the quote's entry panel arrives as its own line with its components under it; F10 on it
// changes the kit, and the components follow; an empty new quote closes with Esc.
TEST_P(TelasOrcamento, AKitTypedIntoAQuoteKeepsItsLineAndItsComponentsFollowIt) {
    FormatoBrasil formato;
    const std::int64_t kit = cadastra(QStringLiteral("KIT7"), QStringLiteral("Kit café da manhã"), "21.90",
                                      [](db::Table &t) { t.field(QStringLiteral("Combo")).setBool(true); });
    const std::int64_t po = cadastra(QStringLiteral("3001"), QStringLiteral("Café em pó 250g"), "12.49");
    const std::int64_t filtro = cadastra(QStringLiteral("3002"), QStringLiteral("Filtro de papel"), "4.35");
    componente(kit, po, 1, "12.49");
    // The price inside the kit, 4.33, differs on purpose from the product's own 4.35, so the
    // stored total shows which one was used: 6 × 4.33 = 25.98, while 6 × 4.35 would be 26.10.
    componente(kit, filtro, 2, "4.33");

    // Novo() would also return an empty text if no window had opened, so the openings are counted
    // as well.
    int abertos = 0;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (qobject_cast<TFrmOrcamento *>(&d)) {
            ++abertos;
            QTest::keyClick(&d, Qt::Key_Escape);
        }
    });
    EXPECT_TRUE(TFrmOrcamento::Novo().isEmpty()) << "an empty new quote closes with Esc";
    EXPECT_EQ(abertos, 1);

    QString editado;
    int linhas = -1;
    BaseDialog::setDriver([&](BaseDialog &d) {
        // F10 opens this dialog while the driver is still busy with the editor, so the driver is
        // entered a second time. This branch handles the inner dialog and returns; the outer call
        // then goes on to set the customer and save.
        if (auto *f = qobject_cast<TFrmObsItem *>(&d)) {
            editado = f->lbProd->text();
            // The field already holds a quantity, so it is selected first and the typed 3 replaces
            // it instead of being added to its digits.
            f->edQtd->selectAll();
            QTest::keyClicks(f->edQtd, QStringLiteral("3"));
            QTest::keyClick(f, Qt::Key_F2);
            return;
        }
        auto *e = qobject_cast<TFrmOrcamento *>(&d);
        if (!e) return;
        digita(*e, "KIT7", "1");
        linhas = e->ME().Itens().Count();
        // Item 0 is the kit, since its line arrives before its components. It is selected
        // explicitly because F10 acts on the selected line, and the test has to change the kit and
        // not a component.
        auto *l = qobject_cast<TFrmIME_Prod *>(e->ME().Itens().GetItem(0)->_Ref.get());
        ASSERT_NE(l, nullptr);
        l->SelectThis();
        // The toolbar's keys reach the window the cashier is typing in.
        e->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(e));
        QTest::keyClick(e, Qt::Key_F10);
        cliente(*e);
        QTest::keyClick(e, Qt::Key_F2);
    });
    const QString salvo = TFrmOrcamento::Novo();
    ASSERT_FALSE(salvo.isEmpty()) << programa.mensagens.join(u'|').toStdString();
    EXPECT_EQ(linhas, 3) << "the kit line and its two components";
    EXPECT_TRUE(editado.contains(QStringLiteral("Kit café da manhã"))) << editado.toStdString();

    struct Linha {
        std::int64_t produto;
        double quant;
        const char *total;
        bool pai, filho;
    };
    // Changing the kit from 1 to 3 multiplies each component by its quantity per kit: 1 × 3 = 3
    // and 2 × 3 = 6. The totals are 3 × 21.90 = 65.70, 3 × 12.49 = 37.47 and 6 × 4.33 = 25.98.
    const Linha esperadas[] = {
        {kit, 3, "65.70", true, false}, {po, 3, "37.47", false, true}, {filtro, 6, "25.98", false, true}};
    // The order by Item is needed by the loop: the kit row has to come first so that its UID is
    // known when the components are compared with it.
    db::Query r =
        consulta(*db,
                 QStringLiteral("SELECT Produto, Quant, Total, ComboPai, ComboFilho, UID, UID_ComboPai "
                                "FROM IOrcamento WHERE Orcamento_UID = :u ORDER BY Item"),
                 {{"u", Variant(salvo)}});
    QString uidKit;
    int n = 0;
    for (; !r.eof(); r.next(), ++n) {
        // Stops before reading past the three expected rows if more were stored; the check on n
        // after the loop catches too few.
        ASSERT_LT(n, 3);
        const Linha &x = esperadas[n];
        SCOPED_TRACE(n);
        EXPECT_EQ(r.field(0).asInt64(), x.produto);
        EXPECT_DOUBLE_EQ(r.field(1).asDouble(), x.quant);
        EXPECT_EQ(r.field(2).asCurrency(), M(x.total));
        EXPECT_EQ(r.field(3).asBool(), x.pai);
        EXPECT_EQ(r.field(4).asBool(), x.filho);
        if (x.pai) uidKit = r.field(5).asString();
        if (x.filho) {
            EXPECT_EQ(r.field(6).asString(), uidKit) << "a component points at its kit line";
        }
    }
    EXPECT_EQ(n, 3);
    // Adding up all three rows would give 129.15, so this fails if the components are charged on
    // top of the kit.
    EXPECT_EQ(moeda(QStringLiteral("SELECT Total FROM Orcamento WHERE UID = :u"), {{"u", Variant(salvo)}}),
              M("65.70"))
        << "the components are inside the kit's price";
}

TEST_P(TelasOrcamento, EditingAQuoteShowsItsLinesAndAnUnknownQuoteIsRefused) {
    const QString uid = orcamento();
    int linhas = -1;
    // This driver stays installed for the second Editar below. If the unknown quote did open, it
    // would be closed with Esc and the test would fail instead of hanging.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *e = qobject_cast<TFrmOrcamento *>(&d)) {
            linhas = e->ME().Itens().Count();
            QTest::keyClick(e, Qt::Key_Escape);
        }
    });
    // Closing with Esc saves nothing, and Editar reports that as false.
    EXPECT_FALSE(TFrmOrcamento::Editar(uid, false));
    EXPECT_EQ(linhas, 1);
    const QString outro = Guid::create().toString();
    // The exception is caught by hand because its text is checked too: it has to end with the UID
    // that was asked for. ADD_FAILURE does not throw by default, so the catch does not hide it.
    try {
        TFrmOrcamento::Editar(outro, false);
        ADD_FAILURE() << "an unknown quote opened";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Não foi possível encontrar o orçamento ") + outro);
    }
}

TEST_P(TelasOrcamento, TheBrowserApprovesRefusesAndDeletesWithTheRowsChecked) {
    const QString velho = orcamento();
    const QString novo = orcamento();
    {
        // Both quotes were created within moments of each other, so one is moved back a day to
        // make the newest-first order certain. The inner block ends the table's life before the
        // browser opens.
        db::Table t(*db, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
        t.open();
        ASSERT_TRUE(t.findKey({velho}));
        t.edit();
        t.field(QStringLiteral("CriadoEm")).setDateTime(DateTime::now().addDays(-1));
        t.post();
    }
    std::unique_ptr<TfbOrcamento> fb(TFrmBase::Cria<TfbOrcamento>(nullptr));
    fb->AtualizaDireitos();
    ASSERT_EQ(fb->Grid->model()->rowCount(), 2);
    // The buttons act on the current row, so the clicks below concern the newer quote until the
    // selection moves to row 1.
    fb->Grid->setCurrentDataRow(0);
    EXPECT_EQ(fb->Grid->currentValue(QStringLiteral("UID")).toString(), novo) << "newest first";
    EXPECT_EQ(fb->Grid->currentValue(QStringLiteral("NomeStatus")).toString(), QStringLiteral("Pendente"));
    EXPECT_TRUE(fb->Grid->currentValue(QStringLiteral("IDVenda")).isNull()) << "never sold: blank";
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    if (!pasta.isEmpty() && GetParam() == DbKind::Sqlite) {
        fb->resize(1100, 360);
        fb->show();
        QTest::qWait(100);
        EXPECT_TRUE(fb->grab().toImage().save(pasta + QStringLiteral("/quotes-browser.png")));
        fb->hide();
    }

    respondeSim();
    fb->cmAprovar->click();
    EXPECT_EQ(status(novo), 1);
    EXPECT_TRUE(
        programa.mensagens.contains(QStringLiteral("Deseja realmente aprovar o orçamento para Ana Souza?")));
    // A second approval is answered with a message and leaves the status at 1.
    fb->cmAprovar->click();
    EXPECT_TRUE(programa.mensagens.contains(QStringLiteral("Esse orçamento já foi aprovado")));
    EXPECT_EQ(status(novo), 1);
    // The first pass shows that an approved quote can still be refused, going from 1 to 3; the
    // second shows that the button does not switch it back.
    for (int i = 0; i < 2; ++i) {
        fb->cmRecusar->click();
        EXPECT_EQ(status(novo), 3) << "refusing a refused quote keeps it refused";
    }
    // Sold at another terminal meanwhile: nothing changes it any more.
    executa(QStringLiteral("UPDATE Orcamento SET Status = 2, IDVenda = 9 WHERE UID = :u"),
            {{"u", Variant(novo)}});
    // Emptied so that the count covers only the next three clicks. The row was changed by SQL and
    // the browser was not refreshed, so the first click can learn of the sale only from the
    // database.
    programa.mensagens.clear();
    for (QToolButton *b : {fb->cmAprovar, fb->cmRecusar, fb->cmGerarPedido})
        b->click();
    EXPECT_EQ(programa.mensagens.count(QStringLiteral("Já foi realizado a venda para esse orçamento")), 3)
        << programa.mensagens.join(u'|').toStdString();
    EXPECT_EQ(status(novo), 2);

    fb->Refresh();
    fb->Grid->setCurrentDataRow(1);
    // Confirms the row before deleting, since the checks that follow depend on the older quote
    // being the one removed.
    ASSERT_EQ(fb->Grid->currentValue(QStringLiteral("UID")).toString(), velho);
    ASSERT_TRUE(fb->cmApagar->isEnabled());
    fb->cmApagar->click();
    EXPECT_TRUE(
        programa.mensagens.contains(QStringLiteral("Deseja realmente apagar o orçamento selecionado?")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Orcamento WHERE UID = :u"), {{"u", Variant(velho)}}),
              0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM IOrcamento WHERE Orcamento_UID = :u"),
                    {{"u", Variant(velho)}}),
              0);
    // Each quote was saved with one line, so one of the two must be left.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM IOrcamento")), 1)
        << "the other quote keeps its line";
    EXPECT_EQ(fb->Grid->model()->rowCount(), 1);
}

TEST_P(TelasOrcamento, GerarPedidoOpensTheOrderFromTheQuoteAndACancelLeavesItUnchanged) {
    const QString uid = orcamento();
    std::unique_ptr<TfbOrcamento> fb(TFrmBase::Cria<TfbOrcamento>(nullptr));
    fb->AtualizaDireitos();
    ASSERT_EQ(fb->Grid->model()->rowCount(), 1);
    int linhas = -1;
    bool pendente = false;
    QString marcado;
    // The starting values of the three locals are all wrong answers, so the test also fails if the
    // order window never opens. Fechar leaves the order without saving it.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *e = qobject_cast<TFrmME2 *>(&d)) {
            linhas = e->ME()->Itens().Count();
            pendente = e->ME()->PagPend();
            marcado = e->ME()->Orcamento();
            e->Fechar();
        }
    });
    fb->cmGerarPedido->click();
    EXPECT_EQ(linhas, 1);
    EXPECT_TRUE(pendente) << "an order";
    EXPECT_EQ(marcado, uid) << "the sale request names the quote";
    EXPECT_EQ(status(uid), 0);
    // Zero here means that no sale was linked to the quote.
    EXPECT_EQ(conta(QStringLiteral("SELECT IDVenda FROM Orcamento WHERE UID = :u"), {{"u", Variant(uid)}}),
              0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran")), 0);
}

// The quote e-mail: the form's parts in their order, the body as one line, the PDF attachment gone
// afterwards, and the row marked sent only after the service took the mail.
TEST_P(TelasOrcamento, TheQuoteEmailPostsItsPartsInOrderAndLeavesNoAttachmentBehind) {
    FormatoBrasil formato;
    const QString uid = orcamento();
    const QString modelo = Guid::create().toString();
    {
        db::Table t(*db, QStringLiteral("Doc"));
        t.open();
        t.append();
        t.field(QStringLiteral("UID")).setString(modelo);
        t.field(QStringLiteral("Tipo")).setInt(1);
        t.field(QStringLiteral("Nome")).setString(QStringLiteral("Orçamento A4"));
        // A minimal report template: a header with the quote's number and a band for the items.
        // The quotes around the field names are written as &#34; because they stand inside an XML
        // attribute that is itself in double quotes.
        t.field(QStringLiteral("Doc"))
            .setBytes(
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><Report Name=\"repOrc\"><Page PaperWidth=\"210\" "
                "PaperHeight=\"297\"><Band Kind=\"PageHeader\" Name=\"Cab\" Height=\"10\"><Memo Name=\"Num\" "
                "Left=\"0\" Top=\"0\" Width=\"100\" Height=\"8\" Text=\"Orçamento [dbOrc.&#34;IDSeq&#34;]\"/>"
                "</Band><Band Kind=\"MasterData\" Name=\"Itens\" DataSet=\"dbItens\" Height=\"6\"><Memo "
                "Name=\"Q\" Left=\"0\" Top=\"0\" Width=\"30\" Height=\"6\" "
                "Text=\"[dbItens.&#34;Quant&#34;]\"/>"
                "</Band></Page></Report>");
        t.post();
    }
    // The row was added through a separate table object, so the shared one is refreshed to see the
    // new template.
    dados->Tab().tbDoc.refresh();
    // The receipt settings are shared, so the previous template is kept and put back at the end.
    const QString modeloAntes = gRecibo().ModeloEmailOrc();
    gRecibo().SetModeloEmailOrc(modelo);
    FakeHttpServer mailer;
    // Points the mail address at the local fake server. This has to happen before the first send,
    // and the path has to match the route registered below.
    TqelUrls::Instance().SetString(QStringLiteral("mailer=") + mailer.baseUrl() + QStringLiteral("/mailer/"));
    mailer.route(QStringLiteral("/mailer/"), FakeReply::text(QStringLiteral("ok")));
    TdmOrc &dm = CriaDmOrc(dados->Db());
    // As the after-quote dialog does: the quote located, then its subject.
    ASSERT_TRUE(dm.Localiza(uid));
    // The field is filled from the quote located just above, so Localiza has to come first. For
    // this first quote [numero] becomes 1, which gives the subject "Orçamento #1".
    const QString assunto =
        dm.TranslateFields(QStringLiteral("Orçamento #[numero]"), QStringLiteral("orcamento"));
    dm.EnviarEmail(uid, QStringLiteral("Loja"), QStringLiteral("Olá,\r\nSegue.\r\nObrigado!"), assunto,
                   QStringLiteral("ana@loja.test"), QString(), QStringLiteral("loja@loja.test"));
    ASSERT_EQ(mailer.callCount(QStringLiteral("/mailer/")), 1);
    const QList<ParteForm> partes = partesDoForm(mailer.lastRequest(QStringLiteral("/mailer/")));
    QStringList nomes;
    for (const ParteForm &p : partes)
        nomes << p.nome;
    // Compared as a list, so a part that is missing, repeated or out of place fails.
    EXPECT_EQ(nomes, (QStringList{"from_name", "from_email", "to[][email]", "to[][name]", "subject", "body",
                                  "tags", "file"}));
    const auto campos = camposDoForm(mailer.lastRequest(QStringLiteral("/mailer/")));
    // The doubled backslash in the source is one real backslash followed by the letter n. Each
    // line break of the text becomes those two characters, and one more pair is added at the end.
    EXPECT_EQ(campos.value(QStringLiteral("body")), QStringLiteral("Olá,\\nSegue.\\nObrigado!\\n"));
    EXPECT_EQ(campos.value(QStringLiteral("subject")), QStringLiteral("Orçamento #1"));
    EXPECT_EQ(campos.value(QStringLiteral("tags")), QStringLiteral("orcamento"));
    // Checked with ASSERT because last() must not be called on an empty list.
    ASSERT_EQ(partes.size(), 8);
    EXPECT_EQ(partes.last().arquivo, QStringLiteral("orcamento1.pdf"));
    EXPECT_TRUE(QDir(CaminhoPrograma(QStringLiteral("Orcamentos"))).entryList(QDir::Files).isEmpty())
        << "the attachment is deleted after the send";

    // A failed send raises and leaves the row unmarked; only a send the service took is recorded.
    mailer.route(QStringLiteral("/mailer/"), FakeReply::text(QStringLiteral("indisponível"), 500));
    EXPECT_ANY_THROW(dm.EnviarEmail(uid, QString(), QStringLiteral("x"), QStringLiteral("y"),
                                    QStringLiteral("ana@loja.test"), QString(),
                                    QStringLiteral("loja@loja.test")));
    EXPECT_TRUE(QDir(CaminhoPrograma(QStringLiteral("Orcamentos"))).entryList(QDir::Files).isEmpty());
    // This also covers the first send, which succeeded: EnviarEmail does not mark the row itself.
    // The caller has to call MarcaEmailEnviado after a send that did not throw.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Orcamento WHERE eMailEnviado = :s"),
                    {{"s", Variant(true)}}),
              0);
    dm.MarcaEmailEnviado(uid, QStringLiteral("Loja <loja@loja.test>"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT eMailEnviadoPor FROM Orcamento WHERE UID = :u"), {{"u", Variant(uid)}})
            .toString(),
        QStringLiteral("Loja <loja@loja.test>"));
    // The boolean is bound as a parameter, not written into the SQL, so one statement serves both
    // databases even if they store booleans differently.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Orcamento WHERE eMailEnviado = :s"),
                    {{"s", Variant(true)}}),
              1);
    gRecibo().SetModeloEmailOrc(modeloAntes);
}

// Runs every test of the fixture once on each database; dbKindName supplies the suffix that tells
// the two runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(Backends, TelasOrcamento, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
