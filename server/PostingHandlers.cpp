// The posting requests: transactions with items, cancellations, debt payments, cash entries, credit and
// current-account changes, loyalty corrections, zeroing the stock and the fiscal re-sends. Each decodes its
// record or object, checks the session user's right on this side, and runs the engine's handler on the
// connection's module, which posts in one database transaction of its own.
#include "engine/qzDMServ.h"
#include "objects/CatalogoDireitos.h"
#include "objects/RegistrosServidor.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzDebito.h"
#include "objects/qzDireitos.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzLancExtra.h"
#include "objects/qzMovEst.h"
#include "objects/qzSalvaCC.h"
#include "objects/qzSalvaCredito.h"
#include "objects/qzUsuario.h"
#include "platform/db/Query.h"
#include "server/PostingSupport.h"
#include "server/RequestHandlers.h"
#include "server/RequestIds.h"
#include "server/ServerLog.h"
#include "server/Session.h"
#include "server/SessionEngine.h"
#include "server/StoreServer.h"

namespace qz::server {

namespace {

// The rights the screens check before they send (administrators hold them all).

// The types a transaction with items may have, each with the right its screen asks (0: none beyond the
// login). The others have requests of their own (credit, debt payment, cash entries, corrections, zeroing,
// cash open and close) or no meaning.
int direitoDoTipo(const TqzMovEst &me, bool *valido) {
    *valido = true;
    switch (me.Tipo()) {
    case 4:
        return me.PagPend() ? 60 : 59; // "Realizar pedido", "Realizar venda caixa"
    case 18:
        return 71; // "Fazer devolução de produto"
    case 19:
        return 76; // "Realizar devoluções ao fornecedor"
    case 20:
    case 21:
        return 77; // "Realizar transferência de produtos entre filiais"
    case 22:
        return 79; // "Gerar NF-e de Cupons (NFC-e ou SAT)"
    case 27:
    case 28:
        return 110; // "Retorno de Remessa"
    case 16:        // cost adjustment
    case 35:        // complementary NF-e
        return 0;
    case 5:
        return 6; // "Lançar Compras"
    case 6:
        return 7; // "Lançar Entradas (Ajuste de Estoque)"
    case 7:
        return 8; // "Lançar Saidas (Ajuste de Estoque)"
    case 23:
        return 80; // "Estorno de Venda"
    case 24:
        return 81; // "Remessa Conserto"
    case 25:
        return 82; // "Remessa Demonstração"
    case 30:
        return 83; // "Outras Saídas"
    case 31:
        return 85; // "Bonificação"
    case 32:
        return 100; // "Uso e Consumo"
    default:
        *valido = false;
        return 0;
    }
}

// A change of a stored transaction comes from the item correction (28), the payment of an order (61) or
// the payment editor (62); the request does not say which, so any of them lets it through.
bool podeAlterarTran(const TqzUsuario &u) {
    return PermitidoUsuario(u, 28) || PermitidoUsuario(u, 61) || PermitidoUsuario(u, 62);
}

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

// A sale whose header disagrees with its own lines: the tendered amount with its payment lines, or the
// total with its items. Under a cent is rounding; more would post numbers no screen shows. Empty when sound.
QString vendaIncoerente(const TqzMovEst &me) {
    if (me.Tipo() != 4) return {};
    const Currency centavo = Currency::fromString(QStringLiteral("0.01"));
    Currency linhas;
    for (int i = 0; i < me.PagEsp().Count(); ++i)
        linhas += me.PagEsp().GetItem(i)->peValor;
    if ((me.Pago() - linhas).abs() >= centavo)
        return QStringLiteral("Pago %1 difere das linhas de pagamento %2")
            .arg(me.Pago().toString(), linhas.toString());
    // A change that sends no items keeps the stored ones, and their total with them.
    if (me.Operacao() != 1 && me.Itens().Count() == 0) return {};
    const Currency itens = me.Itens().calcTotalBruto();
    if ((me.TotalBruto() - itens).abs() >= centavo)
        return QStringLiteral("Total %1 difere dos itens %2")
            .arg(me.TotalBruto().toString(), itens.toString());
    return {};
}

// A new sale left in debt needs a stored customer, and one with a limit set (their own or the store's
// default) is held to it, whatever the sender checked.
std::int32_t recusaDebito(db::Database &aDb, const TqzMovEst &me) {
    const Currency presente = Currency::fromRaw(90); // 0.009
    if (me.Operacao() != opTranNova || me.Tipo() != ttVenda) return ResOk;
    const Currency debito = me.ValorDebitado();
    if (debito <= presente) return ResOk;
    db::Query q(aDb, QStringLiteral("SELECT Debito, LimiteDebito FROM Cliente WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), Variant(std::int64_t(me.Cliente())));
    q.open();
    if (me.Cliente() < 1 || q.isEmpty()) return ResItemInexistente;
    // The store's default limit is a double setting of the configuration stream; 0 there means none is set.
    const double padrao = ConfigGlobal().LimitePadraoDebito;
    if (q.field(1).isNull() && padrao <= 0) return ResOk;
    const Currency limite = q.field(1).isNull() ? Currency::fromDouble(padrao) : q.field(1).asCurrency();
    return limite < q.field(0).asCurrency() + debito ? ResLimiteDebito : ResOk;
}

Reply salvaMovEst(Request &r) {
    TqzMovEst me;
    if (!leObjeto(r.payload, me)) return recusaEntrada(r, QStringLiteral("SalvaMovEst"), "fluxo inválido");
    bool tipoValido = false;
    const int direito = direitoDoTipo(me, &tipoValido);
    if (!tipoValido)
        return recusaEntrada(r, QStringLiteral("SalvaMovEst"),
                             QStringLiteral("tipo de transação %1 inválido").arg(me.Tipo()));
    if (me.Operacao() != 1 && me.Operacao() != 2)
        return recusaEntrada(r, QStringLiteral("SalvaMovEst"),
                             QStringLiteral("operação %1 inválida").arg(me.Operacao()));
    if (const QString porque = vendaIncoerente(me); !porque.isEmpty())
        return recusaEntrada(r, QStringLiteral("SalvaMovEst"), porque);
    Reply recusa;
    std::unique_ptr<TqzUsuario> u = usuarioComDireito(r, direito, &recusa);
    if (!u) return recusa;
    if (me.Operacao() == 2 && !podeAlterarTran(*u)) {
        r.server.log().write(QStringLiteral("Recusado a %1 (%2): sem direito de alterar transações")
                                 .arg(u->Username(), r.session.peer()));
        return {ResSemDireito, {}};
    }
    // The screen checks the user's discount limit before it sends; a request that skips the screen is held
    // to the same limit.
    if (me.Tipo() == ttVenda && !me.FidResgate() && me.DescTot() > Currency() &&
        !u->LimiteDescOk(me.CalcPercDescTot())) {
        r.server.log().write(QStringLiteral("Recusado a %1 (%2): desconto de %3% acima do limite")
                                 .arg(u->Username(), r.session.peer())
                                 .arg(me.CalcPercDescTot()));
        return {ResSemDireito, {}};
    }
    QString func = me.Func();
    poeFunc(func, *u);
    me.SetFunc(func);
    EngineCall call(r);
    if (const std::int32_t r2 = recusaDebito(sessionEngine(r.session).DB(), me)) {
        r.server.log().write(QStringLiteral("Recusado a %1 (%2): débito de %3 acima do limite do cliente %4")
                                 .arg(u->Username(), r.session.peer(), me.ValorDebitado().toString(2))
                                 .arg(me.Cliente()));
        return {r2, {}};
    }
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
    case 36:
        direito = drBaixarCP;
        break;
    default:
        return recusaEntrada(r, QStringLiteral("SalvaLancExtra"),
                             QStringLiteral("tipo de lançamento %1 inválido").arg(le.Tipo));
    }
    if (le.Total.raw() < 0)
        return recusaEntrada(r, QStringLiteral("SalvaLancExtra"), QStringLiteral("valor negativo"));
    Reply recusa;
    std::unique_ptr<TqzUsuario> u = usuarioComDireito(r, direito, &recusa);
    if (!u) return recusa;
    poeFunc(le.Func, *u);
    EngineCall call(r);
    return {sessionEngine(r.session).SalvaLancExtra(le), {}};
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
    h.add(ReqSalvaCC, QStringLiteral("SalvaCC"), salvaCC, ResExcSalvaCC);
    h.add(ReqAjustaPontosFid, QStringLiteral("AjustaPontosFid"), ajustaPontosFid, ResExcAjustaPontosFid);
    h.add(ReqZerarEstoque, QStringLiteral("ZerarEstoque"), zerarEstoque, ResExcZerarEstoque);
    h.add(ReqReemitirNFCe, QStringLiteral("ReemitirNFCe"), reemitirNFCe, ResExcReemitirNFCe);
    h.add(ReqReprocessarCancelamentoVq, QStringLiteral("ReprocessarCancelamentoVq"),
          reprocessarCancelamentoVq, ResExcReprocessarCancelamentoVq);
}

} // namespace qz::server
