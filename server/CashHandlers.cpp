// The cash session's open (or reopen), close and date correction. Every terminal is told with event 11033
// when one of them went through, so that each refreshes its view of the session.
#include <QtEndian>

#include "engine/qzDMCaixa.h"
#include "engine/qzDMServ.h"
#include "objects/CatalogoDireitos.h"
#include "objects/RegistrosServidor.h"
#include "objects/qzConfig.h"
#include "objects/qzUsuario.h"
#include "server/PostingSupport.h"
#include "server/RequestHandlers.h"
#include "server/RequestIds.h"
#include "server/ServerLog.h"
#include "server/Session.h"
#include "server/SessionEngine.h"
#include "server/StoreServer.h"

namespace qz::server {

namespace {

// Logs the request name, the peer and the code, then answers that same code with no payload. The
// handlers call it before looking at rights or the engine, so a malformed record gets no further.
Reply recusaRegistro(Request &r, const QString &nome) {
    r.server.log().write(QStringLiteral("%1 (%2): registro inválido; respondido %3")
                             .arg(nome, r.session.peer())
                             .arg(ResRegistroInvalido));
    return {ResRegistroInvalido, {}};
}

// Results other than ResOk are not broadcast: the session did not change, so the terminals have
// nothing to refresh.
void avisaCaixa(Request &r, int codigo) {
    if (codigo == ResOk) r.server.broadcastEvent(EvAbriuFechouCaixa, {});
}

Reply abreCaixa(Request &r) {
    const std::optional<TRegAbreCaixa> reg = LeRegAbreCaixa(r.payload);
    // NovoCx 0 asks for a new session and a positive number asks to reopen that one, so 0 needs
    // drAbrirFecharCaixa while 12 needs drReabrirCaixa. Negative numbers are refused as malformed.
    if (!reg || reg->NovoCx < 0) return recusaRegistro(r, QStringLiteral("AbreCaixa"));
    Reply recusa;
    std::unique_ptr<TqzUsuario> u =
        usuarioComDireito(r, reg->NovoCx == 0 ? drAbrirFecharCaixa : drReabrirCaixa, &recusa);
    // A null user means the right was not granted; recusa is then the answer.
    if (!u) return recusa;
    EngineCall call(r);
    TdmCaixa caixa(sessionEngine(r.session));
    // Starts as the requested number and is passed to the engine; the reply is built from it after
    // the call.
    std::int32_t numero = reg->NovoCx;
    // The request does not carry whether the balance is carried over: the store's setting says it.
    const int codigo = caixa.AbreCaixa(u->Username(), ConfigGlobal().ManterSaldoCaixa, numero, reg->Saldo);
    avisaCaixa(r, codigo);
    if (codigo != ResOk) return {codigo, {}};
    // The payload is the session number in four bytes, low byte first: 258 travels as 02 01 00 00.
    QByteArray resposta(4, '\0');
    qToLittleEndian(numero, resposta.data());
    return {ResOk, resposta};
}

// Same order as the opening: record, right, engine, broadcast. The reply carries only the code, on
// success too.
Reply fechaCaixa(Request &r) {
    const std::optional<TRegFechaCaixa> reg = LeRegFechaCaixa(r.payload);
    if (!reg) return recusaRegistro(r, QStringLiteral("FechaCaixa"));
    Reply recusa;
    std::unique_ptr<TqzUsuario> u = usuarioComDireito(r, drAbrirFecharCaixa, &recusa);
    if (!u) return recusa;
    EngineCall call(r);
    TdmCaixa caixa(sessionEngine(r.session));
    const int codigo = caixa.FechaCaixa(u->Username(), reg->ID, reg->Saldo);
    avisaCaixa(r, codigo);
    return {codigo, {}};
}

Reply corrigeDataCaixa(Request &r) {
    const std::optional<TRegCorrigeDataCaixa> reg = LeRegCorrigeDataCaixa(r.payload);
    if (!reg) return recusaRegistro(r, QStringLiteral("CorrigeDataCaixa"));
    // The closed-sessions list offers the correction to administrators only.
    Reply recusa;
    std::unique_ptr<TqzUsuario> u = usuarioAdmin(r, &recusa);
    if (!u) return recusa;
    EngineCall call(r);
    // The correction is called on the session's engine directly, without a TdmCaixa, and the
    // administrator's name goes with it.
    const int codigo = sessionEngine(r.session).CorrigeDataCaixa(u->Username(), reg->ID, reg->NovaAbertura,
                                                                 reg->NovoFechamento);
    avisaCaixa(r, codigo);
    return {codigo, {}};
}

} // namespace

// The handlers are local to this unit, so this registration is what makes them reachable. Each
// request id gets its own ResExc code.
void registerCashHandlers(StoreServer &server) {
    HandlerRegistry &h = server.handlers();
    h.add(ReqAbreCaixa, QStringLiteral("AbreCaixa"), abreCaixa, ResExcAbreCaixa);
    h.add(ReqFechaCaixa, QStringLiteral("FechaCaixa"), fechaCaixa, ResExcFechaCaixa);
    h.add(ReqCorrigeDataCaixa, QStringLiteral("CorrigeDataCaixa"), corrigeDataCaixa, ResExcCorrigeDataCaixa);
}

} // namespace qz::server
