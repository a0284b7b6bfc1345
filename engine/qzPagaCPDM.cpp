// A payable paid (request 9448). From the cash session: its type-36 transaction, the negative cash line and
// the session's cash chain; in every case the payable marked paid. One table-locked database transaction, so
// that cash never leaves the drawer without the bill being settled, nor the other way round.
#include "base/qzDebugLog.h"
#include "base/qzVersaoInfo.h"
#include "engine/TranDM.h"
#include "engine/qzDMCaixa.h"
#include "engine/qzDMServ.h"
#include "objects/RequestIds.h"
#include "objects/TipoTran.h"
#include "objects/qzPagamentoCP.h"
#include "objects/qzSaldoEsp.h"
#include "platform/db/Query.h"

#include <optional>

using qz::Currency;
using qz::Variant;

namespace {

// The payable as it stood before this payment. The tran member holds the UID text of the payment
// that settled it, not a numeric transaction ID.
struct ContaPagar {
    std::int64_t id = 0;
    Currency valor;
    QString descr;
    QString cedente;
    bool baixado = false;
    QString tran;
};

// Fields are read by position, so the column order of the SELECT and the indexes below must change
// together. An unknown UID gives nullopt.
std::optional<ContaPagar> leContaPagar(qz::db::Database &db, const qz::Guid &aUID) {
    qz::db::Query q(
        db, QStringLiteral("SELECT ID, Valor, Descr, Cedente, Baixado, Tran FROM CP WHERE UID = :uid"));
    q.setParam(QStringLiteral("uid"), Variant(aUID.toString()));
    q.open();
    if (q.isEmpty()) return std::nullopt;
    ContaPagar c;
    c.id = q.field(0).asInt64();
    c.valor = q.field(1).asCurrency();
    c.descr = q.field(2).asString();
    c.cedente = q.field(3).asString();
    c.baixado = q.field(4).asBool();
    c.tran = q.field(5).asString();
    return c;
}

// Only tells whether the query gives at least one row. Values are bound by name, so each name in
// aParams must match a placeholder in aSQL.
bool existe(qz::db::Database &db, const QString &aSQL, const TParamsSQL &aParams) {
    qz::db::Query q(db, aSQL);
    for (const auto &[nome, valor] : aParams)
        q.setParam(nome, valor);
    q.open();
    return !q.isEmpty();
}

} // namespace

// Returns 0 when the payment is recorded now or was recorded before, and another code when it is
// refused. Every refusal comes before the first insert. A bill already marked paid is refused only
// while the Tran row of its earlier payment stands uncancelled, a null Cancelado counting as not
// cancelled; otherwise the new payment overwrites the old data.
std::int32_t TDM::PagaCP(TqzPagamentoCP &aPag) {
    LogDebug(QStringLiteral("TDM.PagaCP 1"));
    const std::optional<qz::Guid> pagamento = aPag.GuidTran();
    const std::optional<qz::Guid> conta = aPag.GuidCP();
    // Both identifiers are needed: the payment's own one recognises a repeated request, the other
    // finds the bill.
    if (!pagamento || pagamento->isEmpty() || !conta || conta->isEmpty()) return qz::ResRegistroInvalido;
    TTranDM tr(*this, {&tCP, &tTran2, &tPagEsp, &tCaixa});
    for (qz::db::Table *t : {&tTran, &tAuxTran, &tTranAux, &tbTran})
        tr.Observa(*t);
    // Sent again after its answer was lost: paid already, once.
    const QString uidPag = pagamento->toString();
    // Two lookups are needed because a payment made outside the cash session has no Tran row; only
    // the Tran column of CP remembers it.
    if (tranDoUID(*pagamento) != 0 || existe(FDB, QStringLiteral("SELECT ID FROM CP WHERE Tran = :t"),
                                             {{QStringLiteral("t"), Variant(uidPag)}})) {
        LogDebug(QStringLiteral("TDM.PagaCP - já gravado: ") + uidPag);
        return 0;
    }
    // Read inside the transaction that holds tCP, so the amount and paid state checked below are
    // the ones the final update replaces.
    const std::optional<ContaPagar> cp = leContaPagar(FDB, *conta);
    if (!cp) return qz::ResItemInexistente;
    // Paying less than the bill is refused, paying more is accepted: for a bill of 100.00, 99.99
    // fails while 105.00 passes and is stored as ValorPago.
    if (aPag.Valor.raw() <= 0 || aPag.Valor < cp->valor) return qz::ResRegistroInvalido;
    // A payment still standing in a cash session is cancelled there before the bill is paid again.
    if (cp->baixado && !cp->tran.isEmpty() &&
        existe(FDB,
               QStringLiteral("SELECT ID FROM Tran WHERE UID = :t AND (Cancelado IS NULL OR Cancelado = :f)"),
               {{QStringLiteral("t"), Variant(cp->tran)}, {QStringLiteral("f"), Variant(false)}}))
        return qz::ResMovCaixaCP;

    // Looked up even when the drawer is not touched, because the update of CP stores it in either
    // case. Zero means no open session, which is refused only when cash is to be taken.
    const std::int32_t caixa = NumCaixaAberto();
    if (aPag.AbaterCaixa) {
        LogDebug(QStringLiteral("TDM.PagaCP 2"));
        if (caixa == 0) return 26;
        TdmCaixa dmCaixa(*this);
        // One cash kind for the drawer check and the cash line.
        const std::int32_t especie = aPag.Especie != 0 ? aPag.Especie : dmCaixa.IDEspecieDinheiro();
        // The default kind goes through the same check as one sent by the caller: it must exist,
        // have Tipo 0 and be active. A null Inativo counts as active.
        if (!existe(
                FDB,
                QStringLiteral("SELECT ID FROM Especie WHERE ID = :id AND Tipo = 0 AND (Inativo IS NULL OR "
                               "Inativo = :f)"),
                {{QStringLiteral("id"), Variant(std::int64_t(especie))},
                 {QStringLiteral("f"), Variant(false)}}))
            return qz::ResItemInexistente;
        // The drawer is rounded to cents before comparing, so a fraction of a cent does not block
        // a payment: 49.995 rounds to 50.00 and covers a payment of 50.00.
        if (aPag.Valor > dmCaixa.getDinheiroCaixa(caixa, nullptr).rounded(2, qz::Rounding::HalfEven))
            return qz::ResDinheiroInsuficiente;

        LogDebug(QStringLiteral("TDM.PagaCP 3"));
        // One reading of the clock serves both the transaction and its cash line, so their times
        // are equal.
        const qz::DateTime agora = qz::DateTime::now();
        if (tTran2.indexName() != QLatin1String("IID")) tTran2.setIndex(QStringLiteral("IID"));
        tTran2.insert();
        tTran2.field(QStringLiteral("Descricao"))
            .setString(QStringLiteral("Pagamento de documento do Contas a Pagar. ") + cp->descr);
        tTran2.field(QStringLiteral("NomeCliente")).setString(cp->cedente);
        // This is the UID that tranDoUID looks for when the same request comes again.
        tTran2.field(QStringLiteral("UID")).setGuid(*pagamento);
        tTran2.field(QStringLiteral("Caixa")).setInt64(caixa);
        tTran2.field(QStringLiteral("CaixaPag")).setInt64(caixa);
        tTran2.field(QStringLiteral("DataHora")).setDateTime(agora);
        tTran2.field(QStringLiteral("Tipo")).setInt(ttPagamentoCP);
        tTran2.field(QStringLiteral("FidResgate")).setBool(false);
        tTran2.field(QStringLiteral("Cliente")).setInt64(0);
        tTran2.field(QStringLiteral("Func")).setString(aPag.Func);
        tTran2.field(QStringLiteral("Vendedor")).setString(aPag.Func);
        tTran2.field(QStringLiteral("PagPend")).setBool(false);
        tTran2.field(QStringLiteral("Cancelado")).setBool(false);
        tTran2.field(QStringLiteral("Obs")).setString(QString());
        // The transaction keeps the amount positive; only the session balance and the cash line
        // below carry the minus sign.
        tTran2.field(QStringLiteral("Pago")).setCurrency(aPag.Valor);
        tTran2.field(QStringLiteral("Total")).setCurrency(aPag.Valor);
        tTran2.field(QStringLiteral("Desconto")).setCurrency({});
        tTran2.field(QStringLiteral("QelVersion")).setString(TqzVersaoInfo::Get().GetProgShortVer());
        tTran2.post();
        // No line here sets ID, so it is read from the posted row. The balance and the cash line
        // both need it.
        const auto tranID = std::int32_t(tTran2.field(QStringLiteral("ID")).asInt64());

        TListEsp mov;
        // Money leaving the drawer is negative: a payment of 80.00 enters the session's chain as
        // -80.00.
        mov.setValor(especie, -aPag.Valor);
        SalvaSaldoEsp(std::uint32_t(tranID), mov);

        // The line is written directly rather than through SavePagEsp, so no receivable is created
        // for it.
        tPagEsp.insert();
        tPagEsp.field(QStringLiteral("Tran")).setInt64(tranID);
        tPagEsp.field(QStringLiteral("Caixa")).setInt64(caixa);
        tPagEsp.field(QStringLiteral("TipoTran")).setInt(ttPagamentoCP);
        tPagEsp.field(QStringLiteral("Devolucao")).setBool(false);
        tPagEsp.field(QStringLiteral("Cancelado")).setBool(false);
        tPagEsp.field(QStringLiteral("DataHora")).setDateTime(agora);
        tPagEsp.field(QStringLiteral("Especie")).setInt64(especie);
        tPagEsp.field(QStringLiteral("Tipo")).setInt(0);
        tPagEsp.field(QStringLiteral("Troco")).setCurrency({});
        tPagEsp.field(QStringLiteral("Valor")).setCurrency(-aPag.Valor);
        tPagEsp.field(QStringLiteral("TEF")).setBool(false);
        tPagEsp.post();
    }

    LogDebug(QStringLiteral("TDM.PagaCP 4"));
    // Runs with or without a cash movement. Without a payment date it takes today's. Storing the
    // payment's UID in Tran is what makes a later repeat return 0 at the top.
    ExecQuery(
        QStringLiteral("UPDATE CP SET ValorPago = :v, Pagamento = :p, Baixado = :b, Caixa = :c, Tran = :t "
                       "WHERE ID = :id"),
        {{QStringLiteral("v"), Variant(aPag.Valor)},
         {QStringLiteral("p"), Variant(aPag.Pagamento.isZero() ? qz::DateTime::today() : aPag.Pagamento)},
         {QStringLiteral("b"), Variant(true)},
         {QStringLiteral("c"), Variant(std::int64_t(caixa))},
         {QStringLiteral("t"), Variant(uidPag)},
         {QStringLiteral("id"), Variant(cp->id)}});
    // The cash rows and the settled bill become permanent together here; leaving earlier skips
    // this commit.
    tr.Commit();
    LogDebug(QStringLiteral("TDM.PagaCP 5"));
    return 0;
}
