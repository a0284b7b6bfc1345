/*
 * Keeps the state of one connection in two parts with different thread rules. The logins, the
 * event flag and the last-seen time are guarded by m_mutex and handed out as copies, so that
 * callers hold nothing that another thread can change. The database, the users cursor and the
 * engine data have no lock; they are made when needed on the connection's thread and freed
 * together by release. Sending and closing are passed on to the link.
 */
#include "server/Session.h"

#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/net/ConnectionLink.h"
#include "platform/net/EventBlock.h"
#include "platform/net/Frame.h"
#include "server/StoreServer.h"

namespace qz::server {

Session::Session(StoreServer &server, std::shared_ptr<net::ConnectionLink> link)
    : m_server(server), m_link(std::move(link)), m_lastSeen(std::chrono::steady_clock::now()) {}

Session::~Session() = default;

std::uint64_t Session::id() const {
    return m_link ? m_link->id() : 0;
}

QString Session::peer() const {
    return m_link ? m_link->peer() : QString();
}

// The handle given by the caller is overwritten, while a valid inicio is kept. m_wasLoggedIn is
// set here and not cleared by the removals, so it outlasts the last logout.
std::int32_t Session::addClient(ClientRecord record) {
    record.handle = m_server.newHandle();
    if (!record.inicio.isValid()) record.inicio = QDateTime::currentDateTime();
    std::lock_guard lock(m_mutex);
    m_clients.push_back(std::move(record));
    m_wasLoggedIn = true;
    return m_clients.back().handle;
}

bool Session::removeClient(std::int32_t handle) {
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [&](const ClientRecord &c) { return c.handle == handle; });
    if (it == m_clients.end()) return false;
    m_clients.erase(it);
    return true;
}

std::vector<ClientRecord> Session::removeAllClients() {
    std::lock_guard lock(m_mutex);
    // Taking the list and emptying it under one lock means that two concurrent callers can't both
    // receive the same record.
    return std::exchange(m_clients, {});
}

bool Session::ownsHandle(std::int32_t handle) const {
    // 0 is the handle of a record that has not been added yet, so it belongs to nobody.
    if (handle == 0) return false;
    std::lock_guard lock(m_mutex);
    return std::any_of(m_clients.begin(), m_clients.end(),
                       [&](const ClientRecord &c) { return c.handle == handle; });
}

std::optional<ClientRecord> Session::client(std::int32_t handle) const {
    std::lock_guard lock(m_mutex);
    for (const ClientRecord &c : m_clients)
        if (c.handle == handle) return c;
    return std::nullopt;
}

std::optional<ClientRecord> Session::mainClient() const {
    std::lock_guard lock(m_mutex);
    if (m_clients.empty()) return std::nullopt;
    // Logins are appended at the end, so the front is the oldest. With handles 5 and 8 open,
    // removing 5 makes 8 the main one.
    return m_clients.front();
}

std::vector<ClientRecord> Session::clients() const {
    std::lock_guard lock(m_mutex);
    return m_clients;
}

bool Session::loggedIn() const {
    std::lock_guard lock(m_mutex);
    return !m_clients.empty();
}

bool Session::wasLoggedIn() const {
    std::lock_guard lock(m_mutex);
    return m_wasLoggedIn;
}

bool Session::wantsEvents() const {
    std::lock_guard lock(m_mutex);
    return m_wantsEvents;
}

void Session::setWantsEvents(bool wants) {
    std::lock_guard lock(m_mutex);
    m_wantsEvents = wants;
}

void Session::trustLink() {
    m_link->trust(net::MaxFrameLength, StoreServer::LoggedInIdleMs);
}

void Session::touch() {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    m_lastSeen = now;
}

std::chrono::milliseconds Session::idleFor() const {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastSeen);
}

bool Session::sendEvent(std::int32_t eventId, QByteArrayView payload) {
    return m_link && m_link->sendEvent(net::MsgComEv, net::encodeEventBlock(eventId, payload));
}

bool Session::sendFrame(const QByteArray &frame) {
    return m_link && m_link->send(frame);
}

void Session::close() {
    if (m_link) m_link->close();
}

db::Database &Session::database() {
    if (!m_db) m_db = m_server.connectDatabase();
    return *m_db;
}

db::Table &Session::usuarios() {
    if (!m_usuarios) {
        auto t =
            std::make_unique<db::Table>(database(), QStringLiteral("Usuario"), QStringLiteral("IUsername"));
        // The cursor is stored only after open succeeds; if it throws, m_usuarios stays null and
        // the next call tries again.
        t->open();
        m_usuarios = std::move(t);
    }
    return *m_usuarios;
}

// The cursor and the data work on the database, so they must go before it. A second call does
// nothing.
void Session::release() {
    m_usuarios.reset();
    m_data.reset();
    m_db.reset();
}

// A session that has not opened its database has nothing to lose and returns false. Logins and
// terminal number survive, but references obtained earlier from database(), usuarios() or the
// engine are dangling after a true result.
bool Session::dropLostDatabase() {
    if (!m_db || !m_db->connectionLost()) return false;
    release();
    return true;
}

} // namespace qz::server
