#pragma once
// What the store server tests share: the real qelserv as a child process, the server in-process on a thread
// of its own (for handlers only a test registers), channel clients that collect events, and raw sockets.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include "platform/net/Channel.h"
#include "server/StoreServer.h"

namespace qz::test {

quint16 freeLoopbackPort();
QString uniqueLocalName();
QString readText(const QString &path);

// The real store server program on a free loopback port, a fresh home and a local name of its own.
class QelservProcess {
public:
    // Port 0 picks a free one.
    explicit QelservProcess(quint16 port = 0);
    ~QelservProcess(); // kills it if still running
    // Starts it and waits until it answers on TCP. A start that ends before it listens is tried again on
    // another port, up to `attempts` times.
    bool start(const QStringList &extraArgs = {}, int attempts = 3);
    // The program file started from now on; the build's own by default.
    void setProgram(const QString &path) { m_program = path; }
    quint16 port() const { return m_port; }
    const QString &localName() const { return m_localName; }
    QString home() const { return m_home.path(); }
    QString logText() const;
    qint64 pid() const { return m_process.processId(); }
    void signal(int sig);
    // The exit code after a normal exit, or nothing when it did not exit in time or crashed.
    std::optional<int> waitExit(int timeoutMs = 10000);
    // Resident memory from /proc, in kB.
    long rssKb() const;
    QByteArray output() { return m_process.readAll(); }

private:
    QTemporaryDir m_home;
    quint16 m_port = 0;
    QString m_localName;
    QString m_program = QStringLiteral(QZ_QELSERV);
    QProcess m_process;
};

// The store server running in this process, on its own thread, with the link handlers, a stand-in Login
// (9356: the payload's text becomes the user name; the reply is the handle), a stand-in Logout (9357), and
// whatever setup adds.
class InProcessServer {
public:
    explicit InProcessServer(std::function<void(server::StoreServer &)> setup = {});
    ~InProcessServer();
    quint16 port() const { return m_port; }
    const QString &localName() const { return m_localName; }
    QString home() const { return m_home.path(); }
    QString logText() const;
    server::StoreServer &server() { return *m_server; }

private:
    class Thread;
    QTemporaryDir m_home;
    quint16 m_port = 0;
    QString m_localName;
    std::unique_ptr<Thread> m_thread;
    server::StoreServer *m_server = nullptr;
};

// A channel that keeps the events it receives (the 9453 blocks decoded).
class EventClient {
public:
    struct Event {
        std::int32_t messageId;
        std::int32_t eventId; // -1 when the block did not decode
        QByteArray payload;
    };
    bool open(const net::Endpoint &endpoint);
    bool openTcp(quint16 port) { return open(net::Endpoint::tcp(QStringLiteral("127.0.0.1"), port)); }
    net::ChannelReply request(std::int32_t id, const QByteArray &payload = {}, int timeoutMs = 10000) {
        return m_channel.request(id, payload, timeoutMs);
    }
    // Logs in through the stand-in Login of InProcessServer; returns the handle (0 on failure).
    std::int32_t login(const QString &user);
    std::vector<Event> events();
    bool waitForEvents(size_t n, int timeoutMs = 5000);
    bool lost() const { return m_lost; }
    net::Channel &channel() { return m_channel; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Event> m_events;
    std::atomic<bool> m_lost{false};
    // Declared last: it goes first, and its thread, which fills the members above, stops with it.
    net::Channel m_channel;
};

// A plain blocking TCP socket to write any bytes with.
class RawClient {
public:
    explicit RawClient(quint16 port);
    ~RawClient();
    bool connected() const { return m_fd >= 0; }
    bool send(const QByteArray &bytes);
    // True when the server closed the connection within timeoutMs (anything it sent before is skipped).
    bool closedByPeer(int timeoutMs = 5000);

private:
    int m_fd = -1;
};

} // namespace qz::test
