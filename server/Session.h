#pragma once
// The server side of one connection: the logins made through it (a connection may hold several, such as a
// supervisor's password check next to the terminal's own login), whether it wants events, when it was last
// heard from, its own database session and the per-connection state later layers keep (the engine).
// Logins, events and last-seen may be used from any thread; the database and the data only on the
// connection's own thread, where the requests run.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace qz::db {
class Database;
class Table;
} // namespace qz::db
namespace qz::net {
class ConnectionLink;
}

namespace qz::server {

class StoreServer;

// One login (the client record of the server).
struct ClientRecord {
    std::int32_t handle = 0; // given by the server, unique while it runs
    QString userName;
    bool funcAtual = false;
    std::int32_t proxyHandle = 0;
    QDateTime inicio;
};

// State a later layer keeps per connection; destroyed on the connection's thread before its database.
class SessionData {
public:
    virtual ~SessionData() = default;
};

class Session {
public:
    Session(StoreServer &server, std::shared_ptr<net::ConnectionLink> link);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    StoreServer &server() const { return m_server; }
    std::uint64_t id() const;
    QString peer() const;

    // Logins. addClient gives the record a new handle and returns it.
    std::int32_t addClient(ClientRecord record);
    bool removeClient(std::int32_t handle);
    // Removes every login of the connection; returns the records removed.
    std::vector<ClientRecord> removeAllClients();
    bool ownsHandle(std::int32_t handle) const;
    std::optional<ClientRecord> client(std::int32_t handle) const;
    // The acting user of the connection's requests: its first login still open.
    std::optional<ClientRecord> mainClient() const;
    std::vector<ClientRecord> clients() const;
    bool loggedIn() const;
    // Whether it ever logged in (a KeepAlive after the last logout learns the session is gone).
    bool wasLoggedIn() const;

    // Broadcasts reach a session once it has logged in and while it wants them (the default).
    bool wantsEvents() const;
    void setWantsEvents(bool wants);
    bool receivesBroadcasts() const { return loggedIn() && wantsEvents(); }

    // The last KeepAlive (or the start); a monotonic clock, so that no time-zone lookup runs per request.
    void touch();
    std::chrono::milliseconds idleFor() const;

    // Event id and payload, sent as the block of message 9453. False when the connection is gone.
    bool sendEvent(std::int32_t eventId, QByteArrayView payload);
    // A whole frame already encoded (one broadcast frame shared by every session).
    bool sendFrame(const QByteArray &frame);
    // Closes the connection after what is already queued.
    void close();
    // After a login: frames up to the channel's limit, and silence up to the logged-in idle time.
    void trustLink();

    // The connection's own database session, opened on first use. Connection thread only.
    db::Database &database();
    // The connection's cursor on the users by name, opened on first use and kept, so that each request's
    // acting user is one key search (read again from the database each time) rather than a new cursor.
    // Connection thread only.
    db::Table &usuarios();
    // The number of the terminal that registered through this connection (its Terminal row); 0 until then.
    // Connection thread only.
    std::uint16_t terminal() const { return m_terminal; }
    void setTerminal(std::uint16_t numero) { m_terminal = numero; }
    SessionData *data() const { return m_data.get(); }
    void setData(std::unique_ptr<SessionData> data) { m_data = std::move(data); }
    // Frees the data, then the database; called on the connection's thread when it ends.
    void release();
    // When the database connection is gone (its server restarted or dropped it), frees it with the data
    // built on it, so that the next use opens a new one; true when it did. Connection thread only.
    bool dropLostDatabase();

private:
    StoreServer &m_server;
    std::shared_ptr<net::ConnectionLink> m_link;
    mutable std::mutex m_mutex;
    std::vector<ClientRecord> m_clients;
    bool m_wasLoggedIn = false;
    bool m_wantsEvents = true;
    std::chrono::steady_clock::time_point m_lastSeen;
    std::uint16_t m_terminal = 0;
    std::unique_ptr<SessionData> m_data;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<db::Table> m_usuarios; // on m_db, so declared after it
};

} // namespace qz::server
