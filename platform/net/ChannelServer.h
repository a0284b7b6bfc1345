#pragma once
// The server end of the store-server channel: listens on TCP and on a local socket, and runs every accepted
// connection on a thread of its own with its own handler (see ConnectionHandler). Lives on the thread that
// creates it, which must run an event loop.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include "platform/net/ChannelTypes.h"
#include "platform/net/ConnectionHandler.h"
#include "platform/net/ConnectionLink.h"
#include "platform/net/Frame.h"

class QObject;

namespace qz::net {

struct ListenOptions {
    bool tcp = true;
    QHostAddress tcpAddress = QHostAddress::Any; // terminals of the store connect over the network
    quint16 tcpPort = DefaultChannelPort;        // 0: any free port (see tcpPort())
    bool local = true;
    QString localName = DefaultLocalName;
    // Connections past this are closed as soon as they are accepted.
    int maxConnections = 256;
    // Bytes waiting to go out to one peer past this mean it has stopped reading: it is dropped.
    std::int64_t maxPendingOutput = 2 * std::int64_t(MaxFrameLength);
    // Until the program trusts a connection (ConnectionLink::trust, after a login): its largest frame, and
    // how long it may stay silent (0: no limit).
    std::uint32_t untrustedMaxFrame = MaxFrameLength;
    int untrustedIdleMs = 0;
    // Connections from one address (TCP) past this, 0 for none; and the bytes every connection together may
    // hold of frames still arriving (0: no bound). Over a connection bound the new one is closed, or with
    // evictUntrusted the oldest untrusted connection of the group makes room for it.
    int maxPerAddress = 0;
    bool evictUntrusted = false;
    std::int64_t maxBufferedInput = 0;
};

class ChannelServer {
public:
    // Thread-safe; called from the connection threads too.
    using LogFunc = std::function<void(const QString &)>;

    ChannelServer(ConnectionHandlerFactory factory, LogFunc log);
    // Drops every connection and waits for their threads.
    ~ChannelServer();
    ChannelServer(const ChannelServer &) = delete;
    ChannelServer &operator=(const ChannelServer &) = delete;

    // False with *error when a listener cannot start (nothing is left listening then). A local name on which
    // another server answers is refused; a stale socket file left by a dead one is replaced.
    bool listen(const ListenOptions &options, QString *error);
    void stopListening();
    quint16 tcpPort() const;
    QString localServerName() const; // the full path of the local socket

    std::vector<std::shared_ptr<ConnectionLink>> links() const;
    int connectionCount() const;

    // Queues lastFrame (when not empty) to every connection, closes them, waits up to waitMs for them to end,
    // then drops the rest.
    void closeAll(const QByteArray &lastFrame, int waitMs);

private:
    class TcpListener;
    class LocalListener;
    class ConnectionThread;
    void accept(qintptr descriptor);
    void reap(std::uint64_t id);
    bool makeRoom(const QString &address);

    ConnectionHandlerFactory m_factory;
    LogFunc m_log;
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<TcpListener> m_tcp;
    std::unique_ptr<LocalListener> m_local;
    int m_maxConnections = 256;
    ListenOptions m_options;
    std::shared_ptr<std::atomic<std::int64_t>> m_buffered = std::make_shared<std::atomic<std::int64_t>>(0);
    std::uint64_t m_nextId = 0;
    mutable std::mutex m_mutex;
    std::map<std::uint64_t, std::unique_ptr<ConnectionThread>> m_threads;
};

} // namespace qz::net
