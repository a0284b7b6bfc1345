// The payables list and the payment dialog as a user drives them, against the real store server: the views
// and calculated columns on a fixed clock, the refusals of the actions, and a payment from the cash session
// with too little in the drawer, a deposit and the second "Pagar (F2)".
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "LojaAberta.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzCompCliente.h"
#include "objects/qzLancExtra.h"
#include "objects/qzLocalIni.h"
#include "payments/frmAvisoBoleto.h"
#include "payments/frmCP2.h"
#include "payments/frmPagamentoCP.h"
#include "payments/qzBoleto.h"
#include "platform/core/Guid.h"
#include "platform/report/BarcodeImage.h"
#include "platform/ui/PumpingWait.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/CampoValor.h"
#include "shell/DialogosDados.h"

using namespace qz;
using qz::widgets::BaseDialog;
using qz::widgets::MessageAnswer;
using qz::widgets::MessageRequest;

namespace {

// These 44 digits are the stored form of the bill's code, and the tests expect two other forms of
// it. The list and the dialog show 47 digits in groups, 00190.00009 01234.567897 01234.567897 2
// 10000000013000, and the clipboard gets the same 47 without dots and spaces. The scan must give
// back the 44 digits unchanged, so changing one digit here means changing the expected texts as
// well.
const QString CodBarAluguel = QStringLiteral("00192100000000130000000001234567890123456789");

} // namespace

// Each test puts rows straight into the CP table with novaConta, opens the list with abreLista and
// then drives its buttons, tabs and keys. Message boxes are answered with resposta and their texts
// gathered in mensagens, while modal dialogs are handed to whatever driver the test has set. Rows
// must exist before abreLista, or be followed by a Refresh, because the helpers read what the grid
// has loaded and not the database.
class ContasPagar : public test::LojaAberta {
protected:
    // The answerer is set once for the whole test and reads resposta at each message, so a test
    // can change the answer between two clicks.
    void SetUp() override {
        LojaAberta::SetUp();
        // The base may have ended its own SetUp without a database; returning from there doesn't
        // stop this method, so the check has to be made here.
        if (!db) return;
        IniLocal().setValue(QStringLiteral("pula_tela_info_scan"), QStringLiteral("1"));
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            return resposta;
        });
    }
    // The answerer captures this fixture, and the driver and the clock are static too, so all
    // three are cleared before the fixture goes and the next test starts without them. The list is
    // destroyed before the base's TearDown so that it doesn't outlive the store it was opened on.
    void TearDown() override {
        widgets::setMessageAnswerer({});
        BaseDialog::setDriver({});
        TfrmCP2::Relogio() = nullptr;
        IniLocal().setValue(QStringLiteral("pula_tela_info_scan"), QString());
        frame.reset();
        LojaAberta::TearDown();
    }

    // Writes the bill directly to the table, past the forms and the payment code, and returns the
    // ID read back once the row is posted. An invalid venc leaves Vencimento unset, which is how
    // the tests get a bill with no due date. A valid pago makes the bill paid in full, with
    // ValorPago equal to Valor, but creates no row in Tran, so such a bill has no cash payment
    // behind it.
    std::int64_t novaConta(int tipo, const char *valor, const QDate &venc, const QString &numDoc,
                           const QDateTime &pago = {}) {
        db::Table t(*db, QStringLiteral("CP"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("UID")).setGuid(Guid::create());
        t.field(QStringLiteral("TipoDoc")).setInt(tipo);
        t.field(QStringLiteral("Valor")).setCurrency(Currency::fromString(QLatin1String(valor)));
        if (venc.isValid()) t.field(QStringLiteral("Vencimento")).setDateTime(DateTime::fromDate(venc));
        t.field(QStringLiteral("NumDoc")).setString(numDoc);
        t.field(QStringLiteral("Descr")).setString(QStringLiteral("Aluguel"));
        t.field(QStringLiteral("Cedente")).setString(QStringLiteral("Imobiliária Sol"));
        t.field(QStringLiteral("OBS")).setString(QStringLiteral("sala 2"));
        if (pago.isValid()) {
            t.field(QStringLiteral("Pagamento")).setDateTime(DateTime::fromDateTime(pago));
            t.field(QStringLiteral("ValorPago")).setCurrency(Currency::fromString(QLatin1String(valor)));
            t.field(QStringLiteral("Baixado")).setBool(true);
        }
        t.post();
        return t.field(QStringLiteral("ID")).asInt64();
    }
    // The list is created without a parent, so frame is its sole owner and a second call replaces
    // the first list. It has to be shown because the tests click on it and ask for visibility. The
    // returned reference is good until frame is reset.
    TfrmCP2 &abreLista() {
        frame.reset(TFrmBase::Cria<TfrmCP2>(nullptr));
        frame->resize(1200, 600);
        frame->show();
        frame->AtualizaDireitos();
        frame->Refresh();
        return *frame;
    }
    // The grid's texts of the row with that ID, by field.
    QVariant celula(std::int64_t id, const char *campo) {
        // The row is looked up by ID in the model's snapshot, so the result doesn't depend on how
        // the grid is sorted, but the row must belong to the current view.
        const widgets::GridSnapshot &s = frame->Grid->model()->snapshot();
        for (int r = 0; r < s.rowCount(); ++r)
            if (s.value(r, s.fieldIndex(QStringLiteral("ID"))).toLongLong() == id)
                return s.value(r, s.fieldIndex(QLatin1String(campo)));
        // A missing row gives a visible text and not an empty value, since empty is the right
        // answer for some cells, such as the week of a bill with no due date.
        return QStringLiteral("<sem linha>");
    }
    // Makes the row current, as the buttons act on the current row. The closing check catches an
    // ID that the view doesn't hold, in which case the loop leaves the selection as it was. Being
    // an ASSERT in a helper, it ends the helper and not the calling test.
    void seleciona(std::int64_t id) {
        const widgets::GridSnapshot &s = frame->Grid->model()->snapshot();
        for (int r = 0; r < s.rowCount(); ++r)
            if (s.value(r, s.fieldIndex(QStringLiteral("ID"))).toLongLong() == id)
                frame->Grid->setCurrentDataRow(r);
        ASSERT_EQ(frame->Grid->currentValue(QStringLiteral("ID")).toLongLong(), id);
    }
    // The IDs of the rows in the current view, sorted so that tests compare which rows are there
    // and not their order. Expected lists must therefore be written in ascending ID, which for
    // these tests is the order of creation.
    std::vector<std::int64_t> ids() {
        std::vector<std::int64_t> r;
        const widgets::GridSnapshot &s = frame->Grid->model()->snapshot();
        for (int i = 0; i < s.rowCount(); ++i)
            r.push_back(s.value(i, s.fieldIndex(QStringLiteral("ID"))).toLongLong());
        std::sort(r.begin(), r.end());
        return r;
    }

    std::unique_ptr<TfrmCP2> frame;
    // Texts of the message boxes in the order shown. Tests clear it before a step whose messages
    // they check, and read it with value(0), which gives an empty string when no message came and
    // so fails the comparison without an index error.
    QStringList mensagens;
    MessageAnswer resposta = MessageAnswer::Yes;
};

TEST_P(ContasPagar, TheViewsAndTheirDaysAndWeeksOnAFixedClock) {
    // Wednesday 2026-12-16, 10:00.
    TfrmCP2::Relogio() = [] { return DateTime::encode(2026, 12, 16, 10); };
    // The five bills cover a due date of today, one ahead, none, one past and one already paid.
    // Their amounts differ so that the footer's total shows that all five were counted.
    const std::int64_t hoje = novaConta(0, "130.00", QDate(2026, 12, 16), CodBarAluguel);
    const std::int64_t sabado = novaConta(1, "45.10", QDate(2026, 12, 19), QStringLiteral("AB-0099"));
    const std::int64_t semData = novaConta(2, "12.34", {}, QStringLiteral("NF 77"));
    const std::int64_t antiga = novaConta(2, "20.00", QDate(2026, 11, 30), QStringLiteral("NF 78"));
    const std::int64_t paga = novaConta(2, "99.99", QDate(2026, 12, 1), QStringLiteral("NF 79"),
                                        QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
    TfrmCP2 &f = abreLista();

    struct Esperado {
        std::int64_t id;
        QVariant status, dias;
        const char *semana;
    };
    // Days are due date minus clock date: the 19th gives 19 - 16 = 3, and 30 November gives -16.
    // Status is 0 for a bill still ahead, 1 from the due day on and 2 once paid, when the days are
    // left empty. Saturday the 19th already counts as next week, while Monday 30 November and
    // Tuesday 1 December both fall two weeks back.
    for (const Esperado &e :
         {Esperado{hoje, 1, 0, "Essa semana"}, Esperado{sabado, 0, 3, "Semana que vem"},
          Esperado{antiga, 1, -16, "2 sem. atrás"}, Esperado{paga, 2, QVariant(), "2 sem. atrás"}}) {
        EXPECT_EQ(celula(e.id, "Status").toInt(), e.status.toInt()) << e.id;
        EXPECT_EQ(celula(e.id, "Dias"), e.dias) << e.id;
        EXPECT_EQ(celula(e.id, "Semana").toString(), QString::fromUtf8(e.semana)) << e.id;
    }
    // No due date: due since day 0, no week.
    EXPECT_EQ(celula(semData, "Status").toInt(), 1);
    // The bound is loose on purpose: 40,000 days are about 109 years, so any due date a user could
    // have meant would fail it, while the exact count isn't pinned.
    EXPECT_LT(celula(semData, "Dias").toInt(), -40000);
    EXPECT_EQ(celula(semData, "Semana").toString(), QString());
    EXPECT_EQ(celula(hoje, "AnoMes").toString(), QStringLiteral("12/2026"));
    EXPECT_EQ(celula(hoje, "LinhaDig").toString(),
              QStringLiteral("00190.00009 01234.567897 01234.567897 2 10000000013000"));
    // Only the bill's code is regrouped; a cheque's number passes through as typed.
    EXPECT_EQ(celula(sabado, "LinhaDig").toString(), QStringLiteral("AB-0099"));
    EXPECT_EQ(celula(sabado, "Tipo").toString(), QStringLiteral("Cheque"));
    // 130.00 + 45.10 + 12.34 + 20.00 + 99.99 = 307.43. Removing all but the digits keeps the check
    // free of the currency sign and separators. The paid bill is in the sum, so the view the list
    // opens with holds paid and unpaid bills alike.
    EXPECT_EQ(
        f.Grid->footerText(QStringLiteral("ValorTeste")).remove(QRegularExpression(QStringLiteral("[^0-9]"))),
        QStringLiteral("30743"));

    // Each view by a click on its tab; due today is "A Vencer", not "Vencidas".
    const auto aba = [&](int i) {
        // A real click at the middle of the tab runs the same handlers as the user's, so the IDs
        // returned are those loaded for the view just chosen.
        QTest::mouseClick(f.tcAbas, Qt::LeftButton, {}, f.tcAbas->tabRect(i).center());
        return ids();
    };
    // The unpaid view must be the union of the next two with no bill in both: the bill with no
    // date goes to the overdue side, and the paid one to neither.
    EXPECT_EQ(aba(TfrmCP2::abNaoPagas), (std::vector<std::int64_t>{hoje, sabado, semData, antiga}));
    EXPECT_EQ(aba(TfrmCP2::abVencidas), (std::vector<std::int64_t>{semData, antiga}));
    EXPECT_EQ(aba(TfrmCP2::abAVencer), (std::vector<std::int64_t>{hoje, sabado}));
    // The column of the amount paid follows the view, so it is checked just before and just after
    // the move to the paid bills.
    EXPECT_FALSE(f.Grid->columnVisible(QStringLiteral("ValorPago")));
    EXPECT_EQ(aba(TfrmCP2::abPagas), (std::vector<std::int64_t>{paga}));
    EXPECT_TRUE(f.Grid->columnVisible(QStringLiteral("ValorPago")));
    // Nothing changed through the forms in these days: "Recentes" is off.
    EXPECT_FALSE(f.tcAbas->isTabEnabled(TfrmCP2::abRecentes));
    EXPECT_TRUE(f.tcAbas->isTabEnabled(TfrmCP2::abTodas));
}

TEST_P(ContasPagar, RefusalsOfTheActions) {
    TfrmCP2 &f = abreLista();
    // The list is still empty here, so there is no current row; the action must say so before it
    // asks for any confirmation.
    f.cmApagar->click();
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Não há registro para excluir."));

    const std::int64_t cheque = novaConta(1, "45.10", QDate::currentDate(), QStringLiteral("AB-0099"));
    const std::int64_t boleto = novaConta(0, "130.00", QDate::currentDate(), CodBarAluguel);
    // The two bills were written behind the list's back, so it has to reload before seleciona can
    // find them.
    f.Refresh();
    seleciona(cheque);
    mensagens.clear();
    // Ctrl+C, as the main window hands its keys to the shown frame.
    int tecla = Qt::Key_C;
    f.processKeyDown(f.Grid, tecla, Qt::ControlModifier);
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Esta opção só pode ser utilizada com boletos"));

    // A bill's code reaches the clipboard as digits after the notice's moment.
    seleciona(boleto);
    // The clipboard is shared with the whole desktop and may hold text from before. Clearing it
    // makes the wait below end on the text this click puts there and not on an old one.
    QApplication::clipboard()->clear();
    f.cmCopiar->click();
    EXPECT_TRUE(ui::waitPumping([] { return !QApplication::clipboard()->text().isEmpty(); }, 3000, 20));
    // The text copied is the grouped line of 47 digits without its dots and spaces, not the 44
    // stored in NumDoc.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("00190000090123456789701234567897210000000013000"));

    // Deleting asks first; "Não" keeps the row.
    resposta = MessageAnswer::No;
    mensagens.clear();
    f.cmApagar->click();
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Deseja realmente apagar o boleto selecionado?"));
    // The count is taken from the database, so it shows that the refusal kept the row itself and
    // not merely its line in the grid.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CP WHERE ID = :i"), {{"i", Variant(boleto)}}), 1);
    resposta = MessageAnswer::Yes;
    f.cmApagar->click();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CP WHERE ID = :i"), {{"i", Variant(boleto)}}), 0);
    // No Refresh is called after the deletion: the list has to reload by itself.
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{cheque}));
}

TEST_P(ContasPagar, PayingFromTheCashSessionOffersTheDepositThenPaysOnTheSecondF2) {
    // The drawer gets 50.00 against a bill of 80.00, so 30.00 is missing. That amount ties the
    // test together: it is in the message, in the deposit the hook makes and in the final balance
    // of 50.00 + 30.00 - 80.00 = 0.
    const std::int32_t caixa = abreCaixa();
    TqzLancExtra le;
    le.Tipo = ttSuprimento;
    le.Total = Currency::fromString(QStringLiteral("50.00"));
    dados->CM().SalvaLancExtra(le);
    const std::int64_t id = novaConta(0, "80.00", QDate::currentDate(), CodBarAluguel);
    TfrmCP2 &f = abreLista();
    seleciona(id);

    int deposito = 0;
    // Stands in for the deposit dialog: it fills in the amount and returns true, as a user who
    // confirms. The entry must arrive as a new one that may be saved and already set as a deposit,
    // since the hook changes only its total.
    DialogosDados().TFrmLancExtra_Editar = [&](bool aNovo, bool aPodeSalvar, TqzLancExtra &aLE) {
        ++deposito;
        EXPECT_TRUE(aNovo && aPodeSalvar);
        EXPECT_EQ(aLE.Tipo, ttSuprimento);
        aLE.Total = Currency::fromString(QStringLiteral("30.00"));
        return true;
    };
    bool abertoDepois = false, mostrado = false;
    // The driver runs while cmDarBaixa's click is still inside the modal dialog, so everything
    // done to the dialog has to happen here. What the test needs afterwards is copied to flags,
    // because the dialog isn't to be touched once the click returns.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *p = qobject_cast<TfrmPagamentoCP *>(&d);
        // Any other dialog is rejected at once, so an unexpected one can't leave the test waiting
        // in a modal loop.
        if (!p) return d.reject();
        mostrado = true;
        EXPECT_EQ(p->edFavorecido->text(), QStringLiteral("Imobiliária Sol"));
        EXPECT_EQ(p->edNumDoc->text(),
                  QStringLiteral("00190.00009 01234.567897 01234.567897 2 10000000013000"));
        EXPECT_FALSE(p->imgCodBar->pixmap().isNull());
        EXPECT_TRUE(p->imgCodBar->isVisible());
        EXPECT_EQ(p->edValorPago->Valor(), Currency::fromString(QStringLiteral("80.00")));
        EXPECT_EQ(p->edObs->toPlainText(), QStringLiteral("sala 2"));
        // One cent short of the bill is refused.
        p->edValorPago->selectAll();
        // Typed with a comma, as the user's keyboard would. 79,99 against 80,00 is the nearest
        // amount below the bill, so it pins the limit to the cent; the equal amount typed next
        // must pass.
        QTest::keyClicks(p->edValorPago, QStringLiteral("79,99"));
        QTest::keyClick(p->edValorPago, Qt::Key_F2);
        EXPECT_EQ(mensagens.value(0),
                  QStringLiteral("O valor pago não pode ser menor que o valor da conta."));
        p->edValorPago->selectAll();
        QTest::keyClicks(p->edValorPago, QStringLiteral("80,00"));
        // Space ticks the box that takes the payment from the cash session, and the check of the
        // drawer's balance depends on it.
        QTest::keyClick(p->cbAbaterCaixa, Qt::Key_Space);
        // Drops the refusal of 79,99, so that the count of one made after the dialog covers the
        // two F2 presses and nothing else.
        mensagens.clear();
        // With 50.00 in the drawer this press brings the message, then the deposit dialog, and
        // stops there. The next press finds 80.00 and pays.
        QTest::keyClick(p->edValorPago, Qt::Key_F2);
        abertoDepois = p->isVisible();
        QTest::keyClick(p->edValorPago, Qt::Key_F2);
    });
    ASSERT_TRUE(f.cmDarBaixa->isEnabled());
    f.cmDarBaixa->click();
    // The driver holds references to this test's local variables, so it is removed as soon as the
    // click returns.
    BaseDialog::setDriver({});

    ASSERT_TRUE(mostrado);
    // Exactly one message: the first F2 reports the missing amount, and the second must pay
    // without asking anything.
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join('\n').toStdString();
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("É necessario fazer um suprimento no caixa atual")));
    EXPECT_TRUE(
        mensagens[0].contains(QStringLiteral("Está faltando o valor de  ") + MoedaStr(Currency::fromInt(30))))
        << mensagens[0].toStdString();
    EXPECT_EQ(deposito, 1);
    EXPECT_TRUE(abertoDepois) << "the first F2 writes nothing and keeps the dialog open";

    // The two deposits of the session are the 50.00 made at the start and the 30.00 made through
    // the dialog. Three would mean that the second F2 had deposited again.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 9 AND Caixa = :c"),
                    {{"c", Variant(caixa)}}),
              2);
    // CP.Tran keeps the UID of the payment, whereas PagEspecies.Tran keeps its ID, which is why
    // the query on the payment's parts below has to join through Tran.
    const QString tran =
        valor(QStringLiteral("SELECT Tran FROM CP WHERE ID = :i"), {{"i", Variant(id)}}).toString();
    ASSERT_FALSE(tran.isEmpty());
    EXPECT_EQ(
        moeda(QStringLiteral("SELECT Total FROM Tran WHERE UID = :u AND Tipo = 36"), {{"u", Variant(tran)}}),
        Currency::fromInt(80));
    // The payment's total is positive while its part in PagEspecies is negative, since the money
    // leaves the drawer. Both signs are pinned because a balance that adds up the parts depends on
    // them.
    EXPECT_EQ(moeda(QStringLiteral(
                        "SELECT p.Valor FROM PagEspecies p JOIN Tran t ON t.ID = p.Tran WHERE t.UID = :u "
                        "AND p.TipoTran = 36"),
                    {{"u", Variant(tran)}}),
              Currency::fromInt(-80));
    EXPECT_TRUE(valor(QStringLiteral("SELECT Baixado FROM CP WHERE ID = :i"), {{"i", Variant(id)}}).toBool());
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorPago FROM CP WHERE ID = :i"), {{"i", Variant(id)}}),
              Currency::fromInt(80));
    // conta is used here just to read a number: the bill must name the session opened at the
    // start.
    EXPECT_EQ(conta(QStringLiteral("SELECT Caixa FROM CP WHERE ID = :i"), {{"i", Variant(id)}}), caixa);

    // Paid from the cash session: editing, deleting or paying again is refused while that payment stands.
    f.Refresh();
    seleciona(id);
    mensagens.clear();
    f.cmApagar->click();
    f.cmDarBaixa->click();
    // One message from each button, in the order clicked. On a paid bill the payment button acts
    // as an edit, hence the different wording of the second.
    ASSERT_EQ(mensagens.size(), 2);
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("Antes de excluir é necessário cancelar")));
    EXPECT_TRUE(mensagens[1].contains(QStringLiteral("Antes de editar é necessário cancelar")));
}

TEST_P(ContasPagar, WithNoSessionOpenTheOpenCashDialogComesAndNothingIsPaid) {
    const std::int64_t id = novaConta(2, "80.00", QDate::currentDate(), QStringLiteral("NF 9"));
    TfrmCP2 &f = abreLista();
    seleciona(id);
    int abrir = 0;
    // Returning false plays a user who gives up opening the session, so the payment has nowhere to
    // take the money from.
    DialogosDados().TFrmAbrirCaixa_Abrir = [&](Currency &) {
        ++abrir;
        return false;
    };
    bool aberto = false, semCodBar = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *p = qobject_cast<TfrmPagamentoCP *>(&d);
        if (!p) return d.reject();
        semCodBar = !p->imgCodBar->isVisible() && p->edNumDoc->text() == QStringLiteral("NF 9");
        QTest::keyClick(p->cbAbaterCaixa, Qt::Key_Space);
        // The order inside is the message that the cash is closed, then the hook. As no session
        // comes of it, the dialog has to stay open with the user's entries, which is noted before
        // Cancel closes it.
        QTest::keyClick(p->edValorPago, Qt::Key_F2);
        aberto = p->isVisible();
        p->btnCancelar->click();
    });
    f.cmDarBaixa->click();
    EXPECT_EQ(abrir, 1);
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(semCodBar) << "another document shows its number and no barcode";
    EXPECT_EQ(
        mensagens.value(0),
        QStringLiteral("O caixa está fechado. É necessário abrir o caixa para executar essa operação."));
    // Comparing with true counts neither a false nor a null Baixado, so the check holds whichever
    // of the two an unpaid bill has.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CP WHERE ID = :i AND Baixado = :s"),
                    {{"i", Variant(id)}, {"s", Variant(true)}}),
              0);
    // Together with the count above, this shows that neither half of a payment was written: no
    // mark on the bill and no transaction.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 36")), 0);
}

// A new store knows the banks; the beneficiary code comes from the bank number or the utility's segment.
TEST_P(ContasPagar, TheBeneficiaryCodeOfABillFromTheStoresBankList) {
    TfrmCP2 &f = abreLista();
    const TListaBancos &b = f.ListaBancos();
    ASSERT_TRUE(b.Bancos.count(QStringLiteral("237")));
    EXPECT_EQ(b.Bancos.at(QStringLiteral("237")).Abrev, QStringLiteral("Bradesco"));
    ASSERT_TRUE(b.Concessionarias.count(QStringLiteral("p40027")));
    EXPECT_EQ(b.Concessionarias.at(QStringLiteral("p40027")).CoordContrato, QStringLiteral("20,9"));
    // The first three digits, 237, are in the bank list, so the code is b and that number. The
    // next case begins with 999, which isn't in the list, and the answer is empty.
    EXPECT_EQ(b.CodigoCedente(QStringLiteral("23795999900000123451234567890123456789012345")),
              QStringLiteral("b237"));
    EXPECT_EQ(b.CodigoCedente(QStringLiteral("99995999900000123451234567890123456789012345")), QString());
    // A code beginning with 8 is a utility's. Its second digit is the segment, 3, and digits 16 to
    // 19 are 0012, which gives p30012. In segment 6 the next four digits belong to the code too:
    // 0012 and 1234 give p600121234.
    EXPECT_EQ(b.CodigoCedente(QStringLiteral("83650000000579000121234567890123456789012345")),
              QStringLiteral("p30012"));
    EXPECT_EQ(b.CodigoCedente(QStringLiteral("86650000000579000121234567890123456789012345")),
              QStringLiteral("p600121234"));
}

// A bill shown on the screen by another window is read while the list steps aside; a screen without one is
// not.
TEST_P(ContasPagar, ABillOnTheScreenIsReadBackToItsDigits) {
    TfrmCP2 &f = abreLista();
    QLabel tela;
    tela.setWindowFlag(Qt::FramelessWindowHint);
    tela.setAlignment(Qt::AlignCenter);
    tela.setStyleSheet(QStringLiteral("background: white"));
    // The label covers the whole primary screen in white, so nothing else on the desktop can be
    // taken for a barcode and the first scan has to find none.
    tela.setGeometry(QGuiApplication::primaryScreen()->geometry());
    tela.show();
    // The scan reads what is really on the screen, so the label must have been painted before it
    // starts; the same goes for the barcode below.
    QApplication::processEvents();
    EXPECT_EQ(f.EscaneiaBoleto(), QString());
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Código inválido"));
    // The list must be back in its normal state after a failed scan as well as after a good one.
    EXPECT_FALSE(f.isMinimized());

    // Interleaved 2 of 5 encodes digits in pairs, which the 44 digits of the code allow.
    const QImage codigo = report::BarcodeImage::render(report::BarcodeKind::Interleaved2of5, CodBarAluguel);
    // Only the height is changed. Scaling the width could make bars and gaps uneven and the code
    // unreadable.
    tela.setPixmap(QPixmap::fromImage(codigo.scaled(codigo.width(), 100)));
    QApplication::processEvents();
    mensagens.clear();
    EXPECT_EQ(f.EscaneiaBoleto(), CodBarAluguel);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('\n').toStdString();
    EXPECT_FALSE(f.isMinimized());
}

// The list and the payment dialog as docs/ shows them (written when QZ_TELAS names a folder).
TEST_P(ContasPagar, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Asked for SQLite alone, so that one run over both databases doesn't write the same pictures
    // twice.
    if (pasta.isEmpty() || GetParam() != test::DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    const QDate hoje = QDate::currentDate();
    // Dates are relative to today because this test leaves the real clock in place: one bill due
    // today, one in 3 days, one 9 days late and one paid a day after it was due.
    const std::int64_t boleto = novaConta(0, "130.00", hoje, CodBarAluguel);
    novaConta(1, "45.10", hoje.addDays(3), QStringLiteral("AB-0099"));
    novaConta(2, "20.00", hoje.addDays(-9), QStringLiteral("NF 78"));
    novaConta(2, "99.99", hoje.addDays(-15), QStringLiteral("NF 79"),
              QDateTime(hoje.addDays(-14), QTime(9, 0)));
    TfrmCP2 &f = abreLista();
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(QDir(pasta).filePath(QStringLiteral("contas-a-pagar.png"))));
    seleciona(boleto);
    bool salvo = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        // The dialog is given the chance to paint before it is grabbed; rejecting it then leaves
        // the bill unpaid.
        QApplication::processEvents();
        salvo = d.grab().save(QDir(pasta).filePath(QStringLiteral("pagamento-conta.png")));
        d.reject();
    });
    f.cmDarBaixa->click();
    BaseDialog::setDriver({});
    EXPECT_TRUE(salvo);
}

QZ_DB_BACKENDS(ContasPagar);
