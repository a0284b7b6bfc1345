/*
 * Checks the LAN search against UDP servers on this machine: the host it returns, the growing
 * pause between failed tries, the point where it gives up, and what happens when searches overlap
 * or the thread is interrupted. GetLocalServerNames blocks until it ends, so searches that take
 * time run on another thread. The arrivals recorded by ScriptedServer show how many queries went
 * out and when.
 */
#include <atomic>
#include <thread>

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "UdpHelpers.h"
#include "objects/DescobertaLocal.h"
#include "platform/net/DiscoveryResponder.h"

using qz::test::runOffThread;
using qz::test::ScriptedServer;

namespace {

// Tentativas keeps its default, so the tests that count five tries check that default.
TDescobertaLocal::TOpcoes Opcoes(quint16 porta, int espera, int recuo) {
    TDescobertaLocal::TOpcoes o;
    o.Porta = porta;
    o.EsperaMs = espera;
    o.RecuoMs = recuo;
    return o;
}

} // namespace

TEST(DescobertaLocal, FindsTheServerOnLoopbackAndKeepsTheHostPart) {
    qz::net::DiscoveryResponder responder(QStringLiteral("QelServ"));
    ASSERT_TRUE(responder.start(0));
    TDescobertaLocal descoberta;
    // Default wait and back-off; the destination is the default broadcast address.
    TDescobertaLocal::TOpcoes o;
    o.Porta = responder.port();
    EXPECT_EQ(runOffThread<QStringList>([&] { return descoberta.GetLocalServerNames(o); }),
              QStringList{QStringLiteral("127.0.0.1")});
}

TEST(DescobertaLocal, FailedTriesBackOffByTheirCountUntilOneIsAnswered) {
    // Silent for two tries, then an announcement of a server at 192.168.0.10.
    ScriptedServer servidor(3);
    TDescobertaLocal descoberta;
    // These values give gaps of 150 + 200 = 350 ms and 150 + 400 = 550 ms. The checks allow 20 ms
    // less and up to 500 ms more.
    const int espera = 150, recuo = 200;
    EXPECT_EQ(runOffThread<QStringList>(
                  [&] { return descoberta.GetLocalServerNames(Opcoes(servidor.port(), espera, recuo)); }),
              QStringList{QStringLiteral("192.168.0.10")});
    const QList<qint64> &t = servidor.arrivals();
    ASSERT_EQ(t.size(), 3);
    // The k-th failed try waits its time, then k x the back-off.
    EXPECT_GE(t[1] - t[0], espera + 1 * recuo - 20);
    EXPECT_LT(t[1] - t[0], espera + 1 * recuo + 500);
    EXPECT_GE(t[2] - t[1], espera + 2 * recuo - 20);
    EXPECT_LT(t[2] - t[1], espera + 2 * recuo + 500);
}

TEST(DescobertaLocal, GivesUpAfterFiveSilentTries) {
    ScriptedServer servidor(0);
    TDescobertaLocal descoberta;
    EXPECT_TRUE(runOffThread<QStringList>([&] {
                    return descoberta.GetLocalServerNames(Opcoes(servidor.port(), 50, 40));
                }).isEmpty());
    const QList<qint64> &t = servidor.arrivals();
    ASSERT_EQ(t.size(), 5);
    // The lower limits are 70, 110, 150 and 190 ms for the four gaps.
    for (int k = 1; k < 5; ++k)
        EXPECT_GE(t[k] - t[k - 1], 50 + k * 40 - 20) << k;
}

TEST(DescobertaLocal, ASecondSearchWhileOneRunsAnswersAtOnceWithNothing) {
    ScriptedServer servidor(0);
    TDescobertaLocal descoberta;
    std::atomic<bool> fim{false};
    std::thread primeira([&] {
        descoberta.GetLocalServerNames(Opcoes(servidor.port(), 300, 50));
        fim = true;
    });
    // Once a query has arrived, the first search is surely running, and the second call meets it
    // in progress.
    ASSERT_TRUE(qz::test::waitUntil([&] { return !servidor.arrivals().isEmpty(); }, 5000));
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(descoberta.GetLocalServerNames(Opcoes(servidor.port(), 300, 50)).isEmpty());
    EXPECT_LT(t.elapsed(), 100);
    // Shows that the first search was still going when the second call returned.
    EXPECT_FALSE(fim);
    qz::test::waitUntil([&] { return fim.load(); }, 20000);
    primeira.join();
    // All five arrivals belong to the first search; the second sent nothing.
    EXPECT_EQ(servidor.arrivals().size(), 5);
}

TEST(DescobertaLocal, AThreadAskedToStopEndsItsSearch) {
    ScriptedServer servidor(0);
    TDescobertaLocal descoberta;
    std::unique_ptr<QThread> th(
        QThread::create([&] { descoberta.GetLocalServerNames(Opcoes(servidor.port(), 1500, 5000)); }));
    th->start();
    ASSERT_TRUE(qz::test::waitUntil([&] { return !servidor.arrivals().isEmpty(); }, 5000));
    QElapsedTimer t;
    t.start();
    th->requestInterruption();
    ASSERT_TRUE(th->wait(3000));
    // Less than the 1500 ms wait of a single try, so the interruption cuts the wait itself and not
    // just the pause after it.
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(servidor.arrivals().size(), 1);
}
