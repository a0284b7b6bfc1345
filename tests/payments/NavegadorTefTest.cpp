// The TEF browser and the sale-binding dialog over a real store, offscreen, with the test playing the TEF
// client on real folders: the cancel request written from the chosen row (read back as the client reads it),
// the cancellation recorded from the client's answer and its two vouchers on the test's own queue; the
// refusals by status and right before anything is written; the administrative cancellation bound to the one
// card payment of the sale it undid.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ArquivosTeste.h"
#include "FilaImpressaoTeste.h"
#include "LojaAberta.h"
#include "PdfTeste.h"
#include "Wait.h"
#include "objects/FormatSettings.h"
#include "payments/RegistraPagamentos.h"
#include "payments/TextosTEF.h"
#include "payments/qzDmTEF.h"
#include "payments/qzaFrmAguardeTef.h"
#include "payments/qzaFrmConfigTef.h"
#include "payments/qzaFrmTefCanc.h"
#include "payments/qzfrmTEF.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "printing/qzaDMComp.h"
#include "shell/PintaCelulasTran.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// One row for TEF_Tran. The tests fill it by position, so the order of the fields matters. Status
// 0 is approved, 1 refused and 2 cancelled. Amounts are raw, with four decimal places: 401200 is
// 40.12 and goes out in a request as 4012.
struct LinhaTef {
    Guid tran;
    int status = 0;
    bool cancelado = false;
    std::int64_t venda = 0, adm = 0; // raw money
    const char *nsu = "123456";
    int tipoOper = 1;
};

// Gives the program two real folders, one for requests and one for answers, and lets the test act
// as the TEF client by reading and writing the files in them.
class NavegadorTef : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (const char *p : {"req", "resp"})
            QDir(pasta.path()).mkpath(QString::fromLatin1(p));
        // Rows already in the table are removed first, so the settings in force are those written
        // by the next call.
        executa(QStringLiteral("DELETE FROM TEF_Config"));
        configuraTef(*db, sub("req"), sub("resp"), 40);
        RegistraPagamentos();
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        // This hook is static and outlives the test, so it is emptied here.
        TdmTEF::VinculaCancelamentoADM() = {};
        // The browser works on the open store, so it is destroyed before the base class closes it.
        frame.reset();
        LiberaDmComp();
        LojaAberta::TearDown();
    }
    QString sub(const char *nome) const { return QDir(pasta.path()).filePath(QLatin1String(nome)); }
    QString pedido() const { return QDir(sub("req")).filePath(QStringLiteral("intpos.001")); }
    // The answer's name is spelled with a capital P, unlike the request's. On a file system that
    // tells case apart the two spellings are different files, so keep each as it is.
    QString resposta() const { return QDir(sub("resp")).filePath(QStringLiteral("intPos.001")); }

    // A sale row of Tran (its fiscal kind NFC-e); its number.
    std::int64_t venda(const Guid &uid) {
        db::Table t(*db, QStringLiteral("Tran"), QStringLiteral("IID"));
        t.open();
        t.insert();
        t.field(QStringLiteral("UID")).setGuid(uid);
        t.field(QStringLiteral("Tipo")).setInt(4);
        t.field(QStringLiteral("TipoNFE")).setInt(1);
        t.post();
        // The number is given by the database on insert, so the row is found again by its UID. The
        // browser shows this same number in its tranID column.
        return conta(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(uid.toString())}});
    }
    std::int64_t operacao(const LinhaTef &l) {
        db::Table t(*db, QStringLiteral("TEF_Tran"), QStringLiteral("IID"));
        t.open();
        t.insert();
        t.field(QStringLiteral("UID")).setGuid(Guid::create());
        // An empty GUID leaves the column unset, which makes an operation tied to no sale.
        if (!l.tran.isEmpty()) t.field(QStringLiteral("Tran")).setGuid(l.tran);
        t.field(QStringLiteral("StatusOper")).setInt(l.status);
        t.field(QStringLiteral("Cancelado")).setBool(l.cancelado);
        t.field(QStringLiteral("valorVenda")).setCurrency(Currency::fromRaw(l.venda));
        t.field(QStringLiteral("valorAdm")).setCurrency(Currency::fromRaw(l.adm));
        t.field(QStringLiteral("NSU")).setString(QLatin1String(l.nsu));
        t.field(QStringLiteral("IndiceBandeira")).setString(QStringLiteral("2"));
        // Date and time come back in the cancel request as 022-000 = 14122026 and 023-000 =
        // 101500, so changing them here means changing the expected lines too.
        t.field(QStringLiteral("DtComp")).setDateTime(DateTime::fromDate(QDate(2026, 12, 14)));
        t.field(QStringLiteral("HrComp")).setString(QStringLiteral("101500"));
        t.field(QStringLiteral("TipoOper")).setInt(l.tipoOper);
        t.field(QStringLiteral("CompCli")).setString(QStringLiteral("VIA CLIENTE"));
        t.post();
        // The row just inserted has the highest ID, since the test is alone in writing to this
        // table.
        return conta(QStringLiteral("SELECT MAX(ID) FROM TEF_Tran"));
    }
    void abreFrame() {
        // The new browser is built before reset destroys the old one. Calling this again is how a
        // test reloads the list after adding rows or changing the user.
        frame.reset(TFrmBase::Cria<TfrmTEF>(nullptr));
        frame->AtualizaDireitos();
    }
    // The client's answer to the request: approved CNC of the cancellation with its voucher.
    static QString cncAprovado(const QString &id) {
        // Field 001-000 must repeat the identification of the request. Field 012-000 is what the
        // test later finds in NSU_Canc, and 029-001 is the voucher text looked for in the printed
        // pages.
        return QStringLiteral(
                   "000-000 = CNC\r\n001-000 = %1\r\n009-000 = 0\r\n010-000 = REDE\r\n012-000 = 654321\r\n"
                   "022-000 = 15122026\r\n023-000 = 093000\r\n027-000 = 11223344\r\n028-000 = 1\r\n"
                   "029-001 = \"COMPROVANTE DE CANCELAMENTO\"\r\n030-000 = CANCELADA\r\n999-999 = 0\r\n")
            .arg(id);
    }

    QTemporaryDir pasta;
    std::unique_ptr<TfrmTEF> frame;
};

TEST_P(NavegadorTef, CancellingAnApprovedSaleSendsItsCncRecordsItAndPrintsTwoCancelVouchers) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    // Vouchers go to the test's own queue, where the jobs can be counted and read.
    executa(QStringLiteral("UPDATE TEF_Config SET Impressora = :i"), {{"i", Variant(fila.nome())}});
    const Guid tran = Guid::create();
    const std::int64_t numero = venda(tran);
    // A second, refused operation in the list, so that the cancel must follow the row chosen by
    // VaiPara and not merely the one row there is.
    operacao({Guid(), 1, false, 0, 0, "111"});
    const std::int64_t id = operacao({tran, 0, false, 401200, 0, "123456"});
    abreFrame();
    ASSERT_EQ(frame->pcTEF->currentWidget(), frame->tsLista);
    ASSERT_TRUE(frame->VaiPara(id));
    EXPECT_EQ(frame->gridTEF->currentValue(QStringLiteral("StatusOper")).toString(), "Aprovada");
    EXPECT_EQ(frame->gridTEF->currentValue(QStringLiteral("TipoOper")).toString(), "Pagamento com cartão");
    EXPECT_EQ(frame->gridTEF->currentValue(QStringLiteral("tranID")).toLongLong(), numero);
    EXPECT_EQ(frame->gridTEF->currentValue(QStringLiteral("tipoNFe")).toString(), "NFC-e");

    QByteArray enviado;
    // Runs while the program waits for the client, and plays its part: takes the request, writes
    // the answer, waits for the button to appear and confirms with F2.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *espera = qobject_cast<TfrmAguardeTef *>(&d);
        ASSERT_NE(espera, nullptr) << d.metaObject()->className();
        enviado = leArquivo(pedido());
        // Removed as a client would do once it has read it. The same file name is used later for
        // the confirmation, so what is found there at the end is known to be new.
        QFile::remove(pedido());
        // Takes what lies between "001-000 = " and the end of that line, for example 41 from
        // "001-000 = 41\r\n".
        const QString ident =
            QString::fromLatin1(enviado).section(QStringLiteral("001-000 = "), 1).section(u'\r', 0, 0);
        ASSERT_TRUE(grava(resposta(), cncAprovado(ident)));
        ASSERT_TRUE(waitUntil([&] { return espera->btnOk->isVisible(); }));
        QTest::keyClick(espera, Qt::Key_F2);
    });
    frame->cmCancelar->click();
    // The driver is taken away before the second cancel further down, which must be refused
    // without any wait dialog.
    BaseDialog::setDriver({});
    // The carriage return after 4012 pins the end of the number, so 40120 would not match.
    for (const char *l :
         {"000-000 = CNC", "003-000 = 4012\r", "012-000 = 123456", "022-000 = 14122026", "023-000 = 101500"})
        EXPECT_TRUE(enviado.contains(l)) << l << " in:\n" << enviado.toStdString();
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();
    db::Query q =
        consulta(*db, QStringLiteral("SELECT StatusOper, Cancelado, NSU_Canc FROM TEF_Tran WHERE ID = :id"),
                 {{"id", Variant(id)}});
    EXPECT_EQ(q.field(0).asInt(), 2);
    EXPECT_TRUE(q.field(1).asBool());
    EXPECT_EQ(q.field(2).asString(), "654321");
    ASSERT_TRUE(fila.esperaTrabalhos(2));
    // Waits for a third job and expects not to get one, which turns "at least two" into "exactly
    // two".
    EXPECT_FALSE(fila.esperaTrabalhos(3, 1000));
    for (const QByteArray &pdf : fila.trabalhos())
        EXPECT_TRUE(textoDoPdf(pdf).contains(QStringLiteral("COMPROVANTE DE CANCELAMENTO")));

    // The list shows it cancelled, in the cancelled colour; a second cancel is refused before any request.
    ASSERT_TRUE(frame->VaiPara(id));
    EXPECT_EQ(frame->gridTEF->currentValue(QStringLiteral("StatusOper")).toString(), "Cancelado");
    EXPECT_EQ(frame->gridTEF->currentValue(QStringLiteral("Cancelado")).toString(), "Cancelado com sucesso");
    // The row in the data can differ from the row in the view, so the loop compares DataRowRole
    // instead of using this number as a view index.
    const int linha = frame->gridTEF->currentDataRow();
    const widgets::GridModel &m = *frame->gridTEF->model();
    int pintadas = 0;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QModelIndex i = m.index(r, 1);
        if (m.data(i, widgets::GridModel::DataRowRole).toInt() != linha) continue;
        ++pintadas;
        EXPECT_EQ(m.data(i, Qt::ForegroundRole).value<QBrush>().color(), CorAlternativa);
        EXPECT_TRUE(m.data(i, Qt::FontRole).value<QFont>().bold()) << "NSU in the second style";
    }
    // Without this count the loop could pass having found no matching row and checked no colour.
    EXPECT_EQ(pintadas, 1);
    // The client's answer was confirmed.
    EXPECT_TRUE(leArquivo(pedido()).startsWith("000-000 = CNF")) << leArquivo(pedido()).toStdString();
    // The confirmation is removed so that the file test at the end speaks of the second cancel
    // alone.
    QFile::remove(pedido());
    programa.mensagens.clear();
    frame->cmCancelar->click();
    EXPECT_EQ(programa.mensagens, QStringList{QStringLiteral("Esta transação TEF já esta cancelada.")});
    EXPECT_FALSE(QFile::exists(pedido()));
}

// For a refusal, the message must appear and no wait dialog may open. For an operation that can be
// cancelled, the wait is given up with Escape and the request read meanwhile is checked. In both
// the stored status must stay as it was.
TEST_P(NavegadorTef, RefusalsByStatusAndRightWriteNoRequestAndAnAdmOperationSendsItsAmount) {
    // This user may see the list, right 108, but lacks 107, the right to cancel. VaiPara therefore
    // works and the refusal comes from the cancel itself.
    usuario(QStringLiteral("caixa"), QStringLiteral("108=S\r\n"));
    struct Caso {
        const char *nome;
        LinhaTef linha;
        const char *usuario;
        const char *mensagem; // nullptr: the request goes out
        const char *valor;
    };
    const Caso casos[] = {
        {"refused operation",
         {Guid(), 1, false, 10000, 0},
         "admin",
         "Esta transação TEF não pode ser cancelada.",
         nullptr},
        {"no amount",
         {Guid(), 0, false, 0, 0},
         "admin",
         "Esta transação TEF não pode ser cancelada.",
         nullptr},
        {"already cancelled",
         {Guid(), 2, true, 10000, 0},
         "admin",
         "Esta transação TEF já esta cancelada.",
         nullptr},
        {"without right 107", {Guid(), 0, false, 10000, 0}, "caixa", "Usuário sem permissão.", nullptr},
        {"administrative, its amount",
         {Guid(), 0, false, 0, 123400, "777", 49},
         "admin",
         nullptr,
         "003-000 = 1234\r"},
    };
    // Remembers who is logged in, so the login is repeated only when a case names another user: to
    // "caixa" for the fourth case and back to "admin" for the fifth.
    QString atual = QStringLiteral("admin");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (atual != QLatin1String(c.usuario)) {
            entraNaLojaComo(dados, QLatin1String(c.usuario));
            atual = QLatin1String(c.usuario);
        }
        const std::int64_t id = operacao(c.linha);
        abreFrame();
        ASSERT_TRUE(frame->VaiPara(id));
        programa.mensagens.clear();
        QByteArray enviado;
        int esperas = 0;
        BaseDialog::setDriver([&](BaseDialog &d) {
            ++esperas;
            enviado = leArquivo(pedido());
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        frame->cmCancelar->click();
        BaseDialog::setDriver({});
        // A request left behind would be read as that of the next case.
        QFile::remove(pedido());
        if (c.mensagem) {
            EXPECT_EQ(programa.mensagens, QStringList{QString::fromUtf8(c.mensagem)});
            EXPECT_EQ(esperas, 0);
        } else {
            EXPECT_EQ(esperas, 1);
            // This operation has no sale amount, so the administrative one is sent: raw 123400 is
            // 12.34, written as 1234.
            EXPECT_TRUE(enviado.contains(c.valor)) << enviado.toStdString();
            EXPECT_TRUE(enviado.contains("012-000 = 777"));
        }
        EXPECT_EQ(
            conta(QStringLiteral("SELECT StatusOper FROM TEF_Tran WHERE ID = :id"), {{"id", Variant(id)}}),
            c.linha.status);
    }
}

TEST_P(NavegadorTef, WithTefOffAndNoOperationsTheInactivePageShowsAndTheListNeedsRight108) {
    executa(QStringLiteral("UPDATE TEF_Config SET TEF = :f"), {{"f", Variant(false)}});
    abreFrame();
    EXPECT_EQ(frame->pcTEF->currentWidget(), frame->tsInativo);
    EXPECT_EQ(TfrmTEF::Descricao(), "Transferência Eletrônica de Fundos (TEF)");
    operacao({Guid(), 0, false, 10000, 0});
    frame->AtualizaDireitos();
    // TEF is still off, but one stored operation is enough for the list to be shown in place of
    // the inactive page.
    EXPECT_EQ(frame->pcTEF->currentWidget(), frame->tsLista);
    EXPECT_EQ(frame->gridTEF->model()->snapshot().rowCount(), 1);

    // The opposite of the other test's user: may cancel but may not see the list.
    usuario(QStringLiteral("caixa"), QStringLiteral("107=S\r\n"));
    entraNaLojaComo(dados, QStringLiteral("caixa"));
    abreFrame();
    EXPECT_FALSE(frame->gridTEF->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->lbSemDireito->isVisibleTo(frame.get()));
    // The rows are not loaded at all; hiding the grid alone would leave them in the model.
    EXPECT_EQ(frame->gridTEF->model()->snapshot().rowCount(), 0);
}

TEST_P(NavegadorTef, AnAdministrativeCancellationIsBoundToTheMatchingCardPaymentOfTheSaleGiven) {
    const Guid tran = Guid::create();
    const std::int64_t numero = venda(tran);
    // Two card payments of the same sale, 40.00 and 25.50. The answer below cancels 2550, that is
    // 25.50, so the match by amount must pick the second.
    const std::int64_t primeira = operacao({tran, 0, false, 400000, 0, "1001"});
    const std::int64_t segunda = operacao({tran, 0, false, 255000, 0, "1002"});
    QStringList mensagens;
    int dialogos = 0;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *b = qobject_cast<TfrmTefCanc *>(&d);
        ASSERT_NE(b, nullptr) << d.metaObject()->className();
        ++dialogos;
        EXPECT_EQ(b->windowTitle(), "Informar Nro Original do Documento TEF");
        // A number that is no sale changes nothing and keeps the dialog open.
        b->edNumero->setText(QString::number(numero + 100));
        QTest::keyClick(b, Qt::Key_F2);
        EXPECT_TRUE(b->isVisible());
        b->edNumero->setText(QString::number(numero));
        QTest::keyClick(b, Qt::Key_F2);
        // Copied while the dialog is still being driven, to show that neither the wrong number nor
        // the right one raised a message.
        mensagens = programa.mensagens;
    });
    // The answer is put in place beforehand: an administrative operation, ADM, is read here by
    // verArq without a request being sent first.
    ASSERT_TRUE(
        grava(resposta(), QStringLiteral("000-000 = ADM\r\n001-000 = 41\r\n003-000 = 2550\r\n009-000 = 0\r\n"
                                         "010-000 = REDE\r\n012-000 = 880011\r\n027-000 = 5566\r\n"
                                         "730-000 = 51\r\n030-000 = CANCELAMENTO OK\r\n999-999 = 0\r\n")));
    {
        // The block ends the life of this object before the results are read from the database.
        TdmTEF tef(*db, sub("req"));
        ASSERT_TRUE(tef.verArq(QString(), 0, QString()));
        EXPECT_EQ(tef.iStatus, 0);
    }
    BaseDialog::setDriver({});
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    const auto status = [&](std::int64_t id) {
        return conta(QStringLiteral("SELECT StatusOper FROM TEF_Tran WHERE ID = :id"), {{"id", Variant(id)}});
    };
    // The payment of 40.00 belongs to the same sale but has another amount, so it stays approved.
    EXPECT_EQ(status(primeira), 0);
    EXPECT_EQ(status(segunda), 2);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT NSU_Canc FROM TEF_Tran WHERE ID = :id"), {{"id", Variant(segunda)}})
            .toString(),
        QStringLiteral("880011"));

    // A sale without card payments: the dialog says so and marks nothing.
    const std::int64_t semCartao = venda(Guid::create());
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *b = qobject_cast<TfrmTefCanc *>(&d);
        ASSERT_NE(b, nullptr);
        programa.mensagens.clear();
        b->edNumero->setText(QString::number(semCartao));
        QTest::keyClick(b, Qt::Key_F2);
        // Taken between the two keys, since the dialog stays open after the message and Escape is
        // needed to leave it.
        mensagens = programa.mensagens;
        QTest::keyClick(b, Qt::Key_Escape);
    });
    // Opens the binding dialog directly for an operation, without an answer file, which is enough
    // to reach its check of the sale number.
    TfrmTefCanc::Mostrar(segunda);
    BaseDialog::setDriver({});
    EXPECT_EQ(mensagens,
              QStringList{QStringLiteral("Nenhum pagamento realizado com TEF para o documento informado.")});
    EXPECT_EQ(status(primeira), 0);
}

TEST_P(NavegadorTef, Screenshot) {
    const QString telas = qEnvironmentVariable("QZ_TELAS");
    if (telas.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    const Guid tran = Guid::create();
    venda(tran);
    // One approved, one cancelled and one refused operation, so the picture shows the three
    // states.
    operacao({tran, 0, false, 401200, 0, "123456"});
    operacao({tran, 2, true, 255000, 0, "123457"});
    operacao({Guid(), 1, false, 0, 0, "123458"});
    abreFrame();
    frame->resize(1280, 420);
    frame->show();
    // Lets the layout and painting caused by resize and show happen before the window is captured.
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QDir(telas).filePath(QStringLiteral("tef-browser.png"))));
    frame->hide();
    BaseDialog::setDriver([&](BaseDialog &d) {
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(telas).filePath(QStringLiteral("tef-options.png"))));
        d.reject();
    });
    TfrmConfigTef::Mostrar();
}

// The payment grid's amount keeps digits, commas and points and drops the program's thousands separator,
// whichever it is.
TEST(SoDigitosValor, KeepsDigitsCommasAndPointsWithoutTheThousandsSeparator) {
    // The format belongs to the whole program, so it is kept here and restored at the end. The
    // checks inside the loop are EXPECT, which do not leave the test early, so the restore is
    // reached.
    const FormatSettings antes = programFormat();
    struct Caso {
        QChar milhar;
        const char *texto, *esperado;
    } casos[] = {{u'.', "R$ 1.234,56", "1234,56"}, {u',', "$1,234.56", "1234.56"},
                 {u' ', "1 234,5 €", "1234,5"},    {QChar(), "1.234,56", "1.234,56"},
                 {u'.', "-12a,3b", "12,3"},        {u'.', "", ""}};
    for (const Caso &c : casos) {
        FormatSettings f = antes;
        f.thousandSeparator = c.milhar;
        setProgramFormat(f);
        // With a point as separator, "R$ 1.234,56" first loses its letters, sign and blank, then
        // the point, and gives "1234,56". A null separator drops nothing more, so "1.234,56" stays
        // whole. The minus sign is not kept: "-12a,3b" gives "12,3".
        EXPECT_EQ(SoDigitosValor(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.texto;
    }
    setProgramFormat(antes);
}

// Runs the browser tests once on each database. SoDigitosValor above is a plain TEST, needs no
// store and runs once.
INSTANTIATE_TEST_SUITE_P(Backends, NavegadorTef, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
