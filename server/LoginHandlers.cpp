// Login, Logout and the login data a terminal reads before anyone logs in.
#include "base/qzVersaoInfo.h"
#include "engine/SenhaHash.h"
#include "objects/RegistrosServidor.h"
#include "objects/qzUsuario.h"
#include "platform/db/Table.h"
#include "server/RequestHandlers.h"
#include "server/RequestIds.h"
#include "server/ServerLog.h"
#include "server/Session.h"
#include "server/StoreRows.h"
#include "server/StoreServer.h"

namespace qz::server {

namespace {

// The user of proxy clients: this server takes no logins through a proxy.
const QString UsuarioProxy = QStringLiteral("proxy");

// A hash to check against when the user does not exist, so that a wrong name costs what a wrong password
// does.
const QString &hashFicticio() {
    static const QString hash = GeraHashSenha(QStringLiteral("\x01nenhum usuário\x01"));
    return hash;
}

Reply login(Request &r) {
    const std::optional<TRegLogin> reg = LeRegLogin(r.payload);
    if (!reg) return {ResRegistroInvalido, {}};
    if (reg->ProxyHandle != 0 && !r.session.ownsHandle(reg->ProxyHandle)) return {ResHandleInvalido, {}};
    std::unique_ptr<TqzUsuario> u;
    if (!reg->Username.isEmpty() && reg->Username != UsuarioProxy)
        u = readUsuario(r.session.database(), reg->Username);
    const bool senhaOk = ConfereSenha(reg->Senha, u ? u->Senha() : hashFicticio());
    if (!u || !senhaOk || u->Inativo()) {
        r.server.log().write(QStringLiteral("Login recusado (%1)").arg(r.session.peer()));
        return {ResUsuarioSenhaInvalida, {}};
    }
    ClientRecord rec;
    rec.userName = u->Username();
    rec.funcAtual = reg->FuncAtual;
    rec.proxyHandle = reg->ProxyHandle;
    const std::int32_t handle = r.session.addClient(rec);
    r.session.touch();
    return {ResOk, RegHandle(handle)};
}

// Removes the login and every login made through it.
void removeLogin(Session &session, std::int32_t handle) {
    for (const ClientRecord &c : session.clients())
        if (c.proxyHandle == handle && c.handle != handle) removeLogin(session, c.handle);
    session.removeClient(handle);
}

Reply logout(Request &r) {
    const std::optional<std::int32_t> handle = LeRegHandle(r.payload);
    if (!handle) return {ResRegistroInvalido, {}};
    if (!r.session.ownsHandle(*handle)) return {ResHandleInvalido, {}};
    removeLogin(r.session, *handle);
    return {ResOk, {}};
}

// Line 1 the release, line 2 the store's account, then one line per active user: "name=P" ÿ "E" ÿ, where P
// only says whether the user has a password ("1") or not (empty).
Reply getLoginData(Request &r) {
    db::Database &db = r.session.database();
    QStringList linhas;
    linhas << TqzVersaoInfo::Get().GetProgShortVer();
    {
        db::Table config(db, QStringLiteral("Config"));
        config.open();
        config.first();
        linhas << (config.eof() ? QString() : config.field(QStringLiteral("Conta")).asString());
    }
    db::Table t(db, QStringLiteral("Usuario"), QStringLiteral("IUsername"));
    t.open();
    const QChar separador(0x00FF);
    for (t.first(); !t.eof(); t.next()) {
        if (t.field(QStringLiteral("Inativo")).asBool()) continue;
        const bool temSenha = !t.field(QStringLiteral("Senha")).asString().isEmpty();
        linhas << t.field(QStringLiteral("Username")).asString() + u'=' +
                      (temSenha ? QStringLiteral("1") : QString()) + separador +
                      t.field(QStringLiteral("Email")).asString() + separador;
    }
    return {ResOk, LinhasTextoUtf8(linhas)};
}

} // namespace

void registerLoginHandlers(StoreServer &server) {
    server.handlers().add(ReqLogin, QStringLiteral("Login"), login, ResExcLogin);
    server.handlers().add(ReqLogout, QStringLiteral("Logout"), logout);
    server.handlers().add(ReqGetLoginData, QStringLiteral("GetLoginData"), getLoginData);
}

} // namespace qz::server
