// The forgotten-password request against the loopback fake of the maker's service, alone and through its
// dialog.
#include <QApplication>
#include <QLabel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "ServicosFalsos.h"
#include "cloud/qzLumoApi.h"
#include "platform/net/HttpClient.h"
#include "shell/FrmEnviaSenha.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestCertificate.h"

using qz::test::FakeHttpServer;
using qz::test::FakeReply;
using qz::test::FakeRequest;

namespace {

const QString RotaToken = QStringLiteral("/lumo/token/");
const QString RotaPedido = QStringLiteral("/lumo/profile/employeepass/");

// The text fields of a multipart/form-data body, by name.
QHash<QString, QString> CamposDoFormulario(const FakeRequest &req) {
    // Cuts the body at the boundary marks and reads what lies between two of them as one part.
    // Without a boundary in the header the result is empty.
    QHash<QString, QString> campos;
    const QByteArray tipo = req.header("Content-Type");
    const qsizetype b = tipo.indexOf("boundary=");
    if (b < 0) return campos;
    QByteArray fronteira = tipo.mid(b + 9);
    // The boundary may come in quotes, which are not part of the marks in the body.
    if (fronteira.startsWith('"')) fronteira = fronteira.mid(1, fronteira.size() - 2);
    // The closing mark is this same text followed by two more dashes, so the search finds it as
    // well and it ends the last part. After it there is no further mark, and the loop stops.
    const QByteArray marca = "--" + fronteira;
    qsizetype inicio = req.body.indexOf(marca);
    while (inicio >= 0) {
        const qsizetype proximo = req.body.indexOf(marca, inicio + marca.size());
        if (proximo < 0) break;
        const QByteArray parte = req.body.mid(inicio + marca.size(), proximo - inicio - marca.size());
        // Moves on before the checks below, so a part skipped by continue is not read again for
        // ever.
        inicio = proximo;
        const qsizetype fimCabecalho = parte.indexOf("\r\n\r\n");
        const qsizetype nome = parte.indexOf("name=\"");
        // The name must stand in the part's header; the same text inside a value does not count.
        if (fimCabecalho < 0 || nome < 0 || nome > fimCabecalho) continue;
        const QByteArray n = parte.mid(nome + 6, parte.indexOf('"', nome + 6) - nome - 6);
        QByteArray valor = parte.mid(fimCabecalho + 4);
        // The line break before a mark belongs to the mark, so exactly one is taken off and a
        // value that ends in its own line break keeps it.
        if (valor.endsWith("\r\n")) valor.chop(2);
        campos.insert(QString::fromUtf8(n), QString::fromUtf8(valor));
    }
    return campos;
}

quint16 PortaFechada() {
    // Port 0 lets the system pick a free port, and nothing listens on it once the function has
    // returned.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort(); // closed again when s goes
}

class EsqueceuSenhaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        certDir = new QTemporaryDir;
        identidade = new qz::test::TlsIdentity(qz::test::makeSelfSignedIdentity(
            certDir->path(), {QStringLiteral("DNS:localhost"), QStringLiteral("IP:127.0.0.1")}));
    }
    static void TearDownTestSuite() {
        delete identidade;
        delete certDir;
    }
    void SetUp() override {
        // The certificate is self-signed, so the client has to be given it as an authority before
        // the first request.
        qz::net::HttpClient::setExtraCaCertificates({identidade->certificate});
        fake = std::make_unique<FakeHttpServer>(*identidade);
        urls = std::make_unique<qz::test::UrlsNoFalso>(fake->baseUrl());
        fake->route(RotaToken, FakeReply::text(QStringLiteral("tok-987")));
        fake->route(RotaPedido, FakeReply::text(QStringLiteral("{\"ok\":true}")));
        // The dialog sends through this replaceable function; here it gets the real one, so its
        // requests reach the fake.
        TFrmEnviaSenha::SetEnvio(lapi_Esqueceu_Senha);
        TFrmEnviaSenha::SetAtrasoMs(0);
    }
    void TearDown() override {
        // The send function, the delay, the dialog driver and the extra certificates outlive the
        // fixture, so they are put back for the tests that follow.
        TFrmEnviaSenha::SetEnvio({});
        TFrmEnviaSenha::SetAtrasoMs(2000);
        qz::widgets::BaseDialog::setDriver({});
        // The addresses go back while the server they point to still exists.
        urls.reset();
        qz::net::HttpClient::setExtraCaCertificates({});
    }

    // Runs the dialog until it leaves "Enviando"; the page it reached and the texts it showed.
    TFrmEnviaSenha::TPagina Dialogo(QString *textos = nullptr) {
        // Starts at a value that no test expects, so a driver that was never called makes the
        // comparison fail.
        TFrmEnviaSenha::TPagina pagina = TFrmEnviaSenha::TPagina::Enviando;
        // The driver is handed the dialog while Enviar is still running and fills pagina and
        // textos by reference before Enviar returns.
        qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
            // Holds because the call below opens no other kind of dialog.
            auto &dlg = static_cast<TFrmEnviaSenha &>(d);
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return dlg.Pagina() != TFrmEnviaSenha::TPagina::Enviando; }, 30000));
            pagina = dlg.Pagina();
            if (textos)
                for (QLabel *l : dlg.findChildren<QLabel *>())
                    if (l->isVisible()) *textos += l->text() + u'\n';
        });
        TFrmEnviaSenha::Enviar(nullptr, QStringLiteral("loja@exemplo.com.br"),
                               {QStringLiteral("ana"), QStringLiteral("beto")});
        return pagina;
    }

    static inline QTemporaryDir *certDir = nullptr;
    static inline qz::test::TlsIdentity *identidade = nullptr;
    std::unique_ptr<FakeHttpServer> fake;
    std::unique_ptr<qz::test::UrlsNoFalso> urls;
};

} // namespace

TEST(LumoApi, Sha256HexIsLowerCaseHexOfTheCodePageText) {
    EXPECT_EQ(Sha256Hex(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // "ç" is one byte in the Windows code page.
    EXPECT_EQ(Sha256Hex(QStringLiteral("ç")),
              QString::fromLatin1(QCryptographicHash::hash("\xe7", QCryptographicHash::Sha256).toHex()));
}

TEST_F(EsqueceuSenhaTest, RequestCarriesTheAddressAndUserNamesOnlyAndIsReportedSent) {
    EXPECT_TRUE(lapi_Esqueceu_Senha(QStringLiteral("loja@exemplo.com.br"),
                                    {QStringLiteral("ana"), QStringLiteral("beto")}));
    ASSERT_EQ(fake->callCount(RotaPedido), 1);
    const FakeRequest req = fake->lastRequest(RotaPedido);
    EXPECT_EQ(req.method, QByteArray("POST"));
    const auto campos = CamposDoFormulario(req);
    EXPECT_EQ(campos.value(QStringLiteral("tipo")), QStringLiteral("1"));
    EXPECT_EQ(campos.value(QStringLiteral("email")), QStringLiteral("loja@exemplo.com.br"));
    // Each name is followed by the separator text and the names are joined by a line break, so
    // none comes after the last one.
    EXPECT_EQ(campos.value(QStringLiteral("senhas")), QStringLiteral("ana{%SEP%}\r\nbeto{%SEP%}"));
    // Exactly three fields, which shows that nothing besides the type, the address and the names
    // is sent.
    EXPECT_EQ(campos.size(), 3);
    EXPECT_EQ(req.query.queryItemValue(QStringLiteral("token_lumo")), QStringLiteral("tok-987"));
    // The key is the hash of the prefix and the token just received, so it changes with the token.
    EXPECT_EQ(req.query.queryItemValue(QStringLiteral("key")),
              Sha256Hex(TqzLumoApiConfig::Prefixo() + "tok-987"));
    EXPECT_EQ(TqzLumoApiConfig::Prefixo().size(), 64);
    EXPECT_EQ(req.query.queryItemValue(QStringLiteral("lang")), QStringLiteral("pt"));
}

TEST_F(EsqueceuSenhaTest, FailedRequestsAreNeverReportedSent) {
    // The service refuses the post.
    fake->route(RotaPedido, FakeReply::text(QStringLiteral("erro interno"), 500));
    EXPECT_FALSE(lapi_Esqueceu_Senha(QStringLiteral("a@b.com"), {QStringLiteral("ana")}));

    // No token: the request does not go out.
    fake->route(RotaToken, FakeReply::text(QStringLiteral("nada"), 404));
    // A missing token comes out as an exception, whereas a refused post gives false; a caller has
    // to deal with both.
    EXPECT_THROW(lapi_Esqueceu_Senha(QStringLiteral("a@b.com"), {QStringLiteral("ana")}), std::exception);
    // The one call is the refused post from above. It also shows that a failed post is not sent a
    // second time.
    EXPECT_EQ(fake->callCount(RotaPedido), 1);
}

TEST_F(EsqueceuSenhaTest, AServiceAddressWithoutHttpsIsNotUsed) {
    // Made without an identity, this server speaks plain HTTP, and the object below points the
    // service addresses to it for the rest of the test.
    FakeHttpServer semTls;
    semTls.route(RotaToken, FakeReply::text(QStringLiteral("tok")));
    semTls.route(RotaPedido, FakeReply::text(QStringLiteral("ok")));
    qz::test::UrlsNoFalso http(semTls.baseUrl());
    EXPECT_FALSE(lapi_Esqueceu_Senha(QStringLiteral("a@b.com"), {QStringLiteral("ana")}));
    // The token is still asked for, but the post with the address and the user names does not go
    // out, and the outcome is false instead of an exception.
    EXPECT_EQ(semTls.callCount(RotaToken), 1);
    EXPECT_EQ(semTls.callCount(RotaPedido), 0);
}

TEST_F(EsqueceuSenhaTest, DialogShowsTheAddressWhenTheServiceTookTheRequest) {
    QString textos;
    EXPECT_EQ(Dialogo(&textos), TFrmEnviaSenha::TPagina::Enviou);
    EXPECT_TRUE(textos.contains(QStringLiteral("Sua senha foi enviada para:\nloja@exemplo.com.br\n")))
        << textos.toStdString();
    EXPECT_EQ(fake->callCount(RotaPedido), 1);
}

TEST_F(EsqueceuSenhaTest, DialogShowsTheErrorPageWhenThePostFails) {
    // The service answers but refuses, so this reaches the error page through a false result.
    fake->route(RotaPedido, FakeReply::text(QStringLiteral("erro"), 503));
    EXPECT_EQ(Dialogo(), TFrmEnviaSenha::TPagina::Erro);
}

TEST_F(EsqueceuSenhaTest, DialogShowsTheErrorTextWhenNoServiceAnswers) {
    // Points the service addresses to a port where nothing listens, in place of the fixture's
    // fake.
    qz::test::UrlsNoFalso nenhum(QStringLiteral("https://127.0.0.1:%1").arg(PortaFechada()));
    QString textos;
    EXPECT_EQ(Dialogo(&textos), TFrmEnviaSenha::TPagina::Erro);
    // Compares the whole text, so a label from another page left visible would fail the test.
    EXPECT_EQ(textos, QStringLiteral(
                          "Não foi possível enviar o e-mail\nPor favor, certifique-se que sua conexão com a "
                          "internet esteja funcionando e tente novamente.\n"));
    // Confirms that the replaced addresses were in force and the fixture's server had no part in
    // the outcome.
    EXPECT_EQ(fake->totalCalls(), 0);
}
