#include "platform/net/ChannelServer.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpServer>
#include <QThread>

#include <unistd.h>

#include "platform/net/ServerConnection.h"

namespace qz::net {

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
    ConnectionThread(std::uint64_t id, qintptr descriptor, std::int64_t maxPending,
                     ConnectionHandlerFactory factory, LogFunc log)
        : m_id(id), m_descriptor(descriptor), m_maxPending(maxPending), m_factory(std::move(factory)),
          m_log(std::move(log)) {
        setObjectName(QStringLiteral("qz.net.conn.%1").arg(id));
    }

    std::shared_ptr<ConnectionLink> link() const {
        std::lock_guard lock(m_mutex);
        return m_link;
    }
    // A connection not yet running when the server closes never starts serving.
    void requestStop() {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }

protected:
    void run() override {
        try {
            ServerConnection conn(m_id, int(m_descriptor), m_maxPending, m_factory, m_log);
            {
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
    const std::int64_t m_maxPending;
    ConnectionHandlerFactory m_factory;
    LogFunc m_log;
    mutable std::mutex m_mutex;
    std::shared_ptr<ConnectionLink> m_link;
    bool m_stop = false;
};

ChannelServer::ChannelServer(ConnectionHandlerFactory factory, LogFunc log)
    : m_factory(std::move(factory)), m_log(std::move(log)), m_context(std::make_unique<QObject>()) {}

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
    m_maxPendingOutput = options.maxPendingOutput;
    QString err;
    if (options.tcp) {
        m_tcp = std::make_unique<TcpListener>(*this);
        if (!m_tcp->listen(options.tcpAddress, options.tcpPort))
            err = QStringLiteral("Não foi possível escutar na porta TCP %1: %2")
                      .arg(options.tcpPort)
                      .arg(m_tcp->errorString());
    }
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
            m_local->setSocketOptions(QLocalServer::UserAccessOption);
            if (!m_local->listen(options.localName))
                err = QStringLiteral("Não foi possível escutar no soquete local \"%1\": %2")
                          .arg(options.localName, m_local->errorString());
        }
    }
    if (!err.isEmpty()) {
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

quint16 ChannelServer::tcpPort() const {
    return m_tcp ? m_tcp->serverPort() : 0;
}

QString ChannelServer::localServerName() const {
    return m_local ? m_local->fullServerName() : QString();
}

void ChannelServer::accept(qintptr descriptor) {
    std::lock_guard lock(m_mutex);
    if (int(m_threads.size()) >= m_maxConnections) {
        m_log(QStringLiteral("Conexão recusada: limite de %1 conexões atingido").arg(m_maxConnections));
        ::close(int(descriptor));
        return;
    }
    const std::uint64_t id = ++m_nextId;
    auto thread = std::make_unique<ConnectionThread>(id, descriptor, m_maxPendingOutput, m_factory, m_log);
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
        if (it == m_threads.end()) return;
        done = std::move(it->second);
        m_threads.erase(it);
    }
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

int ChannelServer::connectionCount() const {
    std::lock_guard lock(m_mutex);
    return int(m_threads.size());
}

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
        if (!lastFrame.isEmpty()) link->send(lastFrame);
        link->close();
    }
    QDeadlineTimer deadline(waitMs);
    for (auto &[t, link] : open) {
        if (t->wait(deadline)) continue;
        if (auto l = t->link()) l->abort();
    }
    for (auto &[t, link] : open)
        t->wait(QDeadlineTimer(2000));
    std::lock_guard lock(m_mutex);
    for (auto it = m_threads.begin(); it != m_threads.end();)
        it = it->second->isFinished() ? m_threads.erase(it) : std::next(it);
}

} // namespace qz::net
