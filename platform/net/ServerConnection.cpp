#include "platform/net/ServerConnection.h"

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>

#include <QCoreApplication>

namespace qz::net {

ServerConnection::ServerConnection(std::uint64_t id, int descriptor, Bounds bounds,
                                   ConnectionHandlerFactory factory, LogFunc log)
    : m_id(id), m_maxPendingOutput(bounds.maxPendingOutput), m_bounds(std::move(bounds)), m_fd(descriptor),
      m_factory(std::move(factory)), m_log(std::move(log)) {
    const QString peer = peerName(m_fd.get());
    prepareSocket(m_fd.get(), peer != QLatin1String("local"));
    m_link = std::make_shared<ConnectionLink>(id, peer, m_maxPendingOutput);
    m_link->setLimits(m_bounds.untrustedMaxFrame, m_bounds.untrustedIdleMs);
}

ServerConnection::~ServerConnection() {
    m_link->detach();
    if (m_bounds.buffered) *m_bounds.buffered -= m_charged;
}

int ServerConnection::waitMs() const {
    if (m_closing) return pollTimeout(m_closeDeadline);
    return m_idleMs > 0 ? pollTimeout(m_idleDeadline) : -1;
}

// Books what this connection holds of frames still arriving; over the server's bound the connection that
// holds a big part of it is dropped, so that many large frames at once cannot exhaust the memory.
bool ServerConnection::chargeInput() {
    if (!m_bounds.buffered) return true;
    const std::int64_t held = m_decoder.buffered();
    const std::int64_t total = (*m_bounds.buffered += held - m_charged);
    m_charged = held;
    if (m_bounds.maxBuffered > 0 && total > m_bounds.maxBuffered && held > 64 * 1024) {
        m_log(describe() +
              QStringLiteral(": quadros em trânsito excedem %1 bytes no servidor; conexão encerrada")
                  .arg(m_bounds.maxBuffered));
        end({});
        return false;
    }
    return true;
}

QString ServerConnection::describe() const {
    return QStringLiteral("Conexão %1 (%2)").arg(m_id).arg(m_link->peer());
}

void ServerConnection::run() {
    m_log(describe() + QStringLiteral(" aberta"));
    try {
        m_handler = m_factory(m_link);
    } catch (const std::exception &e) {
        end(QStringLiteral("exceção ao abrir: %1").arg(QString::fromUtf8(e.what())));
    }
    m_idleMs = m_link->idleMs();
    m_idleDeadline = m_idleMs > 0 ? QDeadlineTimer(m_idleMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    while (!m_ended) {
        const bool wantWrite = m_outStart < m_out.size();
        pollfd p[2] = {{m_fd.get(), short(POLLIN | (wantWrite ? POLLOUT : 0)), 0},
                       {m_link->wakeFd(), POLLIN, 0}};
        const int r = ::poll(p, 2, waitMs());
        if (r < 0 && errno != EINTR) {
            end(QStringLiteral("falha de espera: %1").arg(lastErrorText()));
            break;
        }
        if (p[1].revents) takeFromLink();
        if (m_link->idleMs() != m_idleMs) {
            m_idleMs = m_link->idleMs();
            m_idleDeadline =
                m_idleMs > 0 ? QDeadlineTimer(m_idleMs) : QDeadlineTimer(QDeadlineTimer::Forever);
        }
        if (!m_ended && (p[0].revents & POLLIN)) {
            if (m_closing)
                discardInput();
            else
                readRequests();
        }
        if (!m_ended && (p[0].revents & POLLOUT)) flush();
        if (!m_ended && (p[0].revents & (POLLERR | POLLNVAL | POLLHUP)) && !(p[0].revents & POLLIN))
            end(m_closing ? QString() : QStringLiteral("falha no soquete"));
        if (m_ended) break;
        if (!m_closing && m_idleMs > 0 && m_idleDeadline.hasExpired()) {
            end(QStringLiteral("sem atividade por %1 s").arg(m_idleMs / 1000));
            break;
        }
        if (m_closing && !m_halfClosed && m_outStart >= m_out.size()) {
            // All sent: our end is done. Closing now with unread input would reset the link and could cost
            // the peer what it has not read yet, so wait (briefly) for it to close its end.
            ::shutdown(m_fd.get(), SHUT_WR);
            m_halfClosed = true;
            m_closeDeadline = QDeadlineTimer(std::min<qint64>(LingerMs, m_closeDeadline.remainingTime()));
        }
        if (m_closing && m_closeDeadline.hasExpired()) {
            end(m_halfClosed ? QString()
                             : QStringLiteral("tempo de encerramento esgotado com dados por enviar"));
            break;
        }
        // Work other code queued for this thread (deferred deletes and the like) runs between requests.
        QCoreApplication::sendPostedEvents();
    }
    m_link->detach();
    if (m_handler) {
        try {
            m_handler->closed();
        } catch (...) {
        }
        m_handler.reset();
    }
}

bool ServerConnection::readRequests() {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::recv(m_fd.get(), buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) {
            if (m_decoder.buffered() > 0)
                m_log(describe() +
                      QStringLiteral(": erro de protocolo: quadro incompleto (%1 bytes) ao desconectar")
                          .arg(m_decoder.buffered()));
            end({});
            return false;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return flush();
            end(QStringLiteral("falha de leitura: %1").arg(lastErrorText()));
            return false;
        }
        m_decoder.append(QByteArrayView(buf, n));
        Frame frame;
        for (;;) {
            // A login in the frame before raises the limit for the next one.
            m_decoder.setMaxLength(m_link->maxFrame());
            const FrameDecoder::Status st = m_decoder.next(frame);
            if (st == FrameDecoder::Status::NeedMore) break;
            if (st == FrameDecoder::Status::Error) {
                m_log(describe() +
                      QStringLiteral(": erro de protocolo: %1; conexão encerrada").arg(m_decoder.error()));
                end({});
                return false;
            }
            if (!chargeInput()) return false;
            if (m_idleMs > 0) m_idleDeadline = QDeadlineTimer(m_idleMs);
            if (!handle(frame)) return false;
            // Replies go out as they are made, not after the whole batch.
            if (!flush()) return false;
        }
        if (!chargeInput()) return false;
        if (size_t(n) < sizeof buf) return true;
    }
}

void ServerConnection::discardInput() {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::recv(m_fd.get(), buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) end({});
        return;
    }
}

bool ServerConnection::handle(const Frame &request) {
    ChannelReply reply;
    try {
        reply = m_handler ? m_handler->handleRequest(request.id, request.payload) : ChannelReply{};
    } catch (...) {
        // The handler answers its own failures; anything that still escapes ends only this peer.
        end(QStringLiteral("exceção não tratada na requisição %1").arg(request.id));
        return false;
    }
    if (reply.payload.size() > maxPayloadSize(FrameKind::Reply)) {
        m_log(describe() + QStringLiteral(": resposta de %1 bytes à requisição %2 excede o quadro")
                               .arg(reply.payload.size())
                               .arg(request.id));
        reply = ChannelReply{57, {}};
    }
    // The events queued so far (those the request caused among them) go out before its reply: when a client
    // has the reply it has every notice of what was stored up to it, its own save's included.
    takeFromLink();
    queue(encodeReply(request.sequence, request.id, reply.result, reply.payload));
    return !m_ended;
}

void ServerConnection::queue(QByteArray frame) {
    if (m_ended) return;
    if (m_out.size() - m_outStart + frame.size() > m_maxPendingOutput) {
        end(QStringLiteral("o cliente não lê o que recebe"));
        return;
    }
    if (m_outStart >= m_out.size()) {
        m_out = std::move(frame);
        m_outStart = 0;
        return;
    }
    // A peer that reads slowly while events keep coming must not keep the bytes it has already taken.
    if (m_outStart > m_out.size() / 2) {
        m_out.remove(0, m_outStart);
        m_outStart = 0;
    }
    m_out.append(frame);
}

void ServerConnection::takeFromLink() {
    ConnectionLink::Taken t = m_link->take();
    for (QByteArray &f : t.frames)
        queue(std::move(f));
    if (t.overflow) return end(QStringLiteral("o cliente não lê o que recebe"));
    if (t.abort) return end(QStringLiteral("encerrada pelo servidor"));
    if (t.close && !m_closing) {
        m_closing = true;
        m_closeDeadline = QDeadlineTimer(CloseGraceMs);
    }
}

bool ServerConnection::flush() {
    while (!m_ended && m_outStart < m_out.size()) {
        const ssize_t n = ::send(m_fd.get(), m_out.constData() + m_outStart,
                                 size_t(m_out.size() - m_outStart), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            m_outStart += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        end(QStringLiteral("falha de escrita: %1").arg(lastErrorText()));
        return false;
    }
    if (m_outStart >= m_out.size()) {
        // A big reply's buffer goes back; a small one is kept for the next.
        if (m_out.capacity() > 256 * 1024)
            m_out = QByteArray();
        else
            m_out.resize(0);
        m_outStart = 0;
    }
    return !m_ended;
}

void ServerConnection::end(const QString &why) {
    if (m_ended) return;
    m_ended = true;
    m_log(describe() + (why.isEmpty() ? QStringLiteral(" encerrada") : QStringLiteral(" encerrada: ") + why));
}

} // namespace qz::net
