// The sale e-mail dialog on a real store, a sale posted through the store server and a loopback mail
// service: its checks in order (nothing sent), the customer's address offered, the body kept on the sale and
// offered again, and a failed send that keeps the sale as it was.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "FakeHttpServer.h"
#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "cloud/qelUrls.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "sales/qzsEmailVenda.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Amounts come from decimal text, so 4.25 never passes through a floating-point value.
Currency reaisEmail(const char *v) {
    return Currency::fromString(QString::fromLatin1(v));
}

// Gives each test a customer with an address, a posted sale and a local mail server. The template
// and the sender account are global settings, so their earlier values are kept and put back in
// TearDown.
class EmailVenda : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        modeloAntes = gRecibo().Modelo(0);
        gRecibo().SetModelo(0, QStringLiteral("{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A01}"));
        contaAntes = ConfigGlobal().Conta;
        ConfigGlobal().Conta = QStringLiteral("loja@exemplo.com.br");
        // Points the mail address at the local server, so that what the dialog sends can be
        // counted and read. The "ok" reply set next is the answer a successful send gets.
        TqelUrls::Instance().SetString(QStringLiteral("mailer=") + mailer.baseUrl() +
                                       QStringLiteral("/mailer/"));
        mailer.route(QStringLiteral("/mailer/"), FakeReply::text(QStringLiteral("ok")));
        abreCaixa();
        // The customer comes first because the sale stores its ID, and the cash session is opened
        // before the sale is posted.
        cliente = criaCliente(QStringLiteral("cliente@exemplo.com.br"));
        uid = vende(cliente);
        CriaDmComp();
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        // Undoes CriaDmComp, and does so before the base class takes down the store.
        LiberaDmComp();
        gRecibo().SetModelo(0, modeloAntes);
        ConfigGlobal().Conta = contaAntes;
        LojaAberta::TearDown();
    }
    std::int32_t criaCliente(const QString &email) {
        db::Table t(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Nome")).setString(QStringLiteral("Marta Souza"));
        t.field(QStringLiteral("Email")).setString(email);
        t.post();
        // The ID is not set by this code, so it is read from the row after the post.
        return std::int32_t(t.field(QStringLiteral("ID")).asInt64());
    }
    // 2 × 4.25 paid in cash, through the store server.
    QString vende(std::int32_t aCliente) {
        // Item total, gross total, payment and amount paid must all tell the same story: 2 x 4.25
        // = 8.50. The UID is created before saving and returned, because the tests find the sale
        // by it.
        TqzMovEst me;
        me.SetOperacao(opTranNova);
        me.SetTipo(ttVenda);
        me.SetFunc(QStringLiteral("admin"));
        me.SetCliente(aCliente);
        me.CriaUID();
        TqzItemMovEst &im = *me.NewIME();
        im.imProduto = std::uint32_t(produto(QStringLiteral("Sabonete")));
        im.imQuant = 2;
        im.imUnitario = reaisEmail("4.25");
        im.imTotalSemDesc = reaisEmail("8.50");
        im.imItem = 1;
        im._Operacao = opItemNovo;
        TqzPagEspecie &pe = *me.PagEsp().NewItem();
        pe.peEspecie = 1;
        pe.peValor = reaisEmail("8.50");
        me.SetTotalBruto(reaisEmail("8.50"));
        me.SetPago(reaisEmail("8.50"));
        dados->CM().SalvaMovEst(me);
        return me.UID();
    }
    QString ultimoTexto() {
        // coalesce turns a null into an empty text, so an empty result means that no body was kept
        // on the sale.
        return valor(QStringLiteral("select coalesce(EmailEnviadoMsg, '') from Tran where UID = :u"),
                     {{"u", Variant(uid)}})
            .toString();
    }
    // Opens the dialog on the sale; acao fills it once shown, then OK is pressed.
    void envia(const std::function<void(TfrmEmailVenda &)> &acao) {
        // OK is pressed after acao, and aberto then records whether the dialog stayed up. A
        // refused check leaves it open; a send, good or failed, closes it.
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TfrmEmailVenda *>(&d);
            ASSERT_NE(f, nullptr);
            QCoreApplication::processEvents();
            acao(*f);
            f->btnOk->click();
            aberto = f->isVisible();
        });
        db::Table tran(*db, QStringLiteral("Tran"), QStringLiteral("IUID"));
        tran.open();
        // Editar works on the row the cursor stands on, so the sale must be found first.
        ASSERT_TRUE(tran.findKey({Variant(uid)}));
        // The result is expected to be 1 even when a check refuses or the send fails, so it does
        // not tell whether mail went out; aberto and the server's call count do.
        EXPECT_EQ(TfrmEmailVenda::Editar(tran, false), 1);
    }

    FormatoBrasil formato;
    FakeHttpServer mailer;
    QString modeloAntes, contaAntes, uid;
    std::int32_t cliente = 0;
    bool aberto = false;
};

TEST_P(EmailVenda, EachCheckInItsOrderKeepsTheDialogOpenAndSendsNothing) {
    struct Caso {
        const char *conta;
        const char *para;
        const char *assunto;
        const char *corpo;
        const char *mensagem;
    };
    // Each row passes the checks before its own and fails the next one. The first fails all four
    // yet must report only the account; "cliente" has no @, and blanks or a lone line break count
    // as empty.
    const Caso casos[] = {
        {"loja.exemplo.com.br", "", "", "", "Informe seu e-mail"},
        {"loja@exemplo.com.br", "cliente", "", "", "É necessário informar o e-mail do cliente"},
        {"loja@exemplo.com.br", "c@x.com", "  ", "", "É necessário preencher o assunto"},
        {"loja@exemplo.com.br", "c@x.com", "Venda", " \n ", "É necessário digitar o texto do e-mail"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Set before the dialog opens, because the sender is taken from this account.
        ConfigGlobal().Conta = QString::fromLatin1(c.conta);
        programa.mensagens.clear();
        QString estilo;
        envia([&](TfrmEmailVenda &f) {
            f.edTo->setText(QString::fromLatin1(c.para));
            f.edAssunto->setText(QString::fromLatin1(c.assunto));
            f.edBody->setPlainText(QString::fromLatin1(c.corpo));
            // This click makes the style readable after a check has run. envia presses OK a second
            // time, so the same message may come twice, and only the first is compared.
            f.btnOk->click();
            estilo = f.edFrom->styleSheet();
        });
        EXPECT_TRUE(aberto);
        EXPECT_EQ(programa.mensagens.value(0), QString::fromUtf8(c.mensagem));
        // The sender field is expected to turn red exactly when the account has no @, which is
        // true of the first row alone.
        EXPECT_EQ(estilo.contains(QStringLiteral("red")), QString::fromLatin1(c.conta).indexOf(u'@') < 0);
    }
    // Counted after the loop, so not one of the eight OK presses may have reached the server.
    EXPECT_EQ(mailer.totalCalls(), 0);
    EXPECT_TRUE(ultimoTexto().isEmpty());
}

TEST_P(EmailVenda, ASentBodyIsKeptOnTheSaleAndOfferedAgain) {
    QString para, de, nome, valorTexto;
    // The offered values are copied before the body is replaced; OK then sends them with the new
    // text.
    envia([&](TfrmEmailVenda &f) {
        para = f.edTo->text();
        de = f.edFrom->text();
        nome = f.lbNome->text();
        valorTexto = f.lbValor->text();
        f.edBody->setPlainText(QStringLiteral("Olá Marta,\nSegue o recibo.\n"));
    });
    EXPECT_FALSE(aberto);
    EXPECT_EQ(para, QStringLiteral("cliente@exemplo.com.br"));
    EXPECT_EQ(de, QStringLiteral("NOME DA LOJA <loja@exemplo.com.br>"));
    EXPECT_EQ(nome, QStringLiteral("Venda"));
    EXPECT_EQ(valorTexto, QStringLiteral("Total: R$ 8,50"));
    // Checked before the second opening below, which presses OK as well and would add a call.
    ASSERT_EQ(mailer.callCount(QStringLiteral("/mailer/")), 1);
    const auto campos = camposDoForm(mailer.lastRequest(QStringLiteral("/mailer/")));
    EXPECT_EQ(campos.value(QStringLiteral("to[][email]")), QStringLiteral("cliente@exemplo.com.br"));
    EXPECT_EQ(campos.value(QStringLiteral("from_email")), QStringLiteral("loja@exemplo.com.br"));
    // The form carries each line break as a backslash followed by n, while the sale keeps real
    // line breaks, as the next check shows.
    EXPECT_EQ(campos.value(QStringLiteral("body")), QStringLiteral("Olá Marta,\\nSegue o recibo.\\n"));
    EXPECT_EQ(ultimoTexto(), QStringLiteral("Olá Marta,\nSegue o recibo.\n"));

    QString oferecido;
    envia([&](TfrmEmailVenda &f) { oferecido = f.edBody->toPlainText(); });
    // The stored text ends in a line break, and the text offered again is expected without it.
    EXPECT_EQ(oferecido, QStringLiteral("Olá Marta,\nSegue o recibo."));
}

TEST_P(EmailVenda, AFailedSendClosesWithTheErrorAndKeepsTheSale) {
    // Replaces the "ok" reply from SetUp for this test.
    mailer.route(QStringLiteral("/mailer/"), FakeReply::text(QStringLiteral("indisponível"), 500));
    programa.mensagens.clear();
    // Nothing is filled in, so reaching the HTTP 500 also shows that the offered address, subject
    // and body pass all the checks.
    envia([](TfrmEmailVenda &) {});
    EXPECT_FALSE(aberto);
    ASSERT_FALSE(programa.mensagens.isEmpty());
    EXPECT_TRUE(programa.mensagens.first().startsWith(QStringLiteral("HTTP 500")))
        << programa.mensagens.first().toStdString();
    EXPECT_TRUE(ultimoTexto().isEmpty());
}

// The dialog as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(EmailVenda, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Limited to one backend so that the picture is written once, not once for each database.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    BaseDialog::setDriver([&](BaseDialog &d) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("sale-email.png"))));
        // Leaves without pressing OK, so nothing is sent; this is why the test has its own driver
        // and does not use envia.
        d.reject();
    });
    db::Table tran(*db, QStringLiteral("Tran"), QStringLiteral("IUID"));
    tran.open();
    ASSERT_TRUE(tran.findKey({Variant(uid)}));
    TfrmEmailVenda::Editar(tran, false);
}

INSTANTIATE_TEST_SUITE_P(Backends, EmailVenda, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
