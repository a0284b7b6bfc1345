// The posting requests: transactions with items, cancellations, debt payments, cash entries, credit and
// current-account changes, loyalty corrections, zeroing the stock and the fiscal re-sends. Each decodes its
// record or object, checks the session user's right on this side, and runs the engine's handler on the
// connection's module, which posts in one database transaction of its own.
#include "engine/PostingCheck.h"
#include "engine/qzDMServ.h"
#include "objects/CatalogoDireitos.h"
#include "objects/RegistrosServidor.h"
#include "objects/qzConfig.h"
#include "objects/qzDebito.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzLancExtra.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagamentoCP.h"
#include "objects/qzSalvaCC.h"
#include "objects/qzSalvaCredito.h"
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

Reply recusaEntrada(Request &r, const QString &nome, const QString &porque) {
    r.server.log().write(QStringLiteral("%1 (%2): %3; respondido %4")
                             .arg(nome, r.session.peer(), porque)
                             .arg(ResRegistroInvalido));
    return {ResRegistroInvalido, {}};
}

// A request object's author when the terminal left it empty.
void poeFunc(QString &func, const TqzUsuario &u) {
    if (func.trimmed().isEmpty()) func = u.Username();
}

Reply salvaMovEst(Request &r) {
    TqzMovEst me;
    if (!leObjeto(r.payload, me)) return recusaEntrada(r, QStringLiteral("SalvaMovEst"), "fluxo inválido");
    Reply recusa;
    std::unique_ptr<TqzUsuario> u = usuarioComDireito(r, 0, &recusa);
    if (!u) return recusa;
    EngineCall call(r);
    // Everything the screens check before they send, checked again here against the stored rows.
    const engine::CheckResult c = engine::PostingCheck(sessionEngine(r.session).DB(), *u).movEst(me);
    if (c.code != ResOk) {
        r.server.log().write(QStringLiteral("SalvaMovEst recusado a %1 (%2): %3; respondido %4")
                                 .arg(u->Username(), r.session.peer(), c.why)
                                 .arg(c.code));
        return {c.code, {}};
    }
    // The terminal is the connection's, never the number the request names.
    me.SetMaq(r.session.terminal());
    // The request carries no way to skip the cash session: only the engine's own steps do that.
    return {sessionEngine(r.session).SalvaMovEst(me, false), {}};
}

Reply cancelaTran(Request &r) {
    const std::optional<TRegCancelaTran> reg = LeRegCancelaTran(r.payload);
    if (!reg) return recusaEntrada(r, QStringLiteral("CancelaTran"), "registro de tamanho errado");
    Reply recusa;
    std::unique_ptr<TqzUsuario> u = usuarioComDireito(r, drCancelarTran, &recusa);
    if (!u) return recusa;
    EngineCall call(r);
    return {sessionEngine(r.session).CancelarTran(reg->ID, u->Username(), reg->Motivo), {}};
}

Reply salvaDebito(Request &r) {
    TqzDebito d;
    if (!leObjeto(r.payload, d)) return recusaEntrada(r, QStringLiteral("SalvaDebito"), "fluxo inválido");
    Reply recusa;
    std::unique_ptr<TqzUsuario> u = usuarioComDireito(r, drReceberDebitos, &recusa);
    if (!u) return recusa;
    poeFunc(d.Func, *u);
    EngineCall call(r);
    return {sessionEngine(r.session).SalvaPagDebito(d), {}};
}

Reply salvaLancExtra(Request &r) {
    TqzLancExtra le;
    if (!leObjeto(r.payload, le)) return recusaEntrada(r, QStringLiteral("SalvaLancExtra"), "fluxo inválido");
    int direito = 0;
    switch (le.Tipo) {
    case 9:
        direito = drSuprimento;
        break;
    case 10:
        direito = drSangria;
        break;
    default:
        return recusaEntrada(r, QStringLiteral("SalvaLancExtra"),
                             QStringLiteral("tipo de lançamento %1 inválido").arg(le.Tipo));
    }
    // An entry of nothing is no entry: a request that names no amount stores nothing.
    if (le.Total.raw() <= 0)
        return recusaEntrada(r, QStringLiteral("SalvaLancExtra"), QStringLiteral("valor zero ou negativo"));
    Reply recusa;
    std::unique_ptr<TqzUsuario> u = usuarioComDireito(r, direito, &recusa);
    if (!u) return recusa;
    poeFunc(le.Func, *u);
    EngineCall call(r);
    return {sessionEngine(r.session).SalvaLancExtra(le), {}};
}

// A payable is paid through its own request (9448), which settles the bill with the cash it moves.
Reply pagaCP(Request &r) {
    TqzPagamentoCP p;
    if (!leObjeto(r.payload, p)) return recusaEntrada(r, QStringLiteral("PagaCP"), "fluxo inválido");
    if (!p.GuidCP() || !p.GuidTran() || p.GuidTran()->isEmpty())
        return recusaEntrada(r, QStringLiteral("PagaCP"), QStringLiteral("GUID inválido"));
    if (p.Valor.raw() <= 0)
        return recusaEntrada(r, QStringLiteral("PagaCP"), QStringLiteral("valor zero ou negativo"));
    Reply recusa;
    std::unique_ptr<TqzUsuario> u = usuarioComDireito(r, drBaixarCP, &recusa);
    if (!u) return recusa;
    // The payment is recorded as the session user's, whatever name the record carries.
    p.Func = u->Username();
    EngineCall call(r);
    return {sessionEngine(r.session).PagaCP(p), {}};
}

Reply salvaCredito(Request &r) {
    TqzSalvaCredito c;
    if (!leObjeto(r.payload, c)) return recusaEntrada(r, QStringLiteral("SalvaCredito"), "fluxo inválido");
    if (c.Valor.raw() < 0)
        return recusaEntrada(r, QStringLiteral("SalvaCredito"), QStringLiteral("valor negativo"));
    Reply recusa;
    std::unique_ptr<TqzUsuario> u = usuarioComDireito(r, drCorrigirCredito, &recusa);
    if (!u) return recusa;
    poeFunc(c.Func, *u);
    EngineCall call(r);
    return {sessionEngine(r.session).SalvaCredito(c), {}};
}

Reply salvaCC(Request &r) {
    TqzSalvaCC cc;
    if (!leObjeto(r.payload, cc)) return recusaEntrada(r, QStringLiteral("SalvaCC"), "fluxo inválido");
    // An adjustment may only be a credit correction (2, 3) or an account correction (37).
    if (cc.AjustarValor && cc.TipoAjuste != 2 && cc.TipoAjuste != 3 && cc.TipoAjuste != 37)
        return recusaEntrada(r, QStringLiteral("SalvaCC"),
                             QStringLiteral("tipo de ajuste %1 inválido").arg(cc.TipoAjuste));
    if (cc.Valor.raw() < 0)
        return recusaEntrada(r, QStringLiteral("SalvaCC"), QStringLiteral("valor negativo"));
    Reply recusa;
    std::unique_ptr<TqzUsuario> u =
        usuarioComDireito(r, cc.AjustarValor ? drCorrigirCredito : drReceberDebitos, &recusa);
    if (!u) return recusa;
    poeFunc(cc.Func, *u);
    EngineCall call(r);
    return {sessionEngine(r.session).SalvaCC(cc), {}};
}

Reply ajustaPontosFid(Request &r) {
    const std::optional<TRegAjustaPontosFid> reg = LeRegAjustaPontosFid(r.payload);
    if (!reg) return recusaEntrada(r, QStringLiteral("AjustaPontosFid"), "registro inválido");
    if (reg->Fator < -1 || reg->Fator > 1 || reg->Pontos < 0)
        return recusaEntrada(r, QStringLiteral("AjustaPontosFid"),
                             QStringLiteral("fator ou pontos inválidos"));
    Reply recusa;
    std::unique_ptr<TqzUsuario> u = usuarioComDireito(r, drCorrigirPontos, &recusa);
    if (!u) return recusa;
    EngineCall call(r);
    return {sessionEngine(r.session).AjustaPontosFid(u->Username(), reg->Cliente, reg->Fator, reg->Pontos,
                                                     reg->Obs),
            {}};
}

Reply zerarEstoque(Request &r) {
    if (!LeRegZerarEstoque(r.payload))
        return recusaEntrada(r, QStringLiteral("ZerarEstoque"), "registro inválido");
    // The product list offers it to administrators only.
    Reply recusa;
    std::unique_ptr<TqzUsuario> u = usuarioAdmin(r, &recusa);
    if (!u) return recusa;
    EngineCall call(r);
    sessionEngine(r.session).ZerarEstoque(u->Username());
    return {ResOk, {}};
}

Reply reemitirNFCe(Request &r) {
    const std::optional<Guid> tran = LeRegGuid(r.payload);
    if (!tran) return recusaEntrada(r, QStringLiteral("ReemitirNFCe"), "registro inválido");
    Reply recusa;
    if (!usuarioComDireito(r, 0, &recusa)) return recusa;
    EngineCall call(r);
    return {sessionEngine(r.session).ReemitirNFCe(*tran), {}};
}

Reply reprocessarCancelamentoVq(Request &r) {
    const std::optional<Guid> tran = LeRegGuid(r.payload);
    if (!tran) return recusaEntrada(r, QStringLiteral("ReprocessarCancelamentoVq"), "registro inválido");
    Reply recusa;
    if (!usuarioComDireito(r, 0, &recusa)) return recusa;
    EngineCall call(r);
    return {sessionEngine(r.session).ReprocessarCancelamentoVq(*tran), {}};
}

} // namespace

void registerPostingHandlers(StoreServer &server) {
    HandlerRegistry &h = server.handlers();
    h.add(ReqSalvaMovEst, QStringLiteral("SalvaMovEst"), salvaMovEst, ResExcSalvaMovEst);
    h.add(ReqCancelaTran, QStringLiteral("CancelaTran"), cancelaTran, ResExcCancelaTran);
    h.add(ReqSalvaDebito, QStringLiteral("SalvaDebito"), salvaDebito, ResExcSalvaDebito);
    h.add(ReqSalvaLancExtra, QStringLiteral("SalvaLancExtra"), salvaLancExtra, ResExcSalvaLancExtra);
    h.add(ReqSalvaCredito, QStringLiteral("SalvaCredito"), salvaCredito);
    h.add(ReqPagaCP, QStringLiteral("PagaCP"), pagaCP, ResExcPagaCP);
    h.add(ReqSalvaCC, QStringLiteral("SalvaCC"), salvaCC, ResExcSalvaCC);
    h.add(ReqAjustaPontosFid, QStringLiteral("AjustaPontosFid"), ajustaPontosFid, ResExcAjustaPontosFid);
    h.add(ReqZerarEstoque, QStringLiteral("ZerarEstoque"), zerarEstoque, ResExcZerarEstoque);
    h.add(ReqReemitirNFCe, QStringLiteral("ReemitirNFCe"), reemitirNFCe, ResExcReemitirNFCe);
    h.add(ReqReprocessarCancelamentoVq, QStringLiteral("ReprocessarCancelamentoVq"),
          reprocessarCancelamentoVq, ResExcReprocessarCancelamentoVq);
}

} // namespace qz::server
