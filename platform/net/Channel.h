#pragma once
// The client end of the store-server channel. One request at a time per connection: request() blocks the
// calling thread (any thread) until the reply, the time-out or the loss of the link, and returns a transport
// code (>= FirstTransportCode) for every failure. Events the server pushes go to the event handler in the
// order they came, one at a time: between requests on the channel's reader thread (which looks at the socket
// again within 20 ms of a request's end), during a request on the thread waiting for it (which reads the
// socket itself, so that a reply wakes it directly).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "platform/net/ChannelTypes.h"
#include "platform/net/FrameDecoder.h"
#include "platform/net/SocketIo.h"

namespace qz::net {

class Channel {
public:
    // It must not call request(), open() or close() of its channel (request() answers WrongThread there).
    using EventHandler = std::function<void(std::int32_t id, const QByteArray &payload)>;
    // Called once when an open connection drops without close(), on the thread that found it out; the same
    // calls as in the event handler are refused there.
    using LostHandler = std::function<void(std::int32_t code, const QString &reason)>;

    Channel();
    ~Channel();
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    // Set them before open().
    void setEventHandler(EventHandler handler) { m_onEvent = std::move(handler); }
    void setLostHandler(LostHandler handler) { m_onLost = std::move(handler); }

    // Blocking connect; false with errorString() when it fails. The loopback-only rule is checked first.
    bool open(const Endpoint &endpoint, int timeoutMs = 10000);
    void close();
    // From any thread: an open() under way gives up at once, and so does every later one until allowOpen().
    // A connection that stands is left alone (close() ends it).
    void cancelOpen();
    void allowOpen();
    bool isOpen() const;
    QString errorString() const;

    // A negative time-out waits for as long as the link holds.
    ChannelReply request(std::int32_t id, QByteArrayView payload, int timeoutMs = DefaultRequestTimeoutMs);

private:
    void readerLoop();
    // Reads what the socket holds and handles every whole frame; the caller holds m_readMutex.
    void readAvailable();
    void markLost(std::int32_t code, const QString &reason);
    void stopReader();

    EventHandler m_onEvent;
    LostHandler m_onLost;
    UniqueFd m_fd;
    WakeFd m_wake;
    WakeFd m_cancelWake;
    std::atomic<bool> m_cancelOpen{false};
    std::thread m_reader;
    FrameDecoder m_decoder{FrameKind::Reply, FrameKind::Event};

    std::mutex m_requestMutex; // one request at a time
    std::mutex m_readMutex;    // one reader of the socket at a time
    std::mutex m_joinMutex;    // two threads closing at once must not both join the reader
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
    bool m_stopReader = false;
    bool m_inFlight = false;      // a request is reading the socket; the reader thread keeps off it
    bool m_readerPolling = false; // the reader thread waits on the socket and must be told to step aside
    std::uint32_t m_lastSequence = 0;
    std::uint32_t m_pendingSequence = 0;
    std::int32_t m_pendingId = 0;
    bool m_replyReady = false;
    ChannelReply m_reply;
    std::int32_t m_lostCode = NotConnected;
    QString m_error;
};

} // namespace qz::net
