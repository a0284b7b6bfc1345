#include "platform/net/Channel.h"

#include <cerrno>
#include <chrono>

#include <poll.h>
#include <sys/socket.h>

#include "platform/net/Frame.h"
#include "platform/net/LoopbackOnly.h"

namespace qz::net {

namespace {
// Set while this thread runs a channel's event handler.
thread_local const Channel *t_dispatching = nullptr;
// How long the reader thread stays off the socket after a request before it looks again.
constexpr auto ReaderPause = std::chrono::milliseconds(20);
} // namespace

Channel::Channel() = default;

Channel::~Channel() {
    close();
}

bool Channel::isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

QString Channel::errorString() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

bool Channel::open(const Endpoint &endpoint, int timeoutMs) {
    if (t_dispatching == this) return false;
    close();
    QString error;
    if (endpoint.transport == Endpoint::Transport::Tcp) error = loopbackRefusal(endpoint.host);
    UniqueFd fd;
    const QString cancelled =
        QStringLiteral("Não foi possível conectar a %1: conexão cancelada").arg(endpoint.describe());
    if (error.isEmpty() && m_cancelOpen) error = cancelled;
    if (error.isEmpty()) {
        QString why;
        fd = endpoint.transport == Endpoint::Transport::Tcp
                 ? connectTcp(endpoint.host, endpoint.port, timeoutMs, &why, m_cancelWake.get())
                 : connectLocal(endpoint.localName, timeoutMs, &why, m_cancelWake.get());
        if (!fd.valid())
            error = QStringLiteral("Não foi possível conectar a %1: %2").arg(endpoint.describe(), why);
    }
    std::lock_guard lock(m_mutex);
    // A cancel that came while connecting wins over a connect that succeeded meanwhile.
    if (error.isEmpty() && m_cancelOpen) error = cancelled;
    if (!error.isEmpty()) {
        m_error = error;
        m_lostCode = NotConnected;
        return false;
    }
    m_fd = std::move(fd);
    m_decoder = FrameDecoder{FrameKind::Reply, FrameKind::Event};
    m_open = true;
    m_stopReader = false;
    m_inFlight = false;
    m_error.clear();
    m_reader = std::thread([this] { readerLoop(); });
    return true;
}

void Channel::cancelOpen() {
    m_cancelOpen = true;
    m_cancelWake.signal();
}

void Channel::allowOpen() {
    m_cancelOpen = false;
    m_cancelWake.drain();
}

void Channel::close() {
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
        m_lostCode = NotConnected;
        if (m_fd.valid()) ::shutdown(m_fd.get(), SHUT_RDWR); // wakes whoever waits on the socket
    }
    m_cv.notify_all();
    if (t_dispatching == this)
        return; // the reader ends by itself; the rest waits for the next open or the end
    stopReader();
    // A request still running on another thread sees the closed link and returns before the socket goes.
    std::lock_guard serial(m_requestMutex);
    std::lock_guard lock(m_mutex);
    m_fd.reset();
}

void Channel::stopReader() {
    {
        std::lock_guard lock(m_mutex);
        m_stopReader = true;
    }
    m_cv.notify_all();
    m_wake.signal();
    std::lock_guard join(m_joinMutex);
    if (m_reader.joinable()) m_reader.join();
    m_wake.drain();
}

void Channel::markLost(std::int32_t code, const QString &reason) {
    bool report = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_open) {
            m_open = false;
            m_lostCode = code;
            m_error = reason;
            report = true;
            ::shutdown(m_fd.get(), SHUT_RDWR);
        }
    }
    m_cv.notify_all();
    if (!report || !m_onLost) return;
    const Channel *outer = t_dispatching;
    t_dispatching = this;
    m_onLost(code, reason);
    t_dispatching = outer;
}

void Channel::readerLoop() {
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // While requests run they read the socket themselves. Nobody wakes the reader when one ends: it
            // looks again after a short pause, so that back-to-back requests cost it nothing.
            while (!m_stopReader && m_open && m_inFlight)
                m_cv.wait_for(lock, ReaderPause);
            if (m_stopReader || !m_open) return;
            m_readerPolling = true;
        }
        pollfd p[2] = {{m_fd.get(), POLLIN, 0}, {m_wake.get(), POLLIN, 0}};
        const int r = ::poll(p, 2, -1);
        {
            std::lock_guard lock(m_mutex);
            m_readerPolling = false;
        }
        if (r < 0 && errno != EINTR) return;
        if (p[1].revents) m_wake.drain(); // a request wants the socket, or the channel closes
        if (p[0].revents) {
            std::lock_guard read(m_readMutex);
            readAvailable();
        }
    }
}

void Channel::readAvailable() {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::recv(m_fd.get(), buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) return markLost(ConnectionLost, QStringLiteral("conexão encerrada pelo servidor"));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            return markLost(ConnectionLost, lastErrorText());
        }
        m_decoder.append(QByteArrayView(buf, n));
        Frame frame;
        for (;;) {
            const FrameDecoder::Status st = m_decoder.next(frame);
            if (st == FrameDecoder::Status::NeedMore) break;
            if (st == FrameDecoder::Status::Error) return markLost(ProtocolFailure, m_decoder.error());
            if (frame.kind == FrameKind::Event) {
                if (!m_onEvent) continue;
                const Channel *outer = t_dispatching;
                t_dispatching = this;
                try {
                    m_onEvent(frame.id, frame.payload);
                } catch (...) {
                    // An event is the receiver's business; it never takes the link down.
                }
                t_dispatching = outer;
                continue;
            }
            bool wrongId = false;
            {
                std::lock_guard lock(m_mutex);
                // A reply whose request already timed out is dropped.
                if (m_pendingSequence != 0 && frame.sequence == m_pendingSequence) {
                    wrongId = frame.id != m_pendingId;
                    if (!wrongId) {
                        m_reply.result = frame.result;
                        m_reply.payload = std::move(frame.payload);
                        m_replyReady = true;
                        m_pendingSequence = 0;
                    }
                }
            }
            if (wrongId)
                return markLost(ProtocolFailure,
                                QStringLiteral("resposta com id diferente do da requisição"));
        }
        if (size_t(n) < sizeof buf) return; // drained
    }
}

ChannelReply Channel::request(std::int32_t id, QByteArrayView payload, int timeoutMs) {
    if (t_dispatching == this) return {WrongThread, {}};
    if (payload.size() > maxPayloadSize(FrameKind::Request)) return {RequestTooLarge, {}};
    const QDeadlineTimer deadline =
        timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    std::lock_guard serial(m_requestMutex);
    std::uint32_t seq;
    bool kickReader;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open) return {m_lostCode, {}};
        seq = ++m_lastSequence;
        if (seq == 0) seq = ++m_lastSequence; // 0 is the events' sequence
        m_pendingSequence = seq;
        m_pendingId = id;
        m_replyReady = false;
        m_reply = {};
        m_inFlight = true;
        kickReader = m_readerPolling;
    }
    if (kickReader) m_wake.signal(); // the reader thread steps aside

    ChannelReply out{RequestTimeout, {}};
    const IoResult sent = sendAll(m_fd.get(), encodeRequest(seq, id, payload), deadline);
    // A frame cut half-way leaves the stream unusable.
    if (sent == IoResult::Failed) markLost(ConnectionLost, lastErrorText());
    if (sent == IoResult::TimedOut)
        markLost(RequestTimeout, QStringLiteral("tempo esgotado ao enviar a requisição"));
    for (;;) {
        // Under the read lock: whoever reads the socket stores the reply holding it.
        std::lock_guard read(m_readMutex);
        {
            std::lock_guard lock(m_mutex);
            if (m_replyReady) {
                out = std::move(m_reply);
                break;
            }
            if (!m_open) {
                out = {m_lostCode, {}};
                break;
            }
        }
        if (deadline.hasExpired()) break;
        pollfd p{m_fd.get(), POLLIN, 0};
        if (::poll(&p, 1, pollTimeout(deadline)) > 0) readAvailable();
    }
    {
        std::lock_guard lock(m_mutex);
        m_pendingSequence = 0;
        m_replyReady = false;
        m_inFlight = false;
    }
    return out;
}

} // namespace qz::net
