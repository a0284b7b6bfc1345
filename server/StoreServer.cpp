/*
 * Runs the server's life from opening the database to closing the last connection. start() opens
 * and prepares the store, then listens, and the channel makes a RequestDispatcher for each
 * connection. Sessions are kept in a map by id, and that map and the handle counter share m_mutex,
 * since connection threads use them too. Events go out to a copy of the session list. The channel
 * is taken down before the database, because connections work on sessions cloned from it.
 */
#include "server/StoreServer.h"

#include <exception>
#include <limits>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/net/ChannelServer.h"
#include "platform/net/EventBlock.h"
#include "platform/net/Frame.h"
#include "server/RequestDispatcher.h"
#include "server/ServerLog.h"
#include "server/Session.h"
#include "server/StoreDatabase.h"

namespace qz::server {

StoreServer::StoreServer(ServerOptions options, ServerLog &log) : m_options(std::move(options)), m_log(log) {}

StoreServer::~StoreServer() {
    // Connection threads end (and leave their sessions) before the database they cloned goes.
    m_channel.reset();
    m_db.reset();
}

bool StoreServer::start(QString *error) {
    try {
        m_db = openStoreDatabase(m_options);
        // Runs before the channel exists, so no request can reach a store whose tables or first
        // rows are still being written.
        if (m_prepareDatabase) m_prepareDatabase(*m_db, m_log);
    } catch (const db::Unavailable &e) {
        // The database's own text goes to the log only; the caller gets the message meant for the
        // user.
        m_log.write(QStringLiteral("Banco de dados: %1").arg(e.detail()));
        if (error) *error = e.message();
        m_db.reset();
        return false;
    } catch (const std::exception &e) {
        if (error)
            *error = QStringLiteral("Não foi possível abrir o banco de dados: %1")
                         .arg(QString::fromUtf8(e.what()));
        m_db.reset();
        return false;
    }
    // The factory captures this and hands the server to each dispatcher by reference, so the
    // channel must not outlive the server.
    m_channel = std::make_unique<net::ChannelServer>(
        [this](std::shared_ptr<net::ConnectionLink> link) {
            return std::make_unique<RequestDispatcher>(*this, std::move(link));
        },
        [this](const QString &line) { m_log.write(line); });
    net::ListenOptions listen;
    listen.tcpAddress = m_options.listenAddress;
    listen.tcpPort = m_options.port;
    listen.localName = m_options.localName;
    // Before a login a connection may send only the small pre-login requests, within a short window; a host
    // cannot take every slot, and frames in flight cannot take every byte.
    listen.untrustedMaxFrame = PreLoginMaxFrame;
    listen.untrustedIdleMs = PreLoginIdleMs;
    listen.maxPerAddress = MaxConnectionsPerAddress;
    listen.evictUntrusted = true;
    listen.maxBufferedInput = MaxBufferedInput;
    // A failed listen undoes the open as well, so that after false neither a channel nor a
    // database is left.
    if (!m_channel->listen(listen, error)) {
        m_channel.reset();
        m_db.reset();
        return false;
    }
    m_log.write(QStringLiteral("Escutando em %1:%2 e no soquete local %3")
                    .arg(m_options.listenAddress.toString())
                    .arg(m_channel->tcpPort())
                    .arg(m_channel->localServerName()));
    return true;
}

void StoreServer::shutdown(int waitMs) {
    // Without a channel there is nothing to close, so a second call, or one before start(), does
    // nothing. The database stays open afterwards, until the destructor.
    if (!m_channel) return;
    // Listening stops first, so that no newcomer misses the closing event.
    m_channel->stopListening();
    const int n = m_channel->connectionCount();
    m_log.write(QStringLiteral("Encerrando: evento %1 para %2 conexões").arg(qzmc_ServidorDesativado).arg(n));
    m_channel->closeAll(net::encodeEvent(net::MsgComEv, net::encodeEventBlock(qzmc_ServidorDesativado, {})),
                        waitMs);
    m_channel.reset();
}

int StoreServer::broadcastEvent(std::int32_t eventId, QByteArrayView payload, const Session *except) {
    const QByteArray frame = net::encodeEvent(net::MsgComEv, net::encodeEventBlock(eventId, payload));
    int sent = 0;
    // sessions() returns a copy, so m_mutex is free while frames are sent and a slow connection
    // does not hold up others joining or leaving. A session counts only when sendFrame accepts the
    // frame.
    for (const auto &s : sessions())
        if (s.get() != except && s->receivesBroadcasts() && s->sendFrame(frame)) ++sent;
    return sent;
}

std::vector<std::shared_ptr<Session>> StoreServer::sessions() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<Session>> out;
    out.reserve(m_sessions.size());
    for (const auto &[id, s] : m_sessions)
        out.push_back(s);
    return out;
}

std::int32_t StoreServer::newHandle() {
    std::lock_guard lock(m_mutex);
    // Wraps before the increment could overflow: after 2147483647 the next handle is 1. 0 is never
    // given out, as actingUser takes it to mean the connection's main client.
    if (m_lastHandle == std::numeric_limits<std::int32_t>::max()) m_lastHandle = 0;
    return ++m_lastHandle;
}

std::unique_ptr<db::Database> StoreServer::connectDatabase() const {
    if (!m_db) throw std::runtime_error("banco de dados do servidor não aberto");
    return m_db->connectAgain();
}

quint16 StoreServer::tcpPort() const {
    return m_channel ? m_channel->tcpPort() : 0;
}

QString StoreServer::localServerName() const {
    return m_channel ? m_channel->localServerName() : QString();
}

void StoreServer::addSession(const std::shared_ptr<Session> &session) {
    std::lock_guard lock(m_mutex);
    m_sessions[session->id()] = session;
}

void StoreServer::removeSession(std::uint64_t id) {
    std::lock_guard lock(m_mutex);
    // Drops only the map's reference; a broadcast still holding its copy keeps the session alive
    // until it is done.
    m_sessions.erase(id);
}

void StoreServer::sessionClosed(Session &session) {
    if (m_onSessionClosed) {
        // An exception from the hook is logged and goes no further, so the clients below are still
        // removed.
        try {
            m_onSessionClosed(session);
        } catch (const std::exception &e) {
            m_log.write(QStringLiteral("Fim da conexão %1: exceção: %2")
                            .arg(session.id())
                            .arg(QString::fromUtf8(e.what())));
        }
    }
    session.removeAllClients();
}

} // namespace qz::server
