#pragma once
// A handle on one server-side connection that any thread may use: queue frames to it, close it. Once the
// connection is gone every call does nothing and reports false.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "platform/net/SocketIo.h"

namespace qz::net {

class ConnectionLink {
public:
    // Frames queued past maxQueued bytes (a connection stuck in a long request while events pour in) drop
    // the connection.
    ConnectionLink(std::uint64_t id, QString peer, std::int64_t maxQueued)
        : m_id(id), m_peer(std::move(peer)), m_maxQueued(maxQueued) {}
    // Before its peer is known (a login) a connection may send only small frames and must not stay silent
    // long; trust() gives it the limits of a known peer. Any thread.
    void setLimits(std::uint32_t maxFrame, int idleMs);
    void trust(std::uint32_t maxFrame, int idleMs);
    bool trusted() const { return m_trusted.load(); }
    std::uint32_t maxFrame() const { return m_maxFrame.load(); }
    int idleMs() const { return m_idleMs.load(); }

    // A number of its own for every connection the server accepted.
    std::uint64_t id() const { return m_id; }
    // "tcp 127.0.0.1:40112" or "local", for logs.
    const QString &peer() const { return m_peer; }
    bool isOpen() const;

    // Queues a whole frame; frames go out in the order they were queued.
    bool send(QByteArray frame);
    // An event frame (kind 3, sequence 0).
    bool sendEvent(std::int32_t id, QByteArrayView payload);
    // Closes after the frames already queued have gone out.
    bool close();
    // Drops the connection at once, queued frames and all.
    bool abort();

private:
    friend class ServerConnection;
    struct Taken {
        std::deque<QByteArray> frames;
        std::int64_t bytes = 0;
        bool close = false;
        bool abort = false;
        bool overflow = false;
    };
    // For the connection's own thread.
    Taken take();
    void detach();
    int wakeFd() const { return m_wake.get(); }

    const std::uint64_t m_id;
    const QString m_peer;
    const std::int64_t m_maxQueued;
    WakeFd m_wake;
    mutable std::mutex m_mutex;
    bool m_open = true;
    std::deque<QByteArray> m_queue;
    std::int64_t m_queuedBytes = 0;
    bool m_close = false;
    bool m_abort = false;
    bool m_overflow = false;
    std::atomic<std::uint32_t> m_maxFrame{0xFFFFFFFFu};
    std::atomic<int> m_idleMs{0}; // 0: no limit
    std::atomic<bool> m_trusted{false};
};

} // namespace qz::net
