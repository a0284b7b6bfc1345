/*
 * Drives the client end of the link, Channel, against a ScriptedPeer that plays the server: a
 * script reads requests and writes replies, events or broken bytes, and the test checks what
 * request() and the handlers report. Handlers are set before open() and run on a thread other than
 * the test's, so what they record is atomic or under a mutex. Many scripts end by waiting for the
 * client to close, since returning earlier would hang up and look like a cut link. The
 * ChannelTransports tests run over both TCP and a local socket.
 */
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "ScriptedPeer.h"
#include "platform/net/Channel.h"

using namespace qz::net;
using qz::test::PeerSocket;
using qz::test::ScriptedPeer;

namespace {

// Filled on the channel's thread and read on the test's. Tests read events without the lock, which
// holds only after waitFor has seen the last event the script sends.
struct EventLog {
    std::mutex mutex;
    std::vector<std::pair<std::int32_t, QByteArray>> events;

    void add(std::int32_t id, const QByteArray &p) {
        std::lock_guard lock(mutex);
        events.emplace_back(id, p);
    }
    size_t size() {
        std::lock_guard lock(mutex);
        return events.size();
    }
    // The lock is taken for each look and not while sleeping, so add() is never held up. The size
    // is read once more at the end, so an event that came just as time ran out still counts.
    bool waitFor(size_t n, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (size() < n && t.elapsed() < ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return size() >= n;
    }
};

// Answers every request with result = payload size and the payload reversed.
void echoScript(PeerSocket &s) {
    // The loop ends when no further request can be read, as when the client has closed.
    while (auto req = s.readRequest()) {
        QByteArray r = req->payload;
        std::reverse(r.begin(), r.end());
        s.reply(*req, std::int32_t(req->payload.size()), r);
    }
}

} // namespace

class ChannelTransports : public ::testing::TestWithParam<Endpoint::Transport> {
protected:
    QTemporaryDir dir;
    // Must choose the transport by the same test as endpoint() below, or the client would knock at
    // a place where the peer does not listen.
    std::unique_ptr<ScriptedPeer> start(ScriptedPeer::Script script) {
        if (GetParam() == Endpoint::Transport::Tcp) return std::make_unique<ScriptedPeer>(std::move(script));
        return std::make_unique<ScriptedPeer>(std::move(script), (dir.path() + "/QEL").toStdString());
    }
    Endpoint endpoint(const ScriptedPeer &peer) const {
        if (GetParam() == Endpoint::Transport::Tcp) return Endpoint::tcp("127.0.0.1", peer.port());
        return Endpoint::local(dir.path() + "/QEL");
    }
};

TEST_P(ChannelTransports, RequestGetsItsResultAndReplyBytes) {
    auto peer = start(echoScript);
    Channel ch;
    ASSERT_TRUE(ch.open(endpoint(*peer))) << ch.errorString().toStdString();
    const ChannelReply r = ch.request(9356, QByteArray("abc"), 5000);
    // echoScript puts the payload's size in the result: 3 for "abc". The empty request after it
    // shows that no payload and result 0 is a whole reply, not a failure.
    EXPECT_EQ(r.result, 3);
    EXPECT_EQ(r.payload, QByteArray("cba"));
    const ChannelReply empty = ch.request(9414, {}, 5000);
    EXPECT_EQ(empty.result, 0);
    EXPECT_TRUE(empty.payload.isEmpty());
}

TEST_P(ChannelTransports, EventsDuringAndBetweenRequestsReachTheHandlerInOrder) {
    auto peer = start([](PeerSocket &s) {
        auto req = s.readRequest();
        // Without a request there is nothing to reply to: the client left first.
        if (!req) return;
        s.event(9453, "during-1");
        s.event(9455, "during-2");
        s.reply(*req, 0);
        s.event(9453, "between");
        // Keeps the link up after the last event, so that the test sees events alone and no loss.
        s.waitClosed(5000);
    });
    EventLog log;
    Channel ch;
    ch.setEventHandler([&](std::int32_t id, const QByteArray &p) { log.add(id, p); });
    ASSERT_TRUE(ch.open(endpoint(*peer)));
    EXPECT_EQ(ch.request(9414, {}, 5000).result, 0);
    // Both events sent before the reply were handed over before request() returned.
    EXPECT_GE(log.size(), 2u);
    // The third event follows the reply, so request() may have returned before it came; it has to
    // be waited for.
    ASSERT_TRUE(log.waitFor(3));
    EXPECT_EQ(log.events[0], std::make_pair(9453, QByteArray("during-1")));
    EXPECT_EQ(log.events[1], std::make_pair(9455, QByteArray("during-2")));
    EXPECT_EQ(log.events[2], std::make_pair(9453, QByteArray("between")));
}

TEST_P(ChannelTransports, CutDuringRequestGivesTransportCodeAtOnce) {
    auto peer = start([](PeerSocket &s) { s.readRequest(); }); // reads, then hangs up
    std::atomic<int> lost{0};
    Channel ch;
    // Runs once for the one cut. The request made afterwards fails as well but must not report the
    // loss a second time, as the count at the end checks.
    ch.setLostHandler([&](std::int32_t code, const QString &) {
        EXPECT_TRUE(isTransportFailure(code));
        ++lost;
    });
    ASSERT_TRUE(ch.open(endpoint(*peer)));
    QElapsedTimer t;
    t.start();
    // The time-out is 30 s so that the 5 s limit below can tell a cut that was noticed from a wait
    // that ran out.
    const ChannelReply r = ch.request(9394, QByteArray(100, 'x'), 30000);
    EXPECT_TRUE(isTransportFailure(r.result)) << r.result;
    EXPECT_EQ(r.result, ConnectionLost);
    EXPECT_LT(t.elapsed(), 5000) << "the cut is seen at once, not at the time-out";
    EXPECT_FALSE(ch.isOpen());
    EXPECT_TRUE(isTransportFailure(ch.request(9414, {}, 1000).result)) << "and every request after it";
    EXPECT_EQ(lost.load(), 1);
}

// Two instantiations in place of one with two values, so that a failing test's name says which
// transport it ran on.
INSTANTIATE_TEST_SUITE_P(Tcp, ChannelTransports, ::testing::Values(Endpoint::Transport::Tcp));
INSTANTIATE_TEST_SUITE_P(Local, ChannelTransports, ::testing::Values(Endpoint::Transport::Local));

TEST(Channel, TimeOutGivesTransportCodeAndTheLateReplyIsNotTakenForTheNextOne) {
    ScriptedPeer peer([](PeerSocket &s) {
        auto first = s.readRequest();
        if (!first) return;
        // The client gives up after 100 ms and the peer answers at about 400. The test then sleeps
        // until about 600, so result 111 is in before the second request goes out.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        s.reply(*first, 111, "late");
        if (auto second = s.readRequest()) s.reply(*second, 222, "second");
        s.waitClosed(5000);
    });
    Channel ch;
    ASSERT_TRUE(ch.open(Endpoint::tcp("127.0.0.1", peer.port())));
    EXPECT_EQ(ch.request(9414, {}, 100).result, RequestTimeout);
    EXPECT_TRUE(ch.isOpen()) << "a time-out leaves the link up";
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the late reply arrives meanwhile
    const ChannelReply r = ch.request(9361, {}, 5000);
    // Were replies handed to whoever is waiting, this would be 111: the late one answers the first
    // request, not this one.
    EXPECT_EQ(r.result, 222);
    EXPECT_EQ(r.payload, QByteArray("second"));
}

TEST(Channel, MalformedFrameFromServerDropsTheLink) {
    // Sizes are given because the bytes hold zeros. The third frame announces 5 bytes, enough for
    // kind and sequence, where a reply needs 13 for kind, sequence, id and result.
    const std::vector<QByteArray> bad = {
        encodeRequest(1, 9414, {}),                            // a request, which a client never takes
        QByteArray("\xFF\xFF\xFF\x7F\x02", 5),                 // 2 GiB length
        QByteArray("\x05\x00\x00\x00\x02\x00\x00\x00\x00", 9), // reply shorter than its header
        QByteArray("\x09\x00\x00\x00\x09\x00\x00\x00\x00\x00\x00\x00\x00", 13), // kind 9
    };
    // A bad frame ends its link, so each case gets a new peer and a new channel.
    for (const QByteArray &bytes : bad) {
        ScriptedPeer peer([&](PeerSocket &s) {
            // The bad bytes go out only after a request has come in, so the failure lands on a
            // request that is waiting and not on an idle link.
            if (!s.readRequest()) return;
            s.writeAll(bytes);
            s.waitClosed(5000);
        });
        Channel ch;
        ASSERT_TRUE(ch.open(Endpoint::tcp("127.0.0.1", peer.port())));
        EXPECT_EQ(ch.request(9414, {}, 5000).result, ProtocolFailure) << bytes.toHex().toStdString();
        EXPECT_FALSE(ch.isOpen());
    }
}

TEST(Channel, ReplyWithAnotherIdIsAProtocolFailure) {
    ScriptedPeer peer([](PeerSocket &s) {
        // The sequence is right and only the id is one too high: a matching sequence is not enough
        // for a reply to be accepted.
        if (auto req = s.readRequest()) s.writeAll(encodeReply(req->sequence, req->id + 1, 0, {}));
        s.waitClosed(5000);
    });
    Channel ch;
    ASSERT_TRUE(ch.open(Endpoint::tcp("127.0.0.1", peer.port())));
    EXPECT_EQ(ch.request(9414, {}, 5000).result, ProtocolFailure);
}

TEST(Channel, NoServerMeansOpenFailsAndRequestsGiveTransportCode) {
    quint16 port;
    {
        // Made only to get a port and destroyed at the end of the block, so that nothing listens
        // there when the channel tries it.
        ScriptedPeer gone([](PeerSocket &) {});
        port = gone.port();
    }
    Channel ch;
    EXPECT_FALSE(ch.open(Endpoint::tcp("127.0.0.1", port), 2000));
    EXPECT_FALSE(ch.errorString().isEmpty());
    // A channel that never opened has its own code, apart from the one for a link that was lost.
    EXPECT_EQ(ch.request(9414, {}, 1000).result, NotConnected);
    EXPECT_FALSE(ch.open(Endpoint::local("/nonexistent/dir/QEL"), 1000));
}

TEST(Channel, OutsideHostIsRefusedBeforeAnyConnect) {
    Channel ch;
    QElapsedTimer t;
    t.start();
    // The address is outside loopback. A real attempt could use up the 10 s given, so failing in
    // under one second shows that the address was refused without trying.
    EXPECT_FALSE(ch.open(Endpoint::tcp("10.255.255.1", 17200), 10000));
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_TRUE(ch.errorString().contains("10.255.255.1"));
}

TEST(Channel, RequestsFromManyThreadsEachGetTheirOwnReply) {
    ScriptedPeer peer(echoScript);
    Channel ch;
    ASSERT_TRUE(ch.open(Endpoint::tcp("127.0.0.1", peer.port())));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                // Each request has a text of its own: thread 3 at step 42 sends "3042" and must
                // get "2403" with result 4. A reply given to the wrong thread shows up as a wrong
                // text.
                const QByteArray p = QByteArray::number(t * 1000 + i);
                QByteArray expected = p;
                std::reverse(expected.begin(), expected.end());
                const ChannelReply r = ch.request(9414, p, 5000);
                if (r.result != p.size() || r.payload != expected) ++wrong;
            }
        });
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A dialog that closes cuts the link while the request it cut closes it too: both return, every time.
TEST(Channel, TwoThreadsClosingAtOnceBothReturn) {
    ScriptedPeer peer(echoScript);
    Channel ch;
    // A race between two closes shows only now and then, hence 200 rounds on the same channel,
    // which must open again after each close.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(ch.open(Endpoint::tcp("127.0.0.1", peer.port())));
        // Holds the other thread back until this one is about to close too, so that the two calls
        // overlap as closely as possible.
        std::atomic<bool> vai{false};
        std::thread outro([&] {
            while (!vai)
                std::this_thread::yield();
            ch.close();
        });
        vai = true;
        ch.close();
        outro.join();
        EXPECT_FALSE(ch.isOpen());
    }
}

TEST(Channel, RequestFromTheEventHandlerIsRefusedInsteadOfWaitingForever) {
    ScriptedPeer peer([](PeerSocket &s) {
        auto req = s.readRequest();
        if (!req) return;
        s.event(9453, "x");
        s.reply(*req, 0);
        s.waitClosed(5000);
    });
    Channel ch;
    std::atomic<std::int32_t> inner{-1};
    // The handler runs on the thread that also takes in replies, so a request waiting there would
    // wait for a reply nobody could read. It must come back at once with WrongThread.
    ch.setEventHandler([&](std::int32_t, const QByteArray &) { inner = ch.request(9414, {}, 5000).result; });
    ASSERT_TRUE(ch.open(Endpoint::tcp("127.0.0.1", peer.port())));
    // The event was sent ahead of the reply and is handled before request() returns, so inner is
    // already set and needs no wait.
    EXPECT_EQ(ch.request(9414, {}, 5000).result, 0);
    EXPECT_EQ(inner.load(), WrongThread);
}
