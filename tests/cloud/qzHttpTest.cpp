/*
 * Runs the HTTP helpers against a local fake server and compares both what the server received and
 * what the caller got back, as a body or as the message of an EqzHttp. Two transports, hpmNet and
 * hpmIndy, differ in the status codes they take, and a call that names neither may be tried a
 * second time. The server's call counts show when that happened. Time-outs and additional
 * certificate authorities are static settings of HttpClient that outlive a test, so the tests that
 * change them also put them back.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cloud/EqzHttp.h"
#include "cloud/qzHttp.h"
#include "cloud/qzHttpConfig.h"
#include "cloud/qzMeuHttp.h"
#include "platform/core/SettingsFile.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LoopbackOnly.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/HttpTimeoutsGuard.h"
#include "tests/support/TestCertificate.h"

using qz::test::FakeHttpServer;
using qz::test::FakeReply;

namespace {

// Raises EqzHttp and answers its message.
template <typename F> QString failure(F &&call) {
    // Only EqzHttp is caught; another exception type leaves the helper and fails the test. A call
    // that does not throw yields a marker text, so the caller's comparison fails with a readable
    // message.
    try {
        call();
    } catch (const EqzHttp &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

using qz::test::TimeoutsGuard;

class TqzHttpTest : public ::testing::Test {
protected:
    QString url(const QString &path) const { return fake.baseUrl() + path; }
    // A new server for each test, so call counts start at zero.
    FakeHttpServer fake;
};

TEST_F(TqzHttpTest, StatusRulesOfEachTransport) {
    fake.route(QStringLiteral("/200"), FakeReply::text(QStringLiteral("olá")));
    fake.route(QStringLiteral("/201"), FakeReply::text(QStringLiteral("criado"), 201));
    fake.route(QStringLiteral("/202"), FakeReply::text(QStringLiteral("aceito"), 202));
    fake.route(QStringLiteral("/404"), FakeReply::text(QStringLiteral("nada"), 404));
    fake.route(QStringLiteral("/500"), FakeReply::text(QStringLiteral("erro"), 500));
    struct Case {
        const char *path;
        TqzHttpProxyMode mode;
        const char *result; // the body, or the exception message
    };
    // hpmNet takes 200 and 201 but turns 202 into an error, while hpmIndy takes 202 as a reply.
    // The message is the status followed by the body, so 404 with "nada" reads "HTTP 404 nada" on
    // both.
    const Case cases[] = {
        {"/200", hpmNet, "olá"},
        {"/201", hpmNet, "criado"},
        {"/202", hpmNet, "HTTP 202 aceito"},
        {"/202", hpmIndy, "aceito"},
        {"/404", hpmNet, "HTTP 404 nada"},
        {"/404", hpmIndy, "HTTP 404 nada"},
        {"/500", hpmAll, "HTTP 500 erro"},
    };
    for (const Case &c : cases) {
        QString got;
        try {
            got = TqzHttp::get(url(QString::fromLatin1(c.path)), {}, {}, {}, c.mode);
        } catch (const EqzHttp &e) {
            // The message lands in the same variable as a body, so one column of the table covers
            // success and failure.
            got = e.Message();
        }
        EXPECT_EQ(got, QString::fromUtf8(c.result)) << c.path << " mode " << int(c.mode);
    }
}

TEST_F(TqzHttpTest, SecondAttemptRepeatsGetsButNeverAPostThatReachedTheServer) {
    fake.route(QStringLiteral("/get500"), FakeReply::text(QStringLiteral("e"), 500));
    fake.route(QStringLiteral("/post500"), FakeReply::text(QStringLiteral("e"), 500));
    fake.route(QStringLiteral("/post204"), FakeReply::text(QString(), 204));

    EXPECT_EQ(failure([&] { TqzHttp::get(url(QStringLiteral("/get500"))); }), QStringLiteral("HTTP 500 e"));
    // A GET changes nothing on the server, so its 500 is followed by the second attempt and two
    // calls are counted.
    EXPECT_EQ(fake.callCount(QStringLiteral("/get500")), 2);

    // A payment link answered with a 5xx must not be created a second time.
    EXPECT_EQ(failure([&] { PostJsonProxy(QStringLiteral("{\"v\":1}"), url(QStringLiteral("/post500"))); }),
              QStringLiteral("HTTP 500 e"));
    // The 500 proves that the request arrived, so there is no second attempt.
    EXPECT_EQ(fake.callCount(QStringLiteral("/post500")), 1);

    // A 2xx that the first transport does not take is the answer, not a reason to post again.
    EXPECT_EQ(TqzHttp::post(url(QStringLiteral("/post204")), QStringLiteral("x")), QString());
    // A 204 has no body, so the answer is an empty string after a single call.
    EXPECT_EQ(fake.callCount(QStringLiteral("/post204")), 1);
}

TEST_F(TqzHttpTest, TimeOutIsAnErrorAndATimedOutPostIsNotRepeated) {
    // The server holds its reply for 3000 ms, ten times the 300 ms allowed here, so the time-out
    // has to come first.
    TimeoutsGuard guard({5000, 300});
    FakeReply slow = FakeReply::text(QStringLiteral("tarde"));
    slow.delayMs = 3000;
    fake.route(QStringLiteral("/lento"), slow);

    const QString msg =
        failure([&] { TqzHttp::post(url(QStringLiteral("/lento")), QStringLiteral("pagar")); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Tempo esgotado aguardando resposta de 127.0.0.1")))
        << msg.toStdString();
    // After a time-out the client cannot know whether the service acted on the request, and
    // sending it again could pay twice.
    EXPECT_EQ(fake.callCount(QStringLiteral("/lento")), 1);
}

TEST_F(TqzHttpTest, RequestBodiesArriveByteExact) {
    fake.route(QStringLiteral("/eco"), FakeReply::text(QStringLiteral("ok")));
    // Accented letters and the euro sign check the UTF-8 encoding. The doubled backslashes put the
    // characters \r\n into the JSON text, not a real line break, and they must arrive as written.
    const QString dados = QStringLiteral("{\"nome\":\"Ação €\",\"x\":\"\\r\\n\"}");

    PostJsonProxy(dados, url(QStringLiteral("/eco")));
    TqzHttpJson::put(url(QStringLiteral("/eco")), dados);
    TqzHttp::Delete(url(QStringLiteral("/eco")), dados, {}, {}, hpmNet);
    // This body is given as raw bytes in a stream and not as text, so it passes through no
    // encoding step.
    qz::MemoryStream stream(QByteArray("corpo do delete"));
    TmeuHttp http;
    EXPECT_EQ(http.MeuDelete(url(QStringLiteral("/eco")), &stream), QStringLiteral("ok"));
    TqzHttpJson::get(url(QStringLiteral("/eco")), QStringLiteral("{}"));

    const auto reqs = fake.requests(QStringLiteral("/eco"));
    // Fatal, because the checks below index the list. The requests stand in the order of the five
    // calls above.
    ASSERT_EQ(reqs.size(), 5);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].body, dados.toUtf8());
    EXPECT_EQ(reqs[0].header("Content-Type"), "application/json");
    EXPECT_EQ(reqs[0].header("Accept"), "application/json");
    EXPECT_EQ(reqs[1].method, "PUT");
    EXPECT_EQ(reqs[1].body, dados.toUtf8());
    EXPECT_EQ(reqs[2].method, "DELETE");
    EXPECT_EQ(reqs[2].body, dados.toUtf8());
    EXPECT_EQ(reqs[3].method, "DELETE");
    EXPECT_EQ(reqs[3].body, "corpo do delete");
    // A GET sends no body, whatever the caller gave.
    EXPECT_EQ(reqs[4].method, "GET");
    EXPECT_TRUE(reqs[4].body.isEmpty());
    // The JSON content type is still sent, although the body was dropped.
    EXPECT_EQ(reqs[4].header("Content-Type"), "application/json");
}

TEST_F(TqzHttpTest, RedirectsAreFollowedOnlyWithinLoopback) {
    fake.route(QStringLiteral("/velho"), FakeReply::redirect(QStringLiteral("/novo")));
    fake.route(QStringLiteral("/novo"), FakeReply::text(QStringLiteral("cheguei")));
    fake.route(QStringLiteral("/fora"), FakeReply::redirect(QStringLiteral("http://servico.example.com/x")));

    EXPECT_EQ(TqzHttp::get(url(QStringLiteral("/velho"))), QStringLiteral("cheguei"));
    // One transport is named, so the message comes from a single attempt. It names the target of
    // the redirect, which shows that the second address was checked and not only the first.
    const QString msg = failure([&] { TqzHttp::get(url(QStringLiteral("/fora")), {}, {}, {}, hpmNet); });
    EXPECT_TRUE(msg.contains(QStringLiteral("\"servico.example.com\""))) << msg.toStdString();
}

TEST_F(TqzHttpTest, ReplyIsDecodedByItsCharset) {
    FakeReply latin = FakeReply::text(QString());
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in ISO 8859-1, so
    // decoding with the wrong one of the two would show.
    latin.body = "a\xE7\xE3o \x80";
    latin.contentType = "text/plain; charset=windows-1252";
    fake.route(QStringLiteral("/1252"), latin);
    // Without a charset the body is read as UTF-8.
    FakeReply noCharset = FakeReply::text(QStringLiteral("ação"));
    noCharset.contentType = "text/plain";
    fake.route(QStringLiteral("/utf8"), noCharset);

    EXPECT_EQ(TqzHttp::get(url(QStringLiteral("/1252"))), QStringLiteral("ação €"));
    EXPECT_EQ(TqzHttp::get(url(QStringLiteral("/utf8"))), QStringLiteral("ação"));
}

// A reply that declares 5000 bytes and closes after 100 is a failed transfer, into memory or into a file.
TEST_F(TqzHttpTest, AReplyShorterThanItsLengthIsAFailedTransfer) {
    FakeReply curta = FakeReply::text(QString(100, QLatin1Char('x')));
    // The server announces 5000 bytes and sends the 100 of the body, so the client has to notice
    // the missing 4900.
    curta.declaredLength = 5000;
    fake.route(QStringLiteral("/curta"), curta);
    fake.route(QStringLiteral("/inteira"), FakeReply::text(QString(100, QLatin1Char('x'))));
    // The first pass keeps the reply in memory and the second writes it to the sink; both must
    // fail in the same way.
    for (const bool arquivo : {false, true}) {
        QBuffer destino;
        destino.open(QIODevice::WriteOnly);
        qz::net::HttpRequest req;
        req.url = QUrl(url(QStringLiteral("/curta")));
        if (arquivo) req.sink = &destino;
        try {
            qz::net::HttpClient::send(req);
            ADD_FAILURE() << "a cut reply was taken as complete";
        } catch (const qz::net::HttpError &e) {
            EXPECT_EQ(e.kind(), qz::net::HttpError::Kind::Network);
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Download incompleto de 127.0.0.1")))
                << e.what();
        }
        // QBuffer ignores setData while it is open, so it is closed, emptied and opened again.
        // Otherwise bytes of the cut reply could be counted with the whole one below.
        destino.close();
        destino.setData(QByteArray());
        destino.open(QIODevice::WriteOnly);
        req.url = QUrl(url(QStringLiteral("/inteira")));
        // The request keeps its sink from above, so a complete reply is checked along the same way
        // as the cut one.
        const qz::net::HttpReply inteira = qz::net::HttpClient::send(req);
        EXPECT_EQ(inteira.status, 200);
        EXPECT_EQ(arquivo ? destino.data().size() : inteira.body.size(), 100);
    }
}

TEST(TqzHttpLoopback, OutsideHostsAreRefusedByNameBeforeAnyLookUp) {
    qputenv("QZ_LOOPBACK_ONLY", "1");
    struct Case {
        const char *host;
        bool allowed;
    };
    for (const Case c : {Case{"127.0.0.1", true}, Case{"localhost", true}, Case{"LOCALHOST", true},
                         Case{"[::1]", true}, Case{"::1", true}, Case{"127.0.0.2", false},
                         Case{"10.0.0.1", false}, Case{"servico.example.com", false}})
        EXPECT_EQ(qz::net::loopbackRefusal(QString::fromLatin1(c.host)).isEmpty(), c.allowed) << c.host;

    // A name that cannot resolve: a refusal naming it, not a look-up failure, and not sent.
    try {
        qz::net::HttpRequest req;
        req.url = QUrl(QStringLiteral("https://nao-resolve.invalid/mailer"));
        qz::net::HttpClient::send(req);
        FAIL() << "no refusal";
    } catch (const qz::net::HttpError &e) {
        EXPECT_EQ(e.kind(), qz::net::HttpError::Kind::Refused);
        // The error also tells that no request went out.
        EXPECT_FALSE(e.requestSent());
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"nao-resolve.invalid\""))) << e.what();
    }
    // The refusal also surfaces through TqzHttp, as an EqzHttp, the one type that failure()
    // catches.
    EXPECT_TRUE(failure([] {
                    TqzHttp::get(QStringLiteral("http://servico.example.com/x"));
                }).contains(QStringLiteral("servico.example.com")));
}

// Tests over TLS with self-signed certificates made once for the whole suite and shared through
// static pointers, because the suite's set-up and tear-down are static. Each test starts its own
// server with one of them and decides whether the client trusts it.
class TqzHttpTlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        certDir = new QTemporaryDir;
        // The certificate lists both names under which the tests reach the server; a host missing
        // here would fail the name check.
        good = new qz::test::TlsIdentity(qz::test::makeSelfSignedIdentity(
            certDir->path(), {QStringLiteral("DNS:localhost"), QStringLiteral("IP:127.0.0.1")}));
        otherHost = new qz::test::TlsIdentity(qz::test::makeSelfSignedIdentity(
            certDir->path(), {QStringLiteral("DNS:outro.test")}, "outro.test"));
    }
    static void TearDownTestSuite() {
        delete good;
        delete otherHost;
        delete certDir;
    }
    // The list of authorities is static in HttpClient. If it were kept, the certificate trusted by
    // one test would also be trusted in the test that expects it to be refused.
    void TearDown() override { qz::net::HttpClient::setExtraCaCertificates({}); }

    static inline QTemporaryDir *certDir = nullptr;
    static inline qz::test::TlsIdentity *good = nullptr;
    static inline qz::test::TlsIdentity *otherHost = nullptr;
};

TEST_F(TqzHttpTlsTest, TrustedCertificateForTheHostIsAccepted) {
    FakeHttpServer fake(*good);
    fake.route(QStringLiteral("/ok"), FakeReply::text(QStringLiteral("seguro")));
    // A self-signed certificate is its own issuer, so trusting it means adding it as an authority.
    qz::net::HttpClient::setExtraCaCertificates({good->certificate});

    EXPECT_EQ(TqzHttp::get(fake.baseUrl() + QStringLiteral("/ok")), QStringLiteral("seguro"));
    // The same server by its other name and over the other transport, so both entries of the
    // certificate are used.
    EXPECT_EQ(
        TqzHttp::get(fake.baseUrl(QStringLiteral("localhost")) + QStringLiteral("/ok"), {}, {}, {}, hpmIndy),
        QStringLiteral("seguro"));
}

TEST_F(TqzHttpTlsTest, SettingsGiveTheTrustedAuthoritiesAndTimeOuts) {
    const QString pem = QDir(certDir->path()).filePath(QStringLiteral("ca.pem"));
    QFile f(pem);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(good->certificate.toPem());
    // Closed before Apply, so that the whole certificate is on disk when the settings are read.
    f.close();
    const qz::net::HttpTimeouts saved = qz::net::HttpClient::timeouts();
    qz::SettingsFile s;
    s.setValue(QStringLiteral("HttpCertificadosCA"), pem);
    s.setValue(QStringLiteral("HttpTempoConexao"), QStringLiteral("7"));
    s.setValue(QStringLiteral("HttpTempoTransferencia"), QStringLiteral("abc"));
    // The times are given in seconds: "7" becomes 7000 ms. "abc" is not a number, so the transfer
    // limit takes its default of 60000 ms.
    TqzHttpConfig::Apply(s);
    EXPECT_EQ(qz::net::HttpClient::timeouts().connectMs, 7000);
    EXPECT_EQ(qz::net::HttpClient::timeouts().transferMs, 60000);
    // TearDown resets only the authorities, so the time-outs are put back here. The checks above
    // are not fatal, so this line is reached even if one of them fails.
    qz::net::HttpClient::setTimeouts(saved);

    FakeHttpServer fake(*good);
    fake.route(QStringLiteral("/ok"), FakeReply::text(QStringLiteral("seguro")));
    // No authority was added by hand in this test, so success shows that the PEM file named in the
    // settings was loaded.
    EXPECT_EQ(TqzHttp::get(fake.baseUrl() + QStringLiteral("/ok")), QStringLiteral("seguro"));
}

TEST_F(TqzHttpTlsTest, UntrustedCertificateFailsOnBothAttemptsBeforeAnythingIsSent) {
    FakeHttpServer fake(*good);
    fake.route(QStringLiteral("/pagar"), FakeReply::text(QStringLiteral("nunca")));

    const QString msg =
        failure([&] { PostJsonProxy(QStringLiteral("{}"), fake.baseUrl() + QStringLiteral("/pagar")); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Falha na conexão segura com 127.0.0.1"))) << msg.toStdString();
    // Nothing reached the service, so the POST was tried on the second transport too.
    EXPECT_EQ(fake.totalCalls(), 0);
    // Waits for the second connection, since the server may count it after the client has already
    // given up. The exact check that follows excludes a third.
    EXPECT_TRUE(fake.waitForConnections(2));
    EXPECT_EQ(fake.connectionCount(), 2);
}

TEST_F(TqzHttpTlsTest, TrustedCertificateOfAnotherHostFails) {
    FakeHttpServer fake(*otherHost);
    fake.route(QStringLiteral("/ok"), FakeReply::text(QStringLiteral("seguro")));
    // The certificate is trusted, which leaves the host name as the only reason to fail: it was
    // issued for outro.test and the request goes to 127.0.0.1.
    qz::net::HttpClient::setExtraCaCertificates({otherHost->certificate});

    const QString msg =
        failure([&] { TqzHttp::get(fake.baseUrl() + QStringLiteral("/ok"), {}, {}, {}, hpmNet); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Falha na conexão segura"))) << msg.toStdString();
    // The failure comes during the handshake, so the server never sees a request.
    EXPECT_EQ(fake.totalCalls(), 0);
}

} // namespace
