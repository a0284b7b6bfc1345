/*
 * Takes connections from a TCP and a local listener and serves each on a thread of its own. Both
 * listeners pass the raw descriptor to accept(), which checks the bounds, starts a
 * ConnectionThread and files it in m_threads under a rising id. Other code reaches a running
 * connection through its ConnectionLink, while the ServerConnection stays on its thread's stack.
 * When a thread finishes, a queued call brings reap() to the server's own thread to remove it.
 * m_mutex guards m_threads and is taken before a ConnectionThread's own mutex, which guards its
 * link and stop flag.
 */
#include "platform/net/ChannelServer.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpServer>
#include <QThread>

#include <unistd.h>

#include "platform/net/ServerConnection.h"

namespace qz::net {

// Overriding incomingConnection() keeps Qt from making a QTcpSocket on the listening thread, so
// the descriptor is free to be served on another.
class ChannelServer::TcpListener : public QTcpServer {
public:
    explicit TcpListener(ChannelServer &owner) : m_owner(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_owner.accept(descriptor); }

private:
    ChannelServer &m_owner;
};

class ChannelServer::LocalListener : public QLocalServer {
public:
    explicit LocalListener(ChannelServer &owner) : m_owner(owner) {}

protected:
    void incomingConnection(quintptr descriptor) override { m_owner.accept(qintptr(descriptor)); }

private:
    ChannelServer &m_owner;
};

// The thread of one connection: the connection is made, served and ended on it.
class ChannelServer::ConnectionThread : public QThread {
public:
    ConnectionThread(std::uint64_t id, qintptr descriptor, QString address, ServerConnection::Bounds bounds,
                     ConnectionHandlerFactory factory, LogFunc log)
        : m_id(id), m_descriptor(descriptor), m_address(std::move(address)), m_bounds(std::move(bounds)),
          m_factory(std::move(factory)), m_log(std::move(log)) {
        setObjectName(QStringLiteral("qz.net.conn.%1").arg(id));
    }

    // Null until run() has built the connection, so callers must test it. The shared pointer keeps
    // the link usable after the connection itself is gone.
    std::shared_ptr<ConnectionLink> link() const {
        std::lock_guard lock(m_mutex);
        return m_link;
    }
    const QString &address() const { return m_address; }
    // Not yet trusted by the program (no login), or not yet running.
    bool untrusted() const {
        std::lock_guard lock(m_mutex);
        return !m_link || !m_link->trusted();
    }
    // A connection not yet running when the server closes never starts serving.
    void requestStop() {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }

protected:
    void run() override {
        // An exception that left a thread's run() would end the whole process; caught here, it
        // costs one connection.
        try {
            ServerConnection conn(m_id, int(m_descriptor), m_bounds, m_factory, m_log);
            {
                // Publishing the link and reading m_stop under one lock leaves no gap: a stop
                // requested earlier is seen here, and one requested later finds the link already
                // set.
                std::lock_guard lock(m_mutex);
                m_link = conn.link();
                if (m_stop) return;
            }
            conn.run();
        } catch (const std::exception &e) {
            m_log(QStringLiteral("Conexão %1: exceção: %2").arg(m_id).arg(QString::fromUtf8(e.what())));
        } catch (...) {
            m_log(QStringLiteral("Conexão %1: exceção desconhecida").arg(m_id));
        }
    }

private:
    const std::uint64_t m_id;
    const qintptr m_descriptor;
    const QString m_address;
    const ServerConnection::Bounds m_bounds;
    ConnectionHandlerFactory m_factory;
    LogFunc m_log;
    mutable std::mutex m_mutex;
    std::shared_ptr<ConnectionLink> m_link;
    bool m_stop = false;
};

// m_context belongs to the thread that builds the server, which is what makes reap() run there.
ChannelServer::ChannelServer(ConnectionHandlerFactory factory, LogFunc log)
    : m_factory(std::move(factory)), m_log(std::move(log)), m_context(std::make_unique<QObject>()) {}

// Listening ends first so that no connection is added during the shutdown. A wait of 0 ms makes
// closeAll() abort whatever still runs, and the unbounded wait() then covers threads that outlast
// its grace time, since destroying a running QThread is fatal.
ChannelServer::~ChannelServer() {
    stopListening();
    closeAll({}, 0);
    std::lock_guard lock(m_mutex);
    for (auto &[id, t] : m_threads)
        t->wait();
    m_threads.clear();
}

bool ChannelServer::listen(const ListenOptions &options, QString *error) {
    stopListening();
    m_maxConnections = options.maxConnections;
    m_options = options;
    QString err;
    if (options.tcp) {
        m_tcp = std::make_unique<TcpListener>(*this);
        if (!m_tcp->listen(options.tcpAddress, options.tcpPort))
            err = QStringLiteral("Não foi possível escutar na porta TCP %1: %2")
                      .arg(options.tcpPort)
                      .arg(m_tcp->errorString());
    }
    // The local socket is tried only once TCP has succeeded or was not asked for. Removing the
    // name without probing first would take the socket file away from a live server.
    if (err.isEmpty() && options.local) {
        QLocalSocket probe;
        probe.connectToServer(options.localName);
        if (probe.waitForConnected(1000)) {
            probe.abort();
            err = QStringLiteral("Já existe um servidor atendendo no soquete local \"%1\"")
                      .arg(options.localName);
        } else {
            // Nobody answers: a socket file left behind by a server that died.
            QLocalServer::removeServer(options.localName);
            m_local = std::make_unique<LocalListener>(*this);
            // Must be set before listen(); it limits access to the socket to the user running the
            // server.
            m_local->setSocketOptions(QLocalServer::UserAccessOption);
            if (!m_local->listen(options.localName))
                err = QStringLiteral("Não foi possível escutar no soquete local \"%1\": %2")
                          .arg(options.localName, m_local->errorString());
        }
    }
    if (!err.isEmpty()) {
        // Also closes a TCP listener that had started, so a failed call leaves neither half
        // running.
        stopListening();
        if (error) *error = err;
        return false;
    }
    return true;
}

void ChannelServer::stopListening() {
    if (m_tcp) m_tcp->close();
    if (m_local) m_local->close();
    m_tcp.reset();
    m_local.reset();
}

// Asks the socket rather than the options, so a requested port 0 yields the port really bound; 0
// means no TCP listener.
quint16 ChannelServer::tcpPort() const {
    return m_tcp ? m_tcp->serverPort() : 0;
}

QString ChannelServer::localServerName() const {
    return m_local ? m_local->fullServerName() : QString();
}

// Over a bound, the oldest connection of the group that has not logged in gives its place (a host that opens
// sockets and sends nothing cannot shut the terminals out); false when every one of them has.
bool ChannelServer::makeRoom(const QString &address) {
    int total = 0, doEndereco = 0;
    for (const auto &[id, t] : m_threads) {
        // A thread without a link yet counts as open, otherwise a burst of connections could pass
        // the bound before their threads get going.
        if (!t->link() || t->link()->isOpen()) ++total;
        if (!address.isEmpty() && t->address() == address && (!t->link() || t->link()->isOpen()))
            ++doEndereco;
    }
    const bool porEndereco =
        m_options.maxPerAddress > 0 && !address.isEmpty() && doEndereco >= m_options.maxPerAddress;
    // The newcomer is not in the counts: with a maximum of 256, a total of 255 lets it in and 256
    // does not.
    if (total < m_maxConnections && !porEndereco) return true;
    if (!m_options.evictUntrusted) return false;
    // The map is ordered by id and ids only grow, so the first match is the oldest. When the
    // address bound is hit, only connections from that address are candidates.
    for (const auto &[id, t] : m_threads) {
        if (porEndereco && t->address() != address) continue;
        const std::shared_ptr<ConnectionLink> l = t->link();
        if (!l || !l->isOpen() || l->trusted()) continue;
        m_log(QStringLiteral("Conexão %1 (%2) encerrada para dar lugar a uma nova: limite de conexões")
                  .arg(id)
                  .arg(l->peer()));
        l->abort();
        return true;
    }
    return false;
}

void ChannelServer::accept(qintptr descriptor) {
    std::lock_guard lock(m_mutex);
    // "tcp 10.0.0.5:40112" → "10.0.0.5"; the local socket has no address to bound.
    const QString peer = peerName(int(descriptor));
    // Only the piece after the last colon is cut off, so an address that contains colons itself
    // stays whole.
    const QString address =
        peer.startsWith(QLatin1String("tcp ")) ? peer.mid(4).section(u':', 0, -2) : QString();
    // On refusal no connection has taken the descriptor over, so it has to be closed here.
    if (!makeRoom(address)) {
        m_log(QStringLiteral("Conexão recusada (%1): limite de conexões atingido").arg(peer));
        ::close(int(descriptor));
        return;
    }
    const std::uint64_t id = ++m_nextId;
    ServerConnection::Bounds b;
    b.maxPendingOutput = m_options.maxPendingOutput;
    b.untrustedMaxFrame = m_options.untrustedMaxFrame;
    b.untrustedIdleMs = m_options.untrustedIdleMs;
    // Each connection gets the same counter, which makes maxBufferedInput a bound on their sum.
    b.buffered = m_buffered;
    b.maxBuffered = m_options.maxBufferedInput;
    auto thread = std::make_unique<ConnectionThread>(id, descriptor, address, std::move(b), m_factory, m_log);
    // Connected before start() so that even a very short connection is noticed. The queued call is
    // needed because reap() waits for the thread and destroys it, which the thread cannot do to
    // itself.
    QObject::connect(
        thread.get(), &QThread::finished, m_context.get(), [this, id] { reap(id); }, Qt::QueuedConnection);
    thread->start();
    m_threads.emplace(id, std::move(thread));
}

void ChannelServer::reap(std::uint64_t id) {
    std::unique_ptr<ConnectionThread> done;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_threads.find(id);
        // closeAll() may already have erased this thread while the queued call was on its way.
        if (it == m_threads.end()) return;
        done = std::move(it->second);
        m_threads.erase(it);
    }
    // finished is emitted shortly before the thread really ends, so wait() closes that gap before
    // the object is destroyed. It happens outside the lock so as not to hold up accept() or
    // links().
    done->wait();
}

std::vector<std::shared_ptr<ConnectionLink>> ChannelServer::links() const {
    std::vector<std::shared_ptr<ConnectionLink>> out;
    std::lock_guard lock(m_mutex);
    out.reserve(m_threads.size());
    for (const auto &[id, t] : m_threads)
        if (auto l = t->link(); l && l->isOpen()) out.push_back(std::move(l));
    return out;
}

// Counts threads, including those still starting or not yet reaped, so it can exceed the size of
// links().
int ChannelServer::connectionCount() const {
    std::lock_guard lock(m_mutex);
    return int(m_threads.size());
}

// Call it on the server's own thread: the raw pointers collected here stay valid because reap()
// cannot run in between.
void ChannelServer::closeAll(const QByteArray &lastFrame, int waitMs) {
    std::vector<std::pair<ConnectionThread *, std::shared_ptr<ConnectionLink>>> open;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &[id, t] : m_threads)
            open.emplace_back(t.get(), t->link());
    }
    for (auto &[t, link] : open) {
        t->requestStop();
        if (!link) continue;
        // The frame must go before close(), after which the link refuses to queue anything.
        if (!lastFrame.isEmpty()) link->send(lastFrame);
        link->close();
    }
    // One deadline serves all threads: with waitMs 3000, ten slow connections share three seconds
    // instead of taking three each.
    QDeadlineTimer deadline(waitMs);
    for (auto &[t, link] : open) {
        if (t->wait(deadline)) continue;
        // The link is read afresh because a thread may have published it after the list was made
        // but before requestStop().
        if (auto l = t->link()) l->abort();
    }
    for (auto &[t, link] : open)
        t->wait(QDeadlineTimer(2000));
    // A thread still running after its two seconds of grace stays in the map, to be removed by
    // reap() or awaited by the destructor.
    std::lock_guard lock(m_mutex);
    for (auto it = m_threads.begin(); it != m_threads.end();)
        it = it->second->isFinished() ? m_threads.erase(it) : std::next(it);
}

} // namespace qz::net
