// A bounded load on the real program over loopback: many clients at once, every request answered, and no
// memory kept per request.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "ServerTestSupport.h"
#include "objects/RegistrosServidor.h"
#include "server/RequestIds.h"

using namespace qz;

namespace {

constexpr int Clients = 20;
constexpr int RequestsPerClient = 500;

struct Round {
    int answered = 0;
    int failed = 0;
    qint64 ms = 0;
};

// Each client connects, sends its KeepAlives one after another, and disconnects. With lists, it logs in
// first and follows every KeepAlive with a request for the user list (a read of the store per request).
Round runRound(quint16 port, bool lists = false) {
    std::atomic<int> answered{0}, failed{0};
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> threads;
    for (int c = 0; c < Clients; ++c)
        threads.emplace_back([&] {
            net::Channel ch;
            if (!ch.open(net::Endpoint::tcp("127.0.0.1", port), 5000)) {
                failed += RequestsPerClient;
                return;
            }
            std::int32_t handle = 0;
            if (lists) {
                const net::ChannelReply login =
                    ch.request(ReqLogin, RegLogin(QStringLiteral("admin"), {}, true, 0), 10000);
                if (login.result != 0 || !LeRegHandle(login.payload)) {
                    failed += RequestsPerClient;
                    return;
                }
                handle = *LeRegHandle(login.payload);
            }
            const QByteArray listRecord = RegObtemLista(handle, 4);
            for (int i = 0; i < RequestsPerClient; ++i) {
                bool ok = ch.request(ReqKeepAlive, {}, 10000).result == 0;
                if (lists) {
                    const net::ChannelReply r = ch.request(ReqObtemLista, listRecord, 10000);
                    ok = ok && r.result == 0 && !r.payload.isEmpty();
                }
                if (ok)
                    ++answered;
                else
                    ++failed;
            }
        });
    for (auto &th : threads)
        th.join();
    return {answered.load(), failed.load(), t.elapsed()};
}

} // namespace

TEST(ServerLoad, TwentyClientsOfFiveHundredKeepAlivesAllAnsweredWithoutMemoryGrowth) {
    test::QelservProcess p;
    ASSERT_TRUE(p.start());
    const Round first = runRound(p.port());
    EXPECT_EQ(first.answered, Clients * RequestsPerClient);
    EXPECT_EQ(first.failed, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // connection threads wind down
    const long rss1 = p.rssKb();

    const Round second = runRound(p.port());
    EXPECT_EQ(second.answered, Clients * RequestsPerClient);
    EXPECT_EQ(second.failed, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long rss2 = p.rssKb();

    ASSERT_GT(rss1, 0);
    std::printf(
        "[ load ] round 1: %lld ms, round 2: %lld ms, %d requests each; RSS %ld kB -> %ld kB (%+.1f %%)\n",
        qint64(first.ms), qint64(second.ms), Clients * RequestsPerClient, rss1, rss2,
        100.0 * double(rss2 - rss1) / double(rss1));
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed blocks back in its quarantine, so resident memory grows by design there.
    GTEST_SKIP() << "resident memory is not measured under AddressSanitizer";
#endif
    EXPECT_LE(std::abs(rss2 - rss1), rss1 / 10) << "resident memory within 10 % of the first round";
}

TEST(ServerLoad, TwentyLoggedInClientsOfFiveHundredKeepAlivesAndListsAllAnsweredWithoutMemoryGrowth) {
    test::QelservProcess p;
    ASSERT_TRUE(p.start());
    const Round first = runRound(p.port(), true);
    EXPECT_EQ(first.answered, Clients * RequestsPerClient);
    EXPECT_EQ(first.failed, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long rss1 = p.rssKb();

    const Round second = runRound(p.port(), true);
    EXPECT_EQ(second.answered, Clients * RequestsPerClient);
    EXPECT_EQ(second.failed, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long rss2 = p.rssKb();

    ASSERT_GT(rss1, 0);
    std::printf(
        "[ load ] lists: round 1: %lld ms, round 2: %lld ms, %d KeepAlive + list pairs each; RSS %ld kB -> "
        "%ld kB (%+.1f %%)\n",
        qint64(first.ms), qint64(second.ms), Clients * RequestsPerClient, rss1, rss2,
        100.0 * double(rss2 - rss1) / double(rss1));
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed blocks back in its quarantine, so resident memory grows by design there.
    GTEST_SKIP() << "resident memory is not measured under AddressSanitizer";
#endif
    EXPECT_LE(std::abs(rss2 - rss1), rss1 / 10) << "resident memory within 10 % of the first round";
}
