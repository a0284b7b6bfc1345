#pragma once
// The store server: the store database, the channel listeners, one session per connection, the request
// handler table, and event broadcast. Lives on the thread that creates it, which must run an event loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QByteArrayView>
#include <QString>

#include "server/ConfigLoja.h"
#include "server/HandlerRegistry.h"
#include "server/LoginThrottle.h"
#include "server/ServerOptions.h"

namespace qz::db {
class Database;
}
namespace qz::net {
class ChannelServer;
}

namespace qz::server {

class ServerLog;
class Session;

class StoreServer {
public:
    // Called on a connection's thread when it ends, before its logins, data and database go.
    using SessionHook = std::function<void(Session &)>;
    // Creates the schema and the seed rows of a new store; runs once at start on the server's own session.
    using DatabasePreparer = std::function<void(db::Database &, ServerLog &)>;

    // The channel's bounds. The largest pre-login request is the 89-byte login record.
    static constexpr std::uint32_t PreLoginMaxFrame = 4096;
    static constexpr int PreLoginIdleMs = 10000;
    // Terminals send a KeepAlive every 5 s; a busy screen may hold it up for a while.
    static constexpr int LoggedInIdleMs = 120000;
    static constexpr int MaxConnectionsPerAddress = 64;
    static constexpr std::int64_t MaxBufferedInput = 512 * 1024 * 1024;

    StoreServer(ServerOptions options, ServerLog &log);
    ~StoreServer();
    StoreServer(const StoreServer &) = delete;
    StoreServer &operator=(const StoreServer &) = delete;

    // Fill these before start().
    HandlerRegistry &handlers() { return m_handlers; }
    void setSessionClosedHook(SessionHook hook) { m_onSessionClosed = std::move(hook); }
    void setDatabasePreparer(DatabasePreparer preparer) { m_prepareDatabase = std::move(preparer); }

    // Opens the database and starts listening; false with *error (nothing listens then).
    bool start(QString *error);
    // Event 11028 to every connection, then every connection closed (waiting up to waitMs for them).
    void shutdown(int waitMs = 5000);

    // Sends the event to every session that has logged in and wants events, the sender included unless it is
    // named as except; returns how many it went to. Any thread.
    int broadcastEvent(std::int32_t eventId, QByteArrayView payload, const Session *except = nullptr);
    std::vector<std::shared_ptr<Session>> sessions() const;
    // A new client handle: positive, unique while the server runs.
    std::int32_t newHandle();

    const ServerOptions &options() const { return m_options; }
    ServerLog &log() const { return m_log; }
    // The server's own database session (its thread only), and a new one for another thread.
    db::Database *database() const { return m_db.get(); }
    std::unique_ptr<db::Database> connectDatabase() const;
    quint16 tcpPort() const;
    QString localServerName() const;

    // The configuration the engine posts with (any thread).
    ConfigLoja &configLoja() { return m_configLoja; }
    LoginThrottle &loginThrottle() { return m_loginThrottle; }
    // Held by a save of a shared object from its read to its event, so that every terminal gets the events in
    // the order the saves were stored.
    std::mutex &salvamentoObjetos() { return m_salvamentoObjetos; }

    // Used by the connection handlers.
    void addSession(const std::shared_ptr<Session> &session);
    void removeSession(std::uint64_t id);
    void sessionClosed(Session &session);

private:
    ServerOptions m_options;
    ServerLog &m_log;
    HandlerRegistry m_handlers;
    SessionHook m_onSessionClosed;
    DatabasePreparer m_prepareDatabase;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<net::ChannelServer> m_channel;
    mutable std::mutex m_mutex;
    std::map<std::uint64_t, std::shared_ptr<Session>> m_sessions;
    std::int32_t m_lastHandle = 0;
    ConfigLoja m_configLoja;
    std::mutex m_salvamentoObjetos;
    LoginThrottle m_loginThrottle;
};

} // namespace qz::server
