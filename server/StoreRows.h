#pragma once
// Reading the store's user rows for the server's own checks.
#include <cstdint>
#include <memory>

#include <QString>

class TqzUsuario;
namespace qz::db {
class Database;
}

namespace qz::server {

class Session;

// The user row with that exact name, or nullptr. Its Senha holds the stored hash: it never leaves the server.
std::unique_ptr<TqzUsuario> readUsuario(db::Database &db, const QString &username);
// The user a request acts as: the login of that handle on this connection (its first login for 0), read
// afresh so that a change of rights counts at once. nullptr when there is none or the user is switched off.
// Senha comes empty.
std::unique_ptr<TqzUsuario> actingUser(Session &session, std::int32_t handle = 0);
// Administrators that are not switched off.
int activeAdmins(db::Database &db);

} // namespace qz::server
