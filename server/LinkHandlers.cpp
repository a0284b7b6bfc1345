// The requests that concern the link itself rather than the store's data.
#include "engine/StoreIdentity.h"
#include "engine/TerminalLoja.h"
#include "platform/core/Guid.h"
#include "server/RequestHandlers.h"
#include "server/RequestIds.h"
#include "server/Session.h"
#include "server/StoreServer.h"

namespace qz::server {

namespace {

// Refreshes the session. Once the connection's last login has gone the session is over, and the client
// (which closes on any non-zero answer) learns it here.
Reply keepAlive(Request &r) {
    r.session.touch();
    if (r.session.wasLoggedIn() && !r.session.loggedIn()) return {ResHandleInvalido, {}};
    return {ResOk, {}};
}

// One byte, a table number: every terminal that wants events, the sender too, is told that table changed.
Reply tableUpdated(Request &r) {
    if (r.payload.size() != 1) return {ResRegistroInvalido, {}};
    r.server.broadcastEvent(qzmc_TableUpdatedEv, r.payload);
    return {ResOk, {}};
}

// The identity of the store this server serves, read afresh from its database.
Reply obtemIdLoja(Request &r) {
    const QString id = LeIdentidadeLoja(r.session.database());
    if (id.isEmpty()) return {ResItemInexistente, {}};
    return {ResOk, Guid::parse(id).toBytes()};
}

// The terminal names itself by its identity; the server gives its number, which the connection's
// postings carry from then on whatever number a request names.
Reply registraTerminal(Request &r) {
    if (r.payload.size() != 16) return {ResRegistroInvalido, {}};
    const Guid id = Guid::fromBytes(r.payload);
    if (id.isEmpty()) return {ResRegistroInvalido, {}};
    const std::uint16_t numero = NumeroDoTerminal(r.session.database(), id.toString());
    r.session.setTerminal(numero);
    QByteArray resposta(2, '\0');
    resposta[0] = char(numero & 0xff);
    resposta[1] = char(numero >> 8);
    return {ResOk, resposta};
}

// The program update: this server's program is replaced by the system's installer, never by a download it
// would run itself; the answer says so instead of "Tela não disponível".
Reply updateQel(Request &) {
    return {ResServidorNaoSeAtualiza, {}};
}

} // namespace

void registerLinkHandlers(StoreServer &server) {
    server.handlers().add(ReqKeepAlive, QStringLiteral("KeepAlive"), keepAlive);
    server.handlers().add(ReqTableUpdated, QStringLiteral("TableUpdated"), tableUpdated);
    server.handlers().add(ReqObtemIdLoja, QStringLiteral("ObtemIdLoja"), obtemIdLoja);
    server.handlers().add(ReqRegistraTerminal, QStringLiteral("RegistraTerminal"), registraTerminal);
    server.handlers().add(ReqUpdateQel, QStringLiteral("update_qel"), updateQel);
}

void registerRequestHandlers(StoreServer &server) {
    registerLinkHandlers(server);
    registerLoginHandlers(server);
    registerObjectHandlers(server);
    registerFileHandlers(server);
    registerPostingHandlers(server);
    registerCashHandlers(server);
}

} // namespace qz::server
