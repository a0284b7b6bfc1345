// The payment link: the requests as the payment-link service reads them, the environment the local setting
// names, and the link dialog that keeps the link in table Tiluza, copies it and hands it out.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "FakeHttpServer.h"
#include "LojaDebitos.h"
#include "TestDatabases.h"
#include "cloud/qelUrls.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzLocalIni.h"
#include "payments/qzTiluza.h"
#include "payments/qzaFrmGetVq.h"
#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Paths the fake server answers. The tests replace the reply of a path by calling route on it
// again.
const QString PathToken = QStringLiteral("/store/token/info");
const QString PathCriar = QStringLiteral("/payment/create");
// The service's query path ends in a blank, sent as %20 and read back decoded.
const QString PathConsulta = QStringLiteral("/payment/info ");
// Must match the link inside the JSON reply given to PathCriar in SetUp.
const QString Link = QStringLiteral("https://pag.example/abc");

// Points the payment link at a local fake server and saves the process-wide settings and hooks
// that the tests change, so that TearDown can put them back before the store closes.
class GetVq : public LojaDebitos {
protected:
    void SetUp() override {
        LojaDebitos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto urls = std::make_unique<TqelUrls>();
        // Production is a plain-HTTP address: it must never be reached.
        urls->SetString(QStringLiteral("vq_dev=") + fake.baseUrl() + QStringLiteral("/\r\nvq_prod=") +
                        fake.baseUrl(QStringLiteral("localhost")));
        TqelUrls::Install(std::move(urls));
        // Setting 1 picks the development address. Without it the environment would be production,
        // whose plain-HTTP address is refused.
        IniLocal().setValue(QStringLiteral("vq_mode"), QStringLiteral("1"));
        idLoja = ConfigGlobal().IDLoja;
        // A fixed number that the tests find again as "shopcode" in the request bodies and in the
        // account page's address.
        ConfigGlobal().IDLoja = 123;
        fake.route(PathToken, FakeReply::json(R"({"sucesso":true})"));
        fake.route(PathCriar, FakeReply::json(R"({"sucesso":true,"link":"https://pag.example/abc"})"));
        tran = Guid::create().toString();
        // Both calls return a reference to a stored function. Tests overwrite them with lambdas
        // that capture their own locals by reference, so the defaults are kept here and put back
        // once those locals are gone.
        paginaPadrao = TfrmGetVq::PaginaToken();
        emailPadrao = TfrmGetVq::PedeEmail();
        TfrmGetVq::LinkPendente() = false;
        TfrmGetVq::UltimoUID().clear();
    }
    // Undoes this fixture's changes first and calls the base last, because the base closes the
    // store.
    void TearDown() override {
        TfrmGetVq::PaginaToken() = paginaPadrao;
        TfrmGetVq::PedeEmail() = emailPadrao;
        TfrmGetVq::LinkPendente() = false;
        IniLocal().remove(QStringLiteral("vq_mode"));
        ConfigGlobal().IDLoja = idLoja;
        ConfigGlobal().Tiluza = false;
        ConfigGlobal().OcultarAvisoTiluza = false;
        TqelUrls::Install(nullptr);
        LojaDebitos::TearDown();
    }
    // The link dialog for aValor, closed with aBotao; the link it showed (empty when it never opened).
    bool editar(const char *aValor, std::uint8_t &aRes, QPushButton *TfrmGetVq::*aBotao, QString &aMostrado,
                bool aPosVenda = true) {
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *f = qobject_cast<TfrmGetVq *>(&d)) {
                aMostrado = f->edLink->text();
                // isHidden tells whether the button itself was hidden, whatever the state of the
                // dialog around it.
                novaVendaVisivel = !f->btnNovaVenda->isHidden();
                (f->*aBotao)->click();
            } else {
                // Any other dialog is turned down, so a test that meets one goes on instead of
                // waiting on it.
                d.reject();
            }
        });
        // Customer 0 means the link belongs to no customer; the one test that needs a customer
        // calls TfrmGetVq::editar itself.
        return TfrmGetVq::editar(tran, 0, cents(aValor), aRes, aPosVenda);
    }
    std::int64_t linhasTiluza() { return conta(QStringLiteral("SELECT COUNT(*) FROM Tiluza")); }

    FakeHttpServer fake;
    QString tran;
    std::uint32_t idLoja = 0;
    bool novaVendaVisivel = false;
    std::function<QString(const QString &)> paginaPadrao;
    std::function<bool(QString &, const QString &)> emailPadrao;
};

// Compares the text and not the parsed object, because the order of the keys is part of the check.
// It is not alphabetical, so building the body with QJsonObject, which sorts its keys, would break
// it. The amount 45.50 travels as the number 45.5.
TEST_P(GetVq, TheCreateRequestKeepsTheServiceKeyOrder) {
    EXPECT_EQ(TTiluza::JsonCriar(QStringLiteral("G"), QStringLiteral("mp"), cents("45.50")),
              QStringLiteral(R"({"gateway":"mp","tran":"G","shopcode":123,"installments":1,)"
                             R"("transaction_amount":45.5,"items":[{"id":"1","title":"Sua compra",)"
                             R"("picture_url":"","quantity":1,"unit_price":45.5}]})"));
    // Quotes and backslashes in a text travel escaped.
    EXPECT_TRUE(TTiluza::JsonCriar(QStringLiteral("a\"b\\c"), QStringLiteral("mp"), cents("1"))
                    .contains(QStringLiteral(R"("tran":"a\"b\\c")")));
}

TEST_P(GetVq, TheLocalSettingNamesTheEnvironmentAndProductionNeedsHttps) {
    EXPECT_EQ(TTiluza::Ambiente(), 1);
    // The configured address ends in a slash and the expected one does not, so paths that begin
    // with a slash can be appended.
    EXPECT_EQ(TTiluza::Base(), fake.baseUrl());
    IniLocal().setValue(QStringLiteral("vq_mode"), QStringLiteral("2"));
    EXPECT_EQ(TTiluza::Ambiente(), 2);
    // Anything that names no environment is production, whose plain-HTTP address is refused unreached.
    for (const char *modo : {"7", "", "dev"}) {
        IniLocal().setValue(QStringLiteral("vq_mode"), QString::fromLatin1(modo));
        EXPECT_EQ(TTiluza::Ambiente(), 0) << modo;
        EXPECT_THROW(TTiluza::Base(), std::runtime_error) << modo;
    }
    // The setting is still "dev" from the loop, hence production. Here the refusal comes back as
    // an object with "sucesso" false, whereas possuiToken below throws.
    const QJsonObject r = TTiluza::criarPagamento(tran, QStringLiteral("mp"), cents("10"));
    // The default is true, so a reply without the key would fail the check too.
    EXPECT_FALSE(r.value(QStringLiteral("sucesso")).toBool(true));
    EXPECT_TRUE(r.value(QStringLiteral("mensagem")).toString().contains(QStringLiteral("HTTPS")));
    EXPECT_THROW(TTiluza::possuiToken(QStringLiteral("mp")), std::runtime_error);
    std::uint8_t res = 0;
    QString mostrado;
    EXPECT_FALSE(editar("10", res, &TfrmGetVq::btnConcluir, mostrado));
    ASSERT_FALSE(mensagens.isEmpty());
    EXPECT_TRUE(mensagens.last().startsWith(QStringLiteral("Erro gerando Link de Pagamento:")));
    EXPECT_TRUE(mensagens.last().contains(QStringLiteral("HTTPS")));
    // The production address leads to this same fake server through localhost, so a count of zero
    // proves that no request left at all.
    EXPECT_EQ(fake.totalCalls(), 0);
    EXPECT_EQ(linhasTiluza(), 0);
}

TEST_P(GetVq, ACreatedLinkIsStoredCopiedAndShown) {
    std::uint8_t res = 0;
    QString mostrado;
    ASSERT_TRUE(editar("45.50", res, &TfrmGetVq::btnConcluir, mostrado));
    EXPECT_EQ(mostrado, Link);
    EXPECT_TRUE(novaVendaVisivel);
    EXPECT_EQ(res, 0);
    // Closed without a new sale: the sales list shows its payment-link tab.
    EXPECT_TRUE(TfrmGetVq::LinkPendente());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Link);
    // The token is asked for before the link is created, and each creation sends one request.
    ASSERT_EQ(fake.callCount(PathCriar), 1);
    EXPECT_EQ(QString::fromUtf8(fake.lastRequest(PathCriar).body),
              TTiluza::JsonCriar(tran, QStringLiteral("mp"), cents("45.50")));
    EXPECT_EQ(QString::fromUtf8(fake.lastRequest(PathToken).body),
              QStringLiteral(R"({"shopcode":123,"gateway":"mp"})"));
    ASSERT_EQ(linhasTiluza(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT Tiluza FROM Tiluza")).toString(), Link);
    EXPECT_EQ(conta(QStringLiteral("SELECT Status FROM Tiluza")), 1);
    // Both sides are parsed, so the comparison does not depend on how a database writes a GUID as
    // text.
    EXPECT_EQ(Guid::parse(valor(QStringLiteral("SELECT Tran FROM Tiluza")).toString()), Guid::parse(tran));
    EXPECT_EQ(Guid::parse(valor(QStringLiteral("SELECT UID FROM Tiluza")).toString()),
              Guid::parse(TfrmGetVq::UltimoUID()));

    // "Iniciar nova venda" answers 2 and leaves no pending link; it is hidden where no sale follows.
    ASSERT_TRUE(editar("10", res, &TfrmGetVq::btnNovaVenda, mostrado));
    EXPECT_EQ(res, 2);
    EXPECT_FALSE(TfrmGetVq::LinkPendente());
    res = 0;
    ASSERT_TRUE(editar("10", res, &TfrmGetVq::btnConcluir, mostrado, false));
    EXPECT_FALSE(novaVendaVisivel);
    // Three dialogs for the same transaction leave three rows: a new link adds a row and does not
    // replace the earlier one.
    EXPECT_EQ(linhasTiluza(), 3);
}

TEST_P(GetVq, ACustomerWithoutAValidAddressIsAskedOne) {
    QStringList perguntas;
    // Stands in for the question about the address and answers false, as if the user had given up.
    // Caption and proposed address are joined by a bar so that one comparison covers both.
    TfrmGetVq::PedeEmail() = [&](QString &aEmail, const QString &aCaption) {
        perguntas << aCaption + u'|' + aEmail;
        return false;
    };
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *f = qobject_cast<TfrmGetVq *>(&d)) {
            f->btnEmail->click();
            f->btnConcluir->click();
        }
    });
    std::uint8_t res = 0;
    // The customer is inserted with a name and a debt limit and no address, so the question
    // arrives with an empty proposal, the nothing after the bar below.
    ASSERT_TRUE(TfrmGetVq::editar(tran, cliente(QStringLiteral("Ana")), cents("5"), res, true));
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Enviar link de pagamento para:|")});
}

TEST_P(GetVq, AnInvalidTokenTurnsTheLinkOff) {
    // The switch is turned on in memory and saved, and the next check makes sure it reached the
    // table; otherwise finding it off at the end would prove nothing.
    ConfigGlobal().AtualizaCache();
    ConfigGlobal().Tiluza = true;
    dados->CM().SalvaAlteracoesObj(ConfigGlobal(), false);
    ASSERT_TRUE(valor(QStringLiteral("SELECT Tiluza FROM Config")).toBool());
    fake.route(PathCriar, FakeReply::json(R"({"sucesso":false,"mensagem":"invalid_token"})"));
    std::uint8_t res = 0;
    QString mostrado;
    EXPECT_FALSE(editar("10", res, &TfrmGetVq::btnConcluir, mostrado));
    EXPECT_TRUE(mostrado.isEmpty());
    ASSERT_FALSE(mensagens.isEmpty());
    EXPECT_EQ(mensagens.last(),
              QStringLiteral("Erro gerando Link de Pagamento: \n\nO Link de Pagamento não pode ser gerado"));
    // The reply "invalid_token" must clear the switch both in memory and in the Config table, so
    // the next start finds it off as well.
    EXPECT_FALSE(ConfigGlobal().Tiluza);
    EXPECT_FALSE(valor(QStringLiteral("SELECT Tiluza FROM Config")).toBool());
    EXPECT_EQ(linhasTiluza(), 0);
}

TEST_P(GetVq, AStoreWithoutTokenLinksItsAccountFirst) {
    fake.route(PathToken, FakeReply::json(R"({"sucesso":false})"));
    QStringList paginas;
    // Captured by reference: setting it later changes what the page answers without installing a
    // new function.
    QString deixa;
    TfrmGetVq::PaginaToken() = [&](const QString &aUrl) {
        paginas << aUrl;
        return deixa;
    };
    std::uint8_t res = 0;
    QString mostrado;
    // The page closed without linking: nothing is created.
    EXPECT_FALSE(editar("10", res, &TfrmGetVq::btnConcluir, mostrado));
    EXPECT_EQ(paginas, QStringList{fake.baseUrl() + QStringLiteral("/gateway/mp/token/create?shopcode=123")});
    EXPECT_EQ(fake.callCount(PathCriar), 0);
    EXPECT_FALSE(ConfigGlobal().Tiluza);
    EXPECT_EQ(linhasTiluza(), 0);
    // Linked: the store's switch is on and the link is created.
    deixa = QStringLiteral("@@token_ok");
    // The token path still answers false here, so it is the page's final text that lets the
    // creation go on.
    EXPECT_TRUE(editar("10", res, &TfrmGetVq::btnConcluir, mostrado));
    EXPECT_TRUE(ConfigGlobal().Tiluza);
    EXPECT_TRUE(valor(QStringLiteral("SELECT Tiluza FROM Config")).toBool());
    EXPECT_EQ(fake.callCount(PathCriar), 1);
    EXPECT_EQ(linhasTiluza(), 1);
}

TEST_P(GetVq, RepliesThatGiveNoLinkAndLinksForNothingAreRefused) {
    struct Caso {
        QByteArray resposta;
        const char *valor;
        QString mensagem;
    };
    // The first three replies fail after the request was sent, each for a different reason. The
    // last has a good reply but an amount of zero, which must be refused earlier.
    const Caso casos[] = {
        {"oops", "10", QStringLiteral("não é um objeto JSON")},
        {R"({"sucesso":true})", "10", QStringLiteral("O serviço não informou o link criado.")},
        {R"({"sucesso":false,"mensagem":"recusado"})", "10", QStringLiteral("\n\nrecusado")},
        {R"({"sucesso":true,"link":"x"})", "0", QStringLiteral("deve ser maior que zero")},
    };
    for (const Caso &c : casos) {
        fake.route(PathCriar, FakeReply::json(c.resposta));
        mensagens.clear();
        std::uint8_t res = 0;
        QString mostrado;
        EXPECT_FALSE(editar(c.valor, res, &TfrmGetVq::btnConcluir, mostrado)) << c.resposta.constData();
        EXPECT_TRUE(mostrado.isEmpty());
        // Exactly one message per refusal, so the user is not told twice.
        ASSERT_EQ(mensagens.size(), 1) << c.resposta.constData();
        EXPECT_TRUE(mensagens.first().contains(c.mensagem)) << mensagens.first().toStdString();
    }
    EXPECT_EQ(linhasTiluza(), 0);
    // A link for nothing never reaches the service.
    EXPECT_EQ(fake.callCount(PathCriar), 3);
}

TEST_P(GetVq, TheQueryUsesThePathWithItsTrailingBlank) {
    // The route is registered with its trailing blank. A request without it would go to another
    // path and get another answer.
    fake.route(PathConsulta, FakeReply::json(R"({"sucesso":true,"status":"pago"})"));
    const QJsonObject r = TTiluza::consultaPagamento(QStringLiteral("T1"));
    EXPECT_EQ(r.value(QStringLiteral("status")).toString(), QStringLiteral("pago"));
    EXPECT_EQ(QString::fromUtf8(fake.lastRequest(PathConsulta).body),
              QStringLiteral(R"({"tran":"T1","shopcode":123})"));
    // A failure answers an unsuccessful object instead of raising.
    fake.route(PathConsulta, FakeReply::text(QStringLiteral("erro"), 500));
    EXPECT_FALSE(
        TTiluza::consultaPagamento(QStringLiteral("T1")).value(QStringLiteral("sucesso")).toBool(true));
}

TEST_P(GetVq, TheNoticeCanBeHiddenFromThenOn) {
    // Read by the driver through references, so one driver plays three answers: cancelled,
    // continued without the tick, and continued with it.
    bool marca = false;
    bool continua = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *f = qobject_cast<TfrmAvisoTiluza *>(&d)) {
            f->cbNaoMostrar->setChecked(marca);
            (continua ? f->btnContinuar : f->btnCancelar)->click();
        }
    });
    EXPECT_FALSE(TfrmAvisoTiluza::confirma());
    continua = true;
    EXPECT_TRUE(TfrmAvisoTiluza::confirma());
    EXPECT_FALSE(ConfigGlobal().OcultarAvisoTiluza);
    // Continuing without the tick must leave the stored setting off, so the notice comes back next
    // time.
    EXPECT_FALSE(valor(QStringLiteral("SELECT OcultarAvisoTiluza FROM Config")).toBool());
    marca = true;
    EXPECT_TRUE(TfrmAvisoTiluza::confirma());
    EXPECT_TRUE(ConfigGlobal().OcultarAvisoTiluza);
    EXPECT_TRUE(valor(QStringLiteral("SELECT OcultarAvisoTiluza FROM Config")).toBool());
}

INSTANTIATE_TEST_SUITE_P(Backends, GetVq, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
