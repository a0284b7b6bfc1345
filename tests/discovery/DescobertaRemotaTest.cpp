/*
 * Drives TDescobertaRemota against a loopback HTTP server and checks which replies it accepts, how
 * it repeats refused ones and how long a valid reply holds back new requests. A test gives Roteiro
 * a script of replies; for each request the fake takes the key from the query, and Responde builds
 * the scripted reply around the digest of that key. Two further tests need no server: one leaves
 * the service slot empty, the other feeds texts straight to the reply parser.
 */
#include <atomic>

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "ServicosFalsos.h"
#include "cloud/qzAutoConnInfo.h"
#include "objects/DescobertaRemota.h"
#include "tests/support/FakeHttpServer.h"

using qz::test::FakeHttpServer;
using qz::test::FakeReply;
using qz::test::FakeRequest;

namespace {

const QString Rota = QStringLiteral("/autoconninfo/");

// Maiusculas is the one kind the search accepts; each of the others makes it ask again.
enum class Resposta { Maiusculas, Minusculas, ErroHttp, Vazia };

FakeReply Responde(Resposta r, const FakeRequest &req) {
    const QString chave = req.query.queryItemValue(QStringLiteral("chave"));
    // The search draws its own key, so a matching digest can be worked out only once the request
    // is here.
    const QString digesto = TDescobertaRemota::Digesto(chave);
    switch (r) {
    case Resposta::Maiusculas:
        return FakeReply::text(digesto + QStringLiteral("\r\nloja-a\r\n192.168.0.7\r\n\r\n"));
    case Resposta::Minusculas:
        // The digest is right except for its case, so case alone can be the reason for the
        // refusal.
        return FakeReply::text(digesto.toLower() + QStringLiteral("\r\nintruso\r\n"));
    case Resposta::ErroHttp:
        return FakeReply::text(QStringLiteral("falhou"), 500);
    case Resposta::Vazia:
        break;
    }
    return FakeReply::text(QString());
}

class DescobertaRemotaTest : public ::testing::Test {
protected:
    DescobertaRemotaTest() : urls(fake.baseUrl()) {
        // Fills the service slot; with the slot empty, GetRemoteServerNames returns without
        // asking.
        InstalaAutoConnInfo(remota);
        remota.SetIntervalo(200);
    }
    // One reply per call, the last one repeated.
    void Roteiro(QList<Resposta> roteiro) {
        // The script is captured by value because the handler outlives this call. It must hold at
        // least one entry: with five, calls 0 to 4 take them in turn and later calls stay at index
        // 4.
        fake.routeHandler(Rota, [this, roteiro](const FakeRequest &req) {
            const int n = chamadas++;
            return Responde(roteiro.at(qMin<qsizetype>(n, roteiro.size() - 1)), req);
        });
    }

    // The order of these members matters: urls is built from the address of fake, and is destroyed
    // before it.
    FakeHttpServer fake;
    qz::test::UrlsNoFalso urls;
    TDescobertaRemota remota;
    std::atomic<int> chamadas{0};
};

} // namespace

TEST_F(DescobertaRemotaTest, UpperCaseDigestIsAcceptedAndTheOtherLinesAreTheHosts) {
    Roteiro({Resposta::Maiusculas});
    EXPECT_EQ(remota.GetRemoteServerNames(),
              (QStringList{QStringLiteral("loja-a"), QStringLiteral("192.168.0.7")}));
    ASSERT_EQ(fake.callCount(Rota), 1);
    const FakeRequest req = fake.lastRequest(Rota);
    EXPECT_EQ(req.method, QByteArray("GET"));
    // toInt gives 0 for a missing or malformed key, and 0 lies in the accepted range, so ok has to
    // be checked as well.
    bool ok = false;
    const int chave = req.query.queryItemValue(QStringLiteral("chave")).toInt(&ok);
    EXPECT_TRUE(ok);
    EXPECT_GE(chave, 0);
    EXPECT_LE(chave, 999998);
    EXPECT_EQ(req.query.queryItemValue(QStringLiteral("lang")), QStringLiteral("pt"));
    EXPECT_EQ(req.query.queryItemValue(QStringLiteral("pais")), QStringLiteral("BR"));
}

TEST_F(DescobertaRemotaTest, LowerCaseDigestAndFailuresAreRefusedAndAskedAgainAfterTheInterval) {
    // The HTTP layer asks a failing GET a second time (its second transport) within one attempt.
    Roteiro({Resposta::Minusculas, Resposta::ErroHttp, Resposta::ErroHttp, Resposta::Vazia,
             Resposta::Maiusculas});
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(remota.GetRemoteServerNames(),
              (QStringList{QStringLiteral("loja-a"), QStringLiteral("192.168.0.7")}));
    // One call for the lower-case digest, two for the HTTP error, one for the empty reply and one
    // for the valid reply.
    EXPECT_EQ(fake.callCount(Rota), 5);
    // Four attempts, three waits.
    EXPECT_GE(t.elapsed(), 3 * 200);
    // The key is drawn once for the whole search.
    const auto pedidos = fake.requests(Rota);
    for (const FakeRequest &r : pedidos)
        EXPECT_EQ(r.query.queryItemValue(QStringLiteral("chave")),
                  pedidos.first().query.queryItemValue(QStringLiteral("chave")));
}

TEST_F(DescobertaRemotaTest, WithinTwoMinutesOfAValidReplyNoRequestIsSent) {
    Roteiro({Resposta::Maiusculas});
    qint64 agora = 1000;
    // The clock reads agora by reference, so the test moves time forward without waiting.
    remota.SetRelogio([&] { return agora; });
    EXPECT_FALSE(remota.GetRemoteServerNames().isEmpty());
    // One millisecond short of the limit the search still returns nothing, not the earlier hosts;
    // at exactly ValidadeMs it asks again.
    agora += TDescobertaRemota::ValidadeMs - 1;
    EXPECT_TRUE(remota.GetRemoteServerNames().isEmpty());
    EXPECT_EQ(fake.callCount(Rota), 1);
    agora += 1;
    EXPECT_FALSE(remota.GetRemoteServerNames().isEmpty());
    EXPECT_EQ(fake.callCount(Rota), 2);
}

TEST_F(DescobertaRemotaTest, AThreadAskedToStopEndsItsRetries) {
    Roteiro({Resposta::Minusculas});
    // Puts the normal interval back, so that the interruption has to break a real wait between
    // attempts.
    remota.SetIntervalo(TDescobertaRemota::IntervaloMs);
    // Filled beforehand, so an empty list at the end proves that the search returned and its
    // result was assigned.
    QStringList achados{QStringLiteral("não terminou")};
    std::unique_ptr<QThread> th(QThread::create([&] { achados = remota.GetRemoteServerNames(); }));
    th->start();
    ASSERT_TRUE(fake.waitForCalls(Rota, 1));
    QElapsedTimer t;
    t.start();
    th->requestInterruption();
    ASSERT_TRUE(th->wait(5000));
    EXPECT_LT(t.elapsed(), 2 * TDescobertaRemota::PassoMs);
    EXPECT_TRUE(achados.isEmpty());
    EXPECT_EQ(fake.callCount(Rota), 1);
}

// Uses no fixture, so nothing has filled the service slot.
TEST(DescobertaRemota, WithoutTheServiceSlotNothingIsAsked) {
    TDescobertaRemota remota;
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(remota.GetRemoteServerNames().isEmpty());
    EXPECT_LT(t.elapsed(), 100);
}

TEST(DescobertaRemota, ReplyCountsOnlyWithTheUpperCaseDigestOfTheKey) {
    const QString d = QStringLiteral("827CCB0EEA8A706C4C34A16891F84E7B"); // MD5 of "12345"
    EXPECT_EQ(TDescobertaRemota::Digesto(QStringLiteral("12345")), d);
    struct Case {
        QString resposta;
        std::optional<QStringList> hosts;
    };
    // An empty list means a valid reply without hosts, while nullopt means a refused one. The
    // digest must be the first line, so a blank line before it is enough for refusal. Plain line
    // feeds are accepted, and a repeated host or one containing spaces is dropped.
    const Case cases[] = {
        {d + QStringLiteral("\r\n10.0.0.2\r\nloja.local"), QStringList{"10.0.0.2", "loja.local"}},
        {d + QStringLiteral("\n10.0.0.2\n10.0.0.2\n host com espaço \n"), QStringList{"10.0.0.2"}},
        {d, QStringList{}},
        {d.toLower() + QStringLiteral("\r\n10.0.0.2"), std::nullopt},
        {QStringLiteral("\r\n") + d + QStringLiteral("\r\n10.0.0.2"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDescobertaRemota::HostsDaResposta(c.resposta, QStringLiteral("12345")), c.hosts)
            << c.resposta.toStdString();
}
