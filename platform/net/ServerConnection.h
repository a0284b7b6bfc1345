#pragma once
// One accepted connection of the channel server, run on its own thread by run(): reads request frames,
// hands each to its handler and writes the reply; writes the frames other threads queue through its link.
// A protocol error or a peer that stops reading drops this connection alone.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include "platform/net/ConnectionHandler.h"
#include "platform/net/ConnectionLink.h"
#include "platform/net/FrameDecoder.h"
#include "platform/net/SocketIo.h"

namespace qz::net {

class ServerConnection {
public:
    using LogFunc = std::function<void(const QString &)>;

    // How long a close waits for the queued frames before it drops the connection, and then for the peer to
    // close its end.
    static constexpr int CloseGraceMs = 5000;
    static constexpr int LingerMs = 1000;

    struct Bounds {
        // Bytes waiting to go out past this mean the peer has stopped reading.
        std::int64_t maxPendingOutput = 0;
        // Until the link is trusted.
        std::uint32_t untrustedMaxFrame = MaxFrameLength;
        int untrustedIdleMs = 0;
        // Bytes of incoming frames that every connection of the server holds together, and their bound.
        std::shared_ptr<std::atomic<std::int64_t>> buffered;
        std::int64_t maxBuffered = 0; // 0: none
    };
    // Takes the connected descriptor.
    ServerConnection(std::uint64_t id, int descriptor, Bounds bounds, ConnectionHandlerFactory factory,
                     LogFunc log);
    ~ServerConnection();

    std::shared_ptr<ConnectionLink> link() const { return m_link; }
    // Serves until the connection ends, then runs the handler's closed() and frees it.
    void run();

private:
    bool readRequests();
    void discardInput();
    bool handle(const Frame &request);
    void queue(QByteArray frame);
    bool flush();
    void takeFromLink();
    void end(const QString &why);
    bool chargeInput();
    int waitMs() const;
    QString describe() const;

    const std::uint64_t m_id;
    const std::int64_t m_maxPendingOutput;
    Bounds m_bounds;
    std::int64_t m_charged = 0; // this connection's part of m_bounds.buffered
    QDeadlineTimer m_idleDeadline;
    int m_idleMs = 0;
    UniqueFd m_fd;
    ConnectionHandlerFactory m_factory;
    LogFunc m_log;
    std::shared_ptr<ConnectionLink> m_link;
    std::unique_ptr<ConnectionHandler> m_handler;
    FrameDecoder m_decoder{FrameKind::Request};
    QByteArray m_out; // bytes not yet taken by the kernel
    qsizetype m_outStart = 0;
    bool m_closing = false;
    bool m_halfClosed = false;
    QDeadlineTimer m_closeDeadline;
    bool m_ended = false;
};

} // namespace qz::net
