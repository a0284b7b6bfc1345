// The daily report that the program was opened: its back-off, one report per day and account against a
// loopback service, and a quiet end when the service has no address.
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "AdminTeste.h"
#include "cloud/qelUrls.h"
#include "platform/core/SettingsFile.h"
#include "shell/RelatorioDiario.h"
#include "support/FakeHttpServer.h"

namespace qz::test {
namespace {

// Checks the daily report in two layers. TAgendaRelatorio is fed dates and millisecond counts
// directly, so half an hour of back-off is tested without waiting. TThread_AbriuAdmin then runs as
// a real thread against a loopback HTTP server, taking the account from the shared
// TContaCompartilhada and the address from the installed TqelUrls. That is why instala comes
// before start in each thread test, while the account may be set later.
TEST(AgendaRelatorio, FailuresWait30sMoreEachTimeUpTo600s) {
    TAgendaRelatorio a;
    const QDate hoje(2026, 3, 10);
    EXPECT_FALSE(a.Devido({}, hoje, 0)); // no account yet: nothing to report
    ASSERT_TRUE(a.Devido(QStringLiteral("loja@x.com"), hoje, 0));
    std::int64_t agora = 1000;
    for (int falha = 1; falha <= 22; ++falha) {
        a.Falhou(agora);
        // Failure 1 waits 30000 ms, failure 19 waits 570000 and failure 20 reaches 600000;
        // failures 21 and 22 show that the wait stays there.
        const std::int64_t espera = std::min<std::int64_t>(falha * 30000, 600000);
        ASSERT_EQ(a.Espera(), espera) << falha;
        // The limit is exact: one millisecond early is not due, the full wait is.
        EXPECT_FALSE(a.Devido(QStringLiteral("loja@x.com"), hoje, agora + espera - 1));
        EXPECT_TRUE(a.Devido(QStringLiteral("loja@x.com"), hoje, agora + espera));
        agora += espera;
    }
    a.Enviou(QStringLiteral("loja@x.com"), hoje);
    EXPECT_EQ(a.Espera(), 0);
    EXPECT_FALSE(a.Devido(QStringLiteral("loja@x.com"), hoje, agora));
    // The day and the account are remembered together, so a change in either makes a report due at
    // once, with the clock left where it was.
    EXPECT_TRUE(a.Devido(QStringLiteral("loja@x.com"), hoje.addDays(1), agora));
    EXPECT_TRUE(a.Devido(QStringLiteral("outra@x.com"), hoje, agora));
}

class RelatorioDiario : public ::testing::Test {
protected:
    void instala(const QString &baseContas) {
        ASSERT_TRUE(dir.isValid());
        auto urls = std::make_unique<TqelUrls>(dir.path());
        qz::SettingsFile s;
        // An empty base leaves the setting out altogether, which is the case of a service without
        // an address.
        if (!baseContas.isEmpty()) s.setValue(QStringLiteral("urlbase_contas"), baseContas);
        urls->ApplySettings(s);
        TqelUrls::Install(std::move(urls));
    }
    // The installed addresses are shared by the process; a fresh set keeps the address of this
    // test's stopped server from reaching the next test.
    void TearDown() override { TqelUrls::Install(std::make_unique<TqelUrls>(dir.path())); }

    QTemporaryDir dir;
    // The thread sees accounts set after its start, so it shares this object. As a fixture member
    // it outlives the threads, which are local to the test bodies.
    TContaCompartilhada conta;
};

TEST_F(RelatorioDiario, ReportsOncePerDayAndAccountToTheService) {
    FakeHttpServer http;
    http.route(QStringLiteral("/contas/abriuadmin/"), FakeReply::text(QStringLiteral("ok")));
    instala(http.baseUrl());
    TThread_AbriuAdmin th(conta, QStringLiteral("C7"));
    th.start();
    pausa(1500);
    EXPECT_EQ(http.totalCalls(), 0); // no account: it idles
    conta.Set(QStringLiteral("loja+1@x.com"));
    ASSERT_TRUE(http.waitForCalls(QStringLiteral("/contas/abriuadmin/"), 1));
    // Leaves a thread that wrongly repeats itself time to send a second report before the calls
    // are counted.
    pausa(2500);
    EXPECT_EQ(http.callCount(QStringLiteral("/contas/abriuadmin/")), 1);
    const FakeRequest r = http.lastRequest(QStringLiteral("/contas/abriuadmin/"));
    // The account holds a plus sign, which a query can easily lose; decoding fully allows
    // comparison with the account exactly as it was set.
    EXPECT_EQ(r.query.queryItemValue(QStringLiteral("conta"), QUrl::FullyDecoded), "loja+1@x.com");
    EXPECT_EQ(r.query.queryItemValue(QStringLiteral("ver")), "C7");
    EXPECT_EQ(r.query.queryItemValue(QStringLiteral("sw")), "C");
    EXPECT_TRUE(r.query.queryItemValue(QStringLiteral("random")).startsWith(u'{'));
    EXPECT_EQ(th.Enviados(), 1);
}

TEST_F(RelatorioDiario, WithoutAConfiguredServiceTheThreadEndsQuietly) {
    instala({});
    conta.Set(QStringLiteral("loja@x.com"));
    TThread_AbriuAdmin th(conta, QStringLiteral("C7"));
    th.start();
    // Nobody asks the thread to stop, so a true result means it ended by itself.
    EXPECT_TRUE(th.wait(3000));
    EXPECT_EQ(th.Enviados(), 0);
}

} // namespace
} // namespace qz::test

namespace qz::test {
namespace {

// A service that keeps the report waiting does not keep the program from closing.
TEST_F(RelatorioDiario, StoppingWhileAReportWaitsForItsServiceTakesUnderTwoSeconds) {
    FakeHttpServer http;
    FakeReply lenta = FakeReply::text(QStringLiteral("ok"));
    // Far beyond the two seconds allowed below, so the test passes only if stopping abandons the
    // pending request.
    lenta.delayMs = 30000;
    http.route(QStringLiteral("/contas/abriuadmin/"), lenta);
    instala(http.baseUrl());
    conta.Set(QStringLiteral("loja@x.com"));
    auto th = std::make_unique<TThread_AbriuAdmin>(conta, QStringLiteral("C7"));
    th->start();
    ASSERT_TRUE(http.waitForCalls(QStringLiteral("/contas/abriuadmin/"), 1));
    QElapsedTimer t;
    t.start();
    // Runs the destructor while the request is still in flight, as waitForCalls has just
    // confirmed.
    th.reset();
    EXPECT_LT(t.elapsed(), 2000);
}

} // namespace
} // namespace qz::test
