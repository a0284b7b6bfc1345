// The channel server on its own: every connection on its own thread, a peer that stops reading dropped
// alone, the connection limit, and the last frame of a close.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include "platform/net/Channel.h"
#include "platform/net/ChannelServer.h"

using namespace qz::net;

namespace {

// Called before the flood's event i goes out; a test paces the flood on its reading client with it.
std::mutex floodPaceMutex;
// Empty means no pacing. The test's thread sets it and a connection's thread reads it, so both go
// through the two functions below and their lock.
std::function<void(int)> floodPace;

void setFloodPace(std::function<void(int)> f) {
    std::lock_guard lock(floodPaceMutex);
    floodPace = std::move(f);
}

// Hands out a copy, so the caller runs it without the lock. A pace may wait for seconds, and
// setFloodPace would be stuck that long otherwise.
std::function<void(int)> currentFloodPace() {
    std::lock_guard lock(floodPaceMutex);
    return floodPace;
}

// Request 1 makes the server send the payload's number of 1 MiB events, 5 ms apart, to every other
// connection; request 2 sleeps for the payload's number of milliseconds; anything else is answered with its
// payload reversed.
class TestHandler : public ConnectionHandler {
public:
    // The server pointer is taken by reference because ServerThread fills it in only after listen;
    // the handler then sees the value of the moment it uses it. The link identifies this
    // connection, so that the flood can leave it out.
    TestHandler(ChannelServer *&server, std::shared_ptr<ConnectionLink> link)
        : m_server(server), m_link(link) {}
    ChannelReply handleRequest(std::int32_t id, const QByteArray &payload) override {
        if (id == 1) {
            const int count = payload.toInt();
            int sent = 0;
            // Taken once for the whole flood: clearing the pace later does not touch a flood
            // already running.
            const std::function<void(int)> pace = currentFloodPace();
            for (int i = 0; i < count; ++i) {
                if (pace) pace(i);
                // The list is asked for anew at each event, so a peer dropped halfway is no longer
                // written to and no longer counted.
                for (auto &l : m_server->links())
                    if (l != m_link && l->sendEvent(9453, QByteArray(1 << 20, 'e'))) ++sent;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // The result is the number of events the links accepted, over all receivers: two
            // receivers and 40 events give 80 at the most.
            return {sent, {}};
        }
        // Sleeps on the thread that serves this connection, which is what lets a test see whether
        // other connections are held up.
        if (id == 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(payload.toInt()));
            return {0, {}};
        }
        QByteArray r = payload;
        std::reverse(r.begin(), r.end());
        return {0, r};
    }

private:
    ChannelServer *&m_server;
    std::shared_ptr<ConnectionLink> m_link;
};

// Runs a ChannelServer on a thread with its own event loop. The server lives on run()'s stack, so
// the pointer from server() holds only while this object does.
class ServerThread : public QThread {
public:
    explicit ServerThread(ListenOptions options) : m_options(std::move(options)) {
        start();
        std::unique_lock lock(m_mutex);
        // Waits until run() has published the server and its port, so a constructed object is
        // ready for clients. The predicate covers a notify that came before the wait began.
        m_cv.wait(lock, [&] { return m_ready; });
    }
    // quit() ends exec() and wait() lets run() destroy the server before the log and its mutex go,
    // which the server's callbacks use.
    ~ServerThread() override {
        quit();
        wait();
    }
    quint16 port() const { return m_port; }
    ChannelServer *server() { return m_server; }
    // Runs f on the server's thread and waits for it.
    void onServerThread(std::function<void()> f) {
        // A blocking queued call made from the server's own thread would wait for itself, so call
        // this only from another one.
        QMetaObject::invokeMethod(m_context, std::move(f), Qt::BlockingQueuedConnection);
    }
    QStringList log() {
        // Lines are appended from the server's side while a test reads, hence the lock and the
        // copy.
        std::lock_guard lock(m_logMutex);
        return m_log;
    }

protected:
    void run() override {
        // Created here so that it belongs to this thread: a call queued to it by onServerThread
        // runs in this thread's event loop.
        QObject context;
        ChannelServer srv(
            [this](std::shared_ptr<ConnectionLink> link) {
                return std::make_unique<TestHandler>(m_server, std::move(link));
            },
            [this](const QString &line) {
                std::lock_guard lock(m_logMutex);
                m_log << line;
            });
        QString error;
        srv.listen(m_options, &error);
        {
            // Everything the constructor waits for is set under the lock, and the block ends
            // before the notify so that the woken thread can take the lock at once.
            std::lock_guard lock(m_mutex);
            m_server = &srv;
            m_context = &context;
            m_port = srv.tcpPort();
            m_ready = true;
        }
        m_cv.notify_all();
        exec();
    }

private:
    ListenOptions m_options;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_ready = false;
    quint16 m_port = 0;
    ChannelServer *m_server = nullptr;
    QObject *m_context = nullptr;
    std::mutex m_logMutex;
    QStringList m_log;
};

ListenOptions loopback(QTemporaryDir &dir) {
    ListenOptions o;
    o.tcpAddress = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free one, which tcpPort() reports afterwards, so test runs do
    // not collide. The local name sits in the test's own folder for the same reason.
    o.tcpPort = 0;
    o.localName = dir.path() + "/QEL";
    return o;
}

} // namespace

// Looks at the condition before the clock, so it is tested at least once. It only sleeps and runs
// no Qt events: what it waits for must come about on other threads.
bool waitUntil(const std::function<bool()> &cond, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(ChannelServer, PeerThatStopsReadingIsDroppedWhileTheOthersAreServed) {
    QTemporaryDir dir;
    ListenOptions o = loopback(dir);
    // Room for a reading client that a loaded machine schedules late; the deaf one still overflows it.
    o.maxPendingOutput = 12 << 20;
    ServerThread st(o);

    QString error;
    const UniqueFd deaf = connectTcp("127.0.0.1", st.port(), 5000, &error); // connected, never reads
    ASSERT_TRUE(deaf.valid()) << error.toStdString();
    // Atomic because the reader's handler adds to it on a thread that is not the test's.
    std::atomic<long> received{0};
    Channel reader, trigger;
    reader.setEventHandler([&](std::int32_t, const QByteArray &p) { received += p.size(); });
    ASSERT_TRUE(reader.open(Endpoint::tcp("127.0.0.1", st.port())));
    ASSERT_TRUE(trigger.open(Endpoint::tcp("127.0.0.1", st.port())));
    // All three must be registered before the flood, since it goes only to the links the server
    // lists; a late reader would miss its first events.
    ASSERT_TRUE(waitUntil([&] { return st.server()->links().size() == 3; }));

    // The flood waits for the reading client to keep within 4 MiB of it, however late a loaded machine
    // schedules that client; the deaf one falls behind by the whole flood.
    setFloodPace([&](int i) { waitUntil([&] { return received + (4L << 20) >= long(i) << 20; }); });
    // Forty events of 1 MiB for each of two receivers. Before event 10 the pace waits until the
    // reader has 6 MiB, so it trails by about 4 MiB against a limit of 12, while the deaf peer's
    // share of 40 MiB passes that limit.
    const ChannelReply flood = trigger.request(1, "40", 300000);
    // The pace refers to this test's local counter, so it is taken out before that counter can go.
    setFloodPace(nullptr);
    EXPECT_GE(flood.result, 40) << "every event to the reading client was queued";
    EXPECT_LT(flood.result, 80) << "and not all of them to the one that does not read";
    EXPECT_TRUE(waitUntil([&] { return received == 40L << 20; }, 30000)) << received;
    EXPECT_EQ(reader.request(3, "abc", 5000).payload, QByteArray("cba"));
    EXPECT_TRUE(waitUntil([&] { return st.log().join('\n').contains("não lê"); }))
        << st.log().join('\n').toStdString();
    // The reader and the trigger are left; only the deaf peer's link is gone.
    EXPECT_EQ(st.server()->links().size(), 2u);
}

TEST(ChannelServer, SlowRequestHoldsUpOnlyItsOwnConnection) {
    QTemporaryDir dir;
    ServerThread st(loopback(dir));
    Channel slow, quick;
    ASSERT_TRUE(slow.open(Endpoint::tcp("127.0.0.1", st.port())));
    ASSERT_TRUE(quick.open(Endpoint::local(dir.path() + "/QEL")));
    // request() blocks until its reply, so the slow one needs a thread to itself.
    std::thread t([&] { EXPECT_EQ(slow.request(2, "800", 10000).result, 0); });
    // Gives the 800 ms sleep time to begin. About 700 ms of it are then left, so quick requests
    // that had to wait for it would go over the 600 checked below.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(quick.request(3, "x", 5000).result, 0);
    EXPECT_LT(timer.elapsed(), 600) << "not held up by the other connection's 800 ms";
    t.join();
}

TEST(ChannelServer, ConnectionsPastTheLimitAreClosedAtOnce) {
    QTemporaryDir dir;
    ListenOptions o = loopback(dir);
    o.maxConnections = 2;
    ServerThread st(o);
    Channel a, b, c;
    ASSERT_TRUE(a.open(Endpoint::tcp("127.0.0.1", st.port())));
    ASSERT_TRUE(b.open(Endpoint::tcp("127.0.0.1", st.port())));
    // A reply from both shows that the server has taken them in and counts them, before the third
    // one knocks.
    ASSERT_EQ(a.request(3, "1", 5000).result, 0);
    ASSERT_EQ(b.request(3, "1", 5000).result, 0);
    // The system may complete the connect before the server closes it, so open() can succeed; the
    // first request must fail then.
    if (c.open(Endpoint::tcp("127.0.0.1", st.port()))) {
        EXPECT_TRUE(isTransportFailure(c.request(3, "1", 5000).result));
    }
    EXPECT_EQ(a.request(3, "1", 5000).result, 0);
    EXPECT_TRUE(st.log().join('\n').contains("limite"));
}

TEST(ChannelServer, CloseAllSendsTheLastFrameToEveryConnectionThenCloses) {
    QTemporaryDir dir;
    ServerThread st(loopback(dir));
    std::atomic<int> lastFrames{0}, lost{0};
    Channel tcp, local;
    for (Channel *c : {&tcp, &local}) {
        // Set before open(), so no event or loss can come in ahead of its handler. Both channels
        // add to the same two counters.
        c->setEventHandler([&](std::int32_t id, const QByteArray &p) {
            if (id == 9453 && p == "fim") ++lastFrames;
        });
        c->setLostHandler([&](std::int32_t, const QString &) { ++lost; });
    }
    ASSERT_TRUE(tcp.open(Endpoint::tcp("127.0.0.1", st.port())));
    ASSERT_TRUE(local.open(Endpoint::local(dir.path() + "/QEL")));
    // A connection the server has not registered yet would not get the last frame.
    ASSERT_TRUE(waitUntil([&] { return st.server()->links().size() == 2; }));
    QElapsedTimer t;
    t.start();
    // closeAll runs on the server's thread and this waits for its return, so the time measured is
    // that of the whole close, with 3000 ms as the grace.
    st.onServerThread([&] { st.server()->closeAll(encodeEvent(9453, "fim"), 3000); });
    EXPECT_LT(t.elapsed(), 2500) << "the clients closed their ends, nobody waited out the grace";
    // The loss is waited for first: it follows the last frame on each link, so the frame count is
    // final once both are lost.
    EXPECT_TRUE(waitUntil([&] { return lost == 2; }));
    EXPECT_EQ(lastFrames.load(), 2);
    EXPECT_EQ(st.server()->connectionCount(), 0);
}
