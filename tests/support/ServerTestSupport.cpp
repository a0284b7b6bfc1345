/*
 * Gives tests a store server in two forms, the real program as a child process and a StoreServer
 * on a thread of this process, and the clients to talk to them. Both forms take a free loopback
 * port and a unique local name, and return to the test only once the server has started or failed.
 * EventClient speaks the channel protocol and collects events under a mutex, as its handlers may
 * run while the test waits. RawClient sends bare bytes, for checking when the server hangs up.
 */
#include "ServerTestSupport.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QtEndian>

#include "platform/net/EventBlock.h"
#include "platform/net/SocketIo.h"
#include "server/RequestHandlers.h"
#include "server/RequestIds.h"
#include "server/ServerLog.h"
#include "server/Session.h"

namespace qz::test {

quint16 freeLoopbackPort() {
    QTcpServer s;
    // Port 0 lets the system choose. The listener closes on return, so the port is known to be
    // free only at that moment.
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

QString uniqueLocalName() {
    // Process ids come back within one test run, and a killed server leaves its socket file behind.
    static std::atomic<int> n{0};
    return QStringLiteral("QELtest_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
        .arg(++n);
}

QString readText(const QString &path) {
    QFile f(path);
    // A file that does not exist yet reads as empty, which lets start() look at the log before the
    // server has made it.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// --- the real program

QelservProcess::QelservProcess(quint16 port)
    : m_port(port ? port : freeLoopbackPort()), m_localName(uniqueLocalName()) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

QelservProcess::~QelservProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // A killed server leaves its socket file.
    QLocalServer::removeServer(m_localName);
}

bool QelservProcess::start(const QStringList &extraArgs, int attempts) {
    // The port was free when it was picked, but another test may take it before the server listens. Only this
    // server's own log tells that the answer on the port is its own; one that could not listen gets a new
    // port.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) m_port = freeLoopbackPort();
        // The log may hold lines of an earlier attempt or run in the same home. Only text after
        // this length counts, so an old "Escutando" is not taken for the new server's.
        const qsizetype logged = logText().size();
        const auto listening = [&] { return logText().mid(logged).contains(QStringLiteral("Escutando")); };
        QStringList args = {QStringLiteral("--home"),       home(),
                            QStringLiteral("--port"),       QString::number(m_port),
                            QStringLiteral("--local-name"), m_localName,
                            QStringLiteral("--foreground")};
        args += extraArgs;
        m_process.start(m_program, args);
        // A program that cannot be launched would not be helped by another port, so there is no
        // further attempt.
        if (!m_process.waitForStarted(5000)) return false;
        // A new store is created before the server listens; under the sanitizers on a busy machine that alone
        // can take longer than 15 s. The loop ends as soon as the server answers.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000) {
            // waitForFinished(0) does not block; it lets QProcess notice the exit while no event
            // loop is running.
            if (m_process.waitForFinished(0) || m_process.state() == QProcess::NotRunning) break;
            net::Channel probe;
            // The log is checked first, so no probe goes to another test's server that took the
            // port. A new channel is made each round.
            if (listening() && probe.open(net::Endpoint::tcp(QStringLiteral("127.0.0.1"), m_port), 500) &&
                probe.request(ReqKeepAlive, {}, 2000).result == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Only a server that ended without ever listening is tried again on a new port. One still
        // running after 60 s, or one that listened and then ended, has another trouble.
        if (m_process.state() != QProcess::NotRunning || listening()) return false;
    }
    return false;
}

QString QelservProcess::logText() const {
    return readText(home() + QStringLiteral("/logs/qelserv.log"));
}

void QelservProcess::signal(int sig) {
    ::kill(pid_t(m_process.processId()), sig);
}

std::optional<int> QelservProcess::waitExit(int timeoutMs) {
    // A server that already ended (a refused start) has its code at hand.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs))
        return std::nullopt;
    // An end by signal has no exit code and gives nullopt, just as a time-out does.
    if (m_process.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return m_process.exitCode();
}

long QelservProcess::rssKb() const {
    const QString status = readText(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
    for (const QString &line : status.split(u'\n'))
        if (line.startsWith(QStringLiteral("VmRSS:")))
            return line.mid(6).trimmed().split(u' ').first().toLong();
    return -1;
}

// --- the server in this process

class InProcessServer::Thread : public QThread {
public:
    Thread(InProcessServer &owner, std::function<void(server::StoreServer &)> setup)
        : m_owner(owner), m_setup(std::move(setup)) {}

    // run() sets m_ready after a failed start too, so the constructor is woken in both cases and
    // learns the outcome from m_ok.
    bool waitReady() {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return m_ready; });
        return m_ok;
    }

protected:
    void run() override {
        // The log, the options and the server live on this thread's stack. The log is declared
        // before the server and so outlives it.
        server::ServerLog log(m_owner.home() + QStringLiteral("/logs"), false);
        server::ServerOptions o;
        o.home = m_owner.home();
        o.dbUrl = QStringLiteral("sqlite:") + o.home + QStringLiteral("/data/qel.db");
        o.port = m_owner.m_port;
        o.localName = m_owner.m_localName;
        o.listenAddress = QHostAddress::LocalHost;
        server::StoreServer srv(o, log);
        server::registerLinkHandlers(srv);
        // Takes the payload as the user name without any password and answers the new client's
        // handle in four little-endian bytes: 1 goes out as 01 00 00 00. EventClient::login()
        // reads it the same way.
        srv.handlers().add(ReqLogin, QStringLiteral("Login"), [](server::Request &r) {
            server::ClientRecord rec;
            rec.userName = QString::fromUtf8(r.payload);
            const std::int32_t h = r.session.addClient(rec);
            QByteArray out(4, '\0');
            qToLittleEndian(h, out.data());
            return server::Reply{0, out};
        });
        srv.handlers().add(ReqLogout, QStringLiteral("Logout"), [](server::Request &r) {
            // The length is checked first because the conversion reads four bytes whatever the
            // payload holds.
            if (r.payload.size() != 4) return server::Reply{ResRegistroInvalido, {}};
            r.session.removeClient(qFromLittleEndian<std::int32_t>(r.payload.constData()));
            return server::Reply{0, {}};
        });
        // Runs on this thread, after the handlers above and before the start, so that what the
        // test adds is in place when the first client connects.
        if (m_setup) m_setup(srv);
        QString error;
        const bool ok = srv.start(&error);
        if (!ok) qWarning("InProcessServer: %s", qPrintable(error));
        {
            std::lock_guard lock(m_mutex);
            m_ok = ok;
            m_ready = true;
            // Set under the same lock as m_ready, so it is visible once waitReady() returns. It
            // points to a local of run() and is valid only until that ends.
            m_owner.m_server = &srv;
        }
        m_cv.notify_all();
        // The event loop serves until the destructor calls quit(); after a failed start the thread
        // goes straight to the shutdown.
        if (ok) exec();
        srv.shutdown(2000);
    }

private:
    InProcessServer &m_owner;
    std::function<void(server::StoreServer &)> m_setup;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_ready = false;
    bool m_ok = false;
};

InProcessServer::InProcessServer(std::function<void(server::StoreServer &)> setup)
    : m_port(freeLoopbackPort()), m_localName(uniqueLocalName()) {
    m_thread = std::make_unique<Thread>(*this, std::move(setup));
    m_thread->start();
    if (!m_thread->waitReady()) throw std::runtime_error("InProcessServer did not start");
}

InProcessServer::~InProcessServer() {
    m_thread->quit();
    // The shutdown in run() still uses the server's objects, so the thread must end before the
    // members go.
    m_thread->wait();
}

QString InProcessServer::logText() const {
    return readText(home() + QStringLiteral("/logs/qelserv.log"));
}

// --- clients

bool EventClient::open(const net::Endpoint &endpoint) {
    // Both handlers are set before the channel opens, so an event sent right after the connection
    // is not missed.
    m_channel.setEventHandler([this](std::int32_t id, const QByteArray &payload) {
        // A payload that is not an event block is kept whole, with -1 as its event id.
        Event e{id, -1, payload};
        if (auto block = net::decodeEventBlock(payload)) {
            e.eventId = block->eventId;
            e.payload = block->payload;
        }
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(std::move(e));
        }
        m_cv.notify_all();
    });
    m_channel.setLostHandler([this](std::int32_t, const QString &) {
        m_lost = true;
        m_cv.notify_all();
    });
    return m_channel.open(endpoint, 5000);
}

std::int32_t EventClient::login(const QString &user) {
    const net::ChannelReply r = m_channel.request(ReqLogin, user.toUtf8(), 5000);
    // 0 stands for a refused login or a malformed answer.
    if (r.result != 0 || r.payload.size() != 4) return 0;
    return qFromLittleEndian<std::int32_t>(r.payload.constData());
}

std::vector<EventClient::Event> EventClient::events() {
    std::lock_guard lock(m_mutex);
    // Returns a copy, which the test can read while more events arrive.
    return m_events;
}

bool EventClient::waitForEvents(size_t n, int timeoutMs) {
    std::unique_lock lock(m_mutex);
    // Counts every event since the channel opened: with two already there, waiting for one more
    // takes n = 3.
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_events.size() >= n; });
}

RawClient::RawClient(quint16 port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(m_fd);
        // -1 marks a failed connection and keeps the destructor from closing the descriptor twice.
        m_fd = -1;
    }
}

RawClient::~RawClient() {
    if (m_fd >= 0) ::close(m_fd);
}

bool RawClient::send(const QByteArray &bytes) {
    // No time limit: it blocks until the bytes are all handed over or the socket fails.
    return net::sendAll(m_fd, bytes, QDeadlineTimer(QDeadlineTimer::Forever)) == net::IoResult::Done;
}

bool RawClient::closedByPeer(int timeoutMs) {
    QElapsedTimer t;
    t.start();
    char buf[4096];
    while (t.elapsed() < timeoutMs) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(timeoutMs - t.elapsed())) <= 0) return false;
        // Data still coming in is read and dropped; only the end of the stream or an error counts
        // as closed.
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0) return true; // 0: closed; < 0: reset
    }
    return false;
}

} // namespace qz::test
