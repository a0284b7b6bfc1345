#include "server/RequestDispatcher.h"

#include <exception>

#include "platform/db/DbError.h"
#include "platform/net/ConnectionLink.h"
#include "server/HandlerRegistry.h"
#include "server/ServerLog.h"
#include "server/Session.h"
#include "server/StoreServer.h"

namespace qz::server {

RequestDispatcher::RequestDispatcher(StoreServer &server, std::shared_ptr<net::ConnectionLink> link)
    : m_server(server), m_session(std::make_shared<Session>(server, std::move(link))) {
    m_server.addSession(m_session);
}

RequestDispatcher::~RequestDispatcher() = default;

net::ChannelReply RequestDispatcher::handleRequest(std::int32_t id, const QByteArray &payload) {
    if (!m_session->loggedIn() && !allowedBeforeLogin(id)) return {ResHandleInvalido, {}};
    const HandlerEntry *entry = m_server.handlers().find(id);
    if (!entry || !entry->handler) {
        m_server.log().write(QStringLiteral("#MSG=%1 sem tratador neste servidor (%2): respondido %3")
                                 .arg(id)
                                 .arg(m_session->peer())
                                 .arg(ResNaoDisponivel));
        return {ResNaoDisponivel, {}};
    }
    // A connection the database server dropped since the last request is replaced before this one runs.
    if (m_session->dropLostDatabase())
        m_server.log().write(QStringLiteral("Conexão com o banco de dados perdida (%1): será aberta de novo")
                                 .arg(m_session->peer()));
    Reply reply;
    try {
        Request request{*m_session, m_server, id, payload};
        reply = entry->handler(request);
    } catch (const db::Unavailable &e) {
        return databaseUnavailable(*entry, e.message() + QStringLiteral(" - ") + e.detail());
    } catch (const db::TextTooLong &e) {
        // Stored cut, the row would be found under another key than the terminal asked for.
        m_server.log().write(QStringLiteral("%1 (%2): recusado: %3; respondido %4")
                                 .arg(entry->name, m_session->peer(), e.message())
                                 .arg(ResRegistroInvalido));
        return {ResRegistroInvalido, {}};
    } catch (const std::exception &e) {
        // The engine may wrap the layer's error; the connection itself tells whether the database went away.
        if (m_session->dropLostDatabase()) return databaseUnavailable(*entry, QString::fromUtf8(e.what()));
        m_server.log().write(QStringLiteral("%1 (%2): exceção: %3; respondido %4")
                                 .arg(entry->name, m_session->peer(), QString::fromUtf8(e.what()))
                                 .arg(entry->exceptionCode));
        return {entry->exceptionCode, {}};
    } catch (...) {
        m_server.log().write(QStringLiteral("%1 (%2): exceção desconhecida; respondido %3")
                                 .arg(entry->name, m_session->peer())
                                 .arg(entry->exceptionCode));
        return {entry->exceptionCode, {}};
    }
    // A handler that turned the failure into a code of its own still failed because the database went away.
    if (reply.result != ResOk && m_session->dropLostDatabase())
        return databaseUnavailable(*entry, QStringLiteral("código %1").arg(reply.result));
    // A code in the transport range would make the client drop a working link.
    if (net::isTransportFailure(reply.result)) {
        m_server.log().write(QStringLiteral("%1 respondeu o código %2, fora da faixa; respondido %3")
                                 .arg(entry->name)
                                 .arg(reply.result)
                                 .arg(entry->exceptionCode));
        return {entry->exceptionCode, {}};
    }
    return reply;
}

net::ChannelReply RequestDispatcher::databaseUnavailable(const HandlerEntry &entry, const QString &why) {
    // Whatever the request had begun died with its transaction; the next request opens a new connection.
    m_session->dropLostDatabase();
    m_server.log().write(QStringLiteral("%1 (%2): banco de dados indisponível: %3; respondido %4")
                             .arg(entry.name, m_session->peer(), why)
                             .arg(ResErroBD));
    return {ResErroBD, {}};
}

void RequestDispatcher::closed() {
    m_server.sessionClosed(*m_session);
    m_server.removeSession(m_session->id());
    m_session->release();
}

} // namespace qz::server
