/*
 * Looks up user rows by name and copies them into objects the caller owns. Both lookups end in
 * leUsuario; actingUser first turns a client handle into a user name through the session.
 */
#include "server/StoreRows.h"

#include "objects/qzUsuario.h"
#include "platform/db/Table.h"
#include "server/Session.h"

namespace qz::server {

namespace {

// The table must already be open and keyed by user name: findKey leaves it on the row that
// LeDataset then copies.
std::unique_ptr<TqzUsuario> leUsuario(db::Table &porNome, const QString &username) {
    if (!porNome.findKey({Variant(username)})) return nullptr;
    auto u = std::make_unique<TqzUsuario>();
    u->LeDataset(porNome);
    return u;
}

} // namespace

std::unique_ptr<TqzUsuario> readUsuario(db::Database &db, const QString &username) {
    if (username.isEmpty()) return nullptr;
    db::Table t(db, QStringLiteral("Usuario"), QStringLiteral("IUsername"));
    t.open();
    return leUsuario(t, username);
}

std::unique_ptr<TqzUsuario> actingUser(Session &session, std::int32_t handle) {
    const std::optional<ClientRecord> rec = handle == 0 ? session.mainClient() : session.client(handle);
    if (!rec) return nullptr;
    if (rec->userName.isEmpty()) return nullptr;
    std::unique_ptr<TqzUsuario> u = leUsuario(session.usuarios(), rec->userName);
    if (!u || u->Inativo()) return nullptr;
    u->SetSenha(QString());
    return u;
}

int activeAdmins(db::Database &db) {
    db::Table t(db, QStringLiteral("Usuario"), QStringLiteral("IUsername"));
    t.open();
    int n = 0;
    // Walks the whole table: with three Admin rows, one of them Inativo, the result is 2.
    for (t.first(); !t.eof(); t.next())
        if (t.field(QStringLiteral("Admin")).asBool() && !t.field(QStringLiteral("Inativo")).asBool()) ++n;
    return n;
}

} // namespace qz::server
