/*
 * Lets any thread queue frames to a connection or ask for its end, while the connection's own
 * thread does the work. Senders change the queue and flags under m_mutex and then signal m_wake;
 * the owner collects everything with take() and finally calls detach(), after which the link
 * refuses further calls.
 */
#include "platform/net/ConnectionLink.h"

#include "platform/net/Frame.h"

namespace qz::net {

void ConnectionLink::setLimits(std::uint32_t maxFrame, int idleMs) {
    m_maxFrame = maxFrame;
    m_idleMs = idleMs;
    m_wake.signal(); // the connection's wait picks up the new idle time
}

void ConnectionLink::trust(std::uint32_t maxFrame, int idleMs) {
    m_trusted = true;
    setLimits(maxFrame, idleMs);
}

bool ConnectionLink::isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

bool ConnectionLink::send(QByteArray frame) {
    bool queued = true;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open || m_close || m_abort) return false;
        // A frame that exactly fills the limit still fits. One byte more drops the whole backlog
        // and marks the link aborted, so later sends fail too.
        if (m_queuedBytes + frame.size() > m_maxQueued) {
            m_abort = m_overflow = true;
            m_queue.clear();
            m_queuedBytes = 0;
            queued = false;
        } else {
            m_queuedBytes += frame.size();
            m_queue.push_back(std::move(frame));
        }
    }
    m_wake.signal();
    return queued;
}

bool ConnectionLink::sendEvent(std::int32_t id, QByteArrayView payload) {
    return send(encodeEvent(id, payload));
}

bool ConnectionLink::close() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_open) return false;
        m_close = true;
    }
    m_wake.signal();
    return true;
}

bool ConnectionLink::abort() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_open) return false;
        m_abort = true;
    }
    m_wake.signal();
    return true;
}

ConnectionLink::Taken ConnectionLink::take() {
    // Drained before the queue is taken: a frame queued afterwards signals again, whereas draining
    // last could swallow that signal and leave the frame waiting.
    m_wake.drain();
    std::lock_guard lock(m_mutex);
    return Taken{std::exchange(m_queue, {}), std::exchange(m_queuedBytes, 0), m_close, m_abort, m_overflow};
}

void ConnectionLink::detach() {
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_queue.clear();
    m_queuedBytes = 0;
}

} // namespace qz::net
