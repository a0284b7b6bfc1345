// Login, Logout and the login data a terminal reads before anyone logs in.
#include "base/qzVersaoInfo.h"
#include "engine/SenhaHash.h"
#include "objects/RegistrosServidor.h"
#include "objects/qzUsuario.h"
#include "platform/db/Table.h"
#include <thread>

#include "server/LoginThrottle.h"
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

// "tcp 10.0.0.5:40112" → "10.0.0.5"; every local client counts as one address.
QString enderecoDe(const QString &peer) {
    return peer.startsWith(QLatin1String("tcp ")) ? peer.mid(4).section(u':', 0, -2) : peer;
}

Reply login(Request &r) {
    const std::optional<TRegLogin> reg = LeRegLogin(r.payload);
    if (!reg) return {ResRegistroInvalido, {}};
    if (reg->ProxyHandle != 0 && !r.session.ownsHandle(reg->ProxyHandle)) return {ResHandleInvalido, {}};
    LoginThrottle &freio = r.server.loginThrottle();
    const QString endereco = enderecoDe(r.session.peer());
    const std::optional<LoginThrottle::Clock::time_point> vez = freio.reserve(reg->Username, endereco);
    if (!vez) {
        r.server.log().write(QStringLiteral("Login recusado (%1): tentativas demais").arg(r.session.peer()));
        return {ResUsuarioSenhaInvalida, {}};
    }
    std::this_thread::sleep_until(*vez);
    std::unique_ptr<TqzUsuario> u;
    if (!reg->Username.isEmpty() && reg->Username != UsuarioProxy)
        u = readUsuario(r.session.database(), reg->Username);
    const bool senhaOk = ConfereSenha(reg->Senha, u ? u->Senha() : hashFicticio());
    if (!u || !senhaOk || u->Inativo()) {
        r.server.log().write(QStringLiteral("Login recusado (%1)").arg(r.session.peer()));
        if (freio.failed(reg->Username, endereco))
            r.server.log().write(
                QStringLiteral("Logins recusados em série para \"%1\" ou de %2: cada nova tentativa "
                               "aguarda até %3 s")
                    .arg(reg->Username, endereco)
                    .arg(LoginThrottle::MaxWait.count() / 1000));
        return {ResUsuarioSenhaInvalida, {}};
    }
    freio.succeeded(reg->Username, endereco);
    r.session.trustLink();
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
// only says whether the user has a password ("1") or not (empty). Before a login P is left empty, unless the
// store has a single user, whom the login dialog logs in at once when it has no password.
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
    struct Linha {
        QString nome, email;
        bool temSenha;
    };
    std::vector<Linha> usuarios;
    for (t.first(); !t.eof(); t.next()) {
        if (t.field(QStringLiteral("Inativo")).asBool()) continue;
        usuarios.push_back({t.field(QStringLiteral("Username")).asString(),
                            t.field(QStringLiteral("Email")).asString(),
                            !t.field(QStringLiteral("Senha")).asString().isEmpty()});
    }
    const bool mostraSenha = r.session.loggedIn() || usuarios.size() == 1;
    for (const Linha &l : usuarios)
        linhas << l.nome + u'=' + (mostraSenha && l.temSenha ? QStringLiteral("1") : QString()) + separador +
                      l.email + separador;
    return {ResOk, LinhasTextoUtf8(linhas)};
}

} // namespace

void registerLoginHandlers(StoreServer &server) {
    server.handlers().add(ReqLogin, QStringLiteral("Login"), login, ResExcLogin);
    server.handlers().add(ReqLogout, QStringLiteral("Logout"), logout);
    server.handlers().add(ReqGetLoginData, QStringLiteral("GetLoginData"), getLoginData);
}

} // namespace qz::server
