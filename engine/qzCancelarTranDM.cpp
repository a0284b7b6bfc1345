// Cancelling a transaction, by a user (request 9393) or because its fiscal document was cancelled at the tax
// authority: the stored rows are kept and marked cancelled, and every balance the transaction moved is
// reversed, all in one table-locked database transaction.
#include "base/qzDebugLog.h"
#include "engine/AuxiliaresDM.h"
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzSaldoEsp.h"
#include "platform/db/Query.h"

using dm::chave;
using dm::garanteIndice;
using qz::Currency;
using qz::Variant;

namespace {

// Value of TipoItem on a line: with 1 the line's ItemID points to a row of tMovEst, with 2 to a
// row of tCred. The debt table uses the same pair as its key, so a debt of stock row 70 is found
// under (1, 70).
constexpr int ItemEstoque = 1;
constexpr int ItemCredito = 2;

// Two thresholds with different edges. An open amount must be above 0.0001 to count as open, so
// exactly 0.0001 is treated as paid. A remaining debt must be below 0.01 to be dropped, so 0.01 is
// kept and 0.0099 is not.
const Currency kAbertoMinimo = Currency::fromString(QStringLiteral("0.0001"));
const Currency kDebitoMinimo = Currency::fromString(QStringLiteral("0.01"));

// Null and a zero date both count as having no date, so either is filled in by the callers.
bool semDataCancela(qz::db::Table &t, const QString &campo) {
    return t.field(campo).isNull() || t.field(campo).asDateTime().isZero();
}

bool tipoSemItensCC(std::int32_t tipo) {
    // The type is narrowed to eight bits before the lookup, so it has to lie between 0 and 255.
    return InfoTipoTran(std::uint8_t(tipo)).SemItensCC;
}

// The credit a paid sale or debt payment t moved for its customer: the change kept as credit less the credit
// it spent.
Currency creditoDaVenda(qz::db::Table &t) {
    // Other types, and rows still marked PagPend, give zero, which the callers take as nothing to
    // reverse. The sign matters: with Credito 5.00 and CreditoUsado 8.00 the result is -3.00, and
    // subtracting that from the customer's balance gives 3.00 back.
    const std::int64_t tipo = t.field(QStringLiteral("Tipo")).asInt64();
    if ((tipo != 4 && tipo != 8) || t.field(QStringLiteral("PagPend")).asBool()) return {};
    return t.field(QStringLiteral("Credito")).asCurrency() -
           t.field(QStringLiteral("CreditoUsado")).asCurrency();
}

// A cancel sent again after its answer was lost finds the row cancelled by the same user for the same reason.
bool canceladaPeloMesmoPedido(qz::db::Database &db, std::int32_t aID, const QString &aFunc,
                              const QString &aMotivo) {
    // User and reason must both match exactly. A missing row or any difference gives false, and
    // the request then goes through the normal checks.
    qz::db::Query q(db,
                    QStringLiteral("SELECT Cancelado, CanceladoPor, MotivoCanc FROM Tran WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), chave(aID));
    q.open();
    return !q.isEmpty() && q.field(0).asBool() && q.field(1).asString() == aFunc &&
           q.field(2).asString() == aMotivo;
}

// One line of the transaction, read before its row is edited.
struct LinhaCanc {
    // The pair tipoItem and itemID names the row behind the line. pago and desconto are used when
    // a debt payment is undone, to put the settled debt back.
    std::int64_t id = 0;
    int tipoItem = 0;
    std::int64_t itemID = 0;
    Currency pago;
    Currency desconto;
};

std::vector<LinhaCanc> linhasDaTran(qz::db::Database &db, std::int32_t aID) {
    // The lines are copied out before the first one is touched, because the callers edit ITran,
    // debts and stock rows while they walk through them.
    std::vector<LinhaCanc> linhas;
    qz::db::Query q(db, QStringLiteral("SELECT ID, TipoItem, ItemID, Pago, Desconto FROM ITran "
                                       "WHERE Tran = :id ORDER BY ID"));
    q.setParam(QStringLiteral("id"), chave(aID));
    q.open();
    for (q.first(); !q.eof(); q.next())
        linhas.push_back({q.field(0).asInt64(), int(q.field(1).asInt64()), q.field(2).asInt64(),
                          q.field(3).asCurrency(), q.field(4).asCurrency()});
    return linhas;
}

// The header row t, in edit state, becomes cancelled by aPor for aMotivo.
void marcaCancelada(qz::db::Table &t, const QString &aPor, const QString &aMotivo) {
    // One clock reading serves both fields, so a header that had no DataHora gets exactly the same
    // time as CanceladoEm.
    const qz::DateTime agora = qz::DateTime::now();
    t.field(QStringLiteral("Cancelado")).setBool(true);
    t.field(QStringLiteral("CanceladoPor")).setString(aPor);
    t.field(QStringLiteral("CanceladoEm")).setDateTime(agora);
    // An existing DataHora stays as it is. The value left here is later copied to lines and stock
    // rows without a time, so it has to be set before they are processed.
    if (semDataCancela(t, QStringLiteral("DataHora"))) t.field(QStringLiteral("DataHora")).setDateTime(agora);
    t.field(QStringLiteral("UpdID")).setGuid(qz::Guid::create());
    t.field(QStringLiteral("MotivoCanc")).setString(aMotivo);
}

// A sale paid by payment link asks for its refund, unless it was refunded already. Returns the link row's UID
// (empty when none is to be refunded).
QString pedeReembolso(qz::db::Table &t) {
    // The row must already be in edit state, and the caller posts it. A StatusReembolso of 2
    // blocks a new request, while a row already at 1 is just set to 1 again.
    const std::int64_t statusVq = t.field(QStringLiteral("StatusVq")).asInt64();
    const bool reembolso =
        (statusVq == 1 || statusVq == 2 || statusVq == 4 || statusVq == 5 || statusVq == 100) &&
        t.field(QStringLiteral("StatusReembolso")).asInt64() != 2;
    if (!reembolso) return {};
    t.field(QStringLiteral("StatusReembolso")).setInt(1);
    // With a null Vq_UID the header still asks for its refund, but the empty result makes
    // reembolsaLink do nothing.
    return t.field(QStringLiteral("Vq_UID")).isNull() ? QString()
                                                      : t.field(QStringLiteral("Vq_UID")).asGuid().toString();
}

void reembolsaLink(TDM &dm, const QString &aVqUID) {
    if (aVqUID.isEmpty()) return;
    // The payment link waits for its refund as well.
    dm.tTiluza.refresh();
    // A UID without a row in tTiluza is passed over silently; the header keeps its refund mark.
    if (dm.tTiluza.locate(QStringLiteral("UID"), {Variant(aVqUID)})) {
        dm.tTiluza.edit();
        dm.tTiluza.field(QStringLiteral("StatusReembolso")).setInt(1);
        dm.tTiluza.post();
    }
}

// A stock line's row takes the transaction's session and time when it had none. False without the row;
// otherwise the row stays current in tMovEst.
bool datasDaLinha(TDM &dm, std::int64_t aItemID, std::int64_t aCaixaTran, qz::DateTime aDataHora) {
    if (!dm.tMovEst.locate(QStringLiteral("ID"), {chave(aItemID)})) return false;
    dm.tMovEst.edit();
    // Only a session of 0 is replaced; a stock row that belongs to a session keeps it.
    if (dm.tMovEst.field(QStringLiteral("Caixa")).asInt64() == 0)
        dm.tMovEst.field(QStringLiteral("Caixa")).setInt64(aCaixaTran);
    if (semDataCancela(dm.tMovEst, QStringLiteral("DataHora")))
        dm.tMovEst.field(QStringLiteral("DataHora")).setDateTime(aDataHora);
    dm.tMovEst.post();
    return true;
}

// The open line's debt row (aTipoItem, aItemID) loses aValor; below 0.01 it goes. A stock line's debt row
// also carries the item's own tax added on top, which its open amount leaves out: that tax goes with it.
void baixaDebito(TDM &dm, int aTipoItem, std::int64_t aItemID, Currency aValor) {
    // The index is set first because findKey below passes its values in the order type, item ID. A
    // debt row that does not exist means there is nothing to take off.
    garanteIndice(dm.tDebito, QStringLiteral("ITipoID"));
    dm.tDebito.refresh();
    if (!dm.tDebito.findKey({Variant(aTipoItem), chave(aItemID)})) return;
    // With a Valor of 30.00, taking off 20.00 leaves a row of 10.00, while taking off 29.995
    // leaves 0.005 and the row is deleted. A result below zero deletes it too.
    const Currency resto = dm.tDebito.field(QStringLiteral("Valor")).asCurrency() - aValor;
    if (resto < kDebitoMinimo) {
        dm.tDebito.deleteRecord();
    } else {
        dm.tDebito.edit();
        dm.tDebito.field(QStringLiteral("Valor")).setCurrency(resto);
        dm.tDebito.post();
    }
}

// The open amount of line aITran (its computed Debito), read before it is cancelled.
Currency abertoDaLinha(TDM &dm, std::int64_t aITran) {
    // Besides returning the amount, this leaves tITran on the line, and cancelaLinha reads the
    // customer from there. A missing line throws instead of returning zero, since zero would pass
    // for a line that is fully paid.
    garanteIndice(dm.tITran, QStringLiteral("IID"));
    dm.tITran.refresh();
    if (!dm.tITran.findKey({chave(aITran)}))
        throw EVeltrin(QStringLiteral("ITran %1 não encontrado").arg(aITran));
    return dm.tITran.field(QStringLiteral("Debito")).asCurrency();
}

// The line is cancelled (its handler takes its points back), with a session (aCash, unless 0) and a time
// when it had none.
void cancelaITran(TDM &dm, std::int64_t aITran, std::int32_t aCash, qz::DateTime aDataHora) {
    garanteIndice(dm.tITran, QStringLiteral("IID"));
    if (!dm.tITran.findKey({chave(aITran)}))
        throw EVeltrin(QStringLiteral("ITran %1 não encontrado").arg(aITran));
    dm.tITran.edit();
    // The session is filled only when the caller passes one and the line has none. CancelaTranNFe
    // passes 0, which leaves the line's session untouched.
    if (aCash != 0 && dm.tITran.field(QStringLiteral("Caixa")).asInt64() == 0)
        dm.tITran.field(QStringLiteral("Caixa")).setInt64(aCash);
    if (semDataCancela(dm.tITran, QStringLiteral("DataHora")))
        dm.tITran.field(QStringLiteral("DataHora")).setDateTime(aDataHora);
    dm.tITran.field(QStringLiteral("Cancelado")).setBool(true);
    dm.tITran.post();
}

// The stock row aItemID is cancelled at its place in the product's chain and the later rows re-chained. It is
// left current in tMovEst; false without the row.
bool cancelaMovEst(TDM &dm, std::int64_t aItemID) {
    if (!dm.tMovEst.locate(QStringLiteral("ID"), {chave(aItemID)})) return false;
    const std::int32_t produto = std::int32_t(dm.tMovEst.field(QStringLiteral("Produto")).asInt64());
    // Date and ID together give the row's place among the product's movements, so both are needed
    // to find the balance before it and the rows after it.
    const qz::DateTime dh = dm.tMovEst.field(QStringLiteral("DataHora")).asDateTime();
    // Read while the row still moves stock: a cancelled row's factor is 0.
    const std::int64_t fator = dm.tMovEst.field(QStringLiteral("Fator")).asInt64();
    // The balance before the row is worked out afresh and stored in EstoqueAnt, then handed on as
    // the start for the later rows. If it is 10 and the row took out 3, the rows after it had
    // started from 7 and now start from 10.
    const double estoqueAnt = dm.ObtemSaldoAnt(produto, std::int32_t(aItemID), dh);
    dm.tMovEst.edit();
    dm.tMovEst.field(QStringLiteral("Cancelado")).setBool(true);
    dm.tMovEst.field(QStringLiteral("EstoqueAnt")).setDouble(estoqueAnt);
    dm.tMovEst.post();
    // A row whose factor was already 0 moved no stock, so the balances after it do not change and
    // the re-chaining is skipped.
    if (fator != 0) dm.AjustaSaldoPost(produto, dh, std::int32_t(aItemID), estoqueAnt, true);
    // The row is located again because callers read further fields from tMovEst right after this
    // call, and the re-chaining works on other rows of the product.
    return dm.tMovEst.locate(QStringLiteral("ID"), {chave(aItemID)});
}

// Declared here because CancelarTran calls it before its definition. The second unnamed namespace
// further down is the same one within this source file, so the two signatures must stay identical.
std::int32_t cancelaLinha(TDM &dm, std::int32_t aTipo, std::int32_t aCash, std::int64_t aCaixaTran,
                          qz::DateTime aDataHora, std::int64_t aITran, int aTipoItem, std::int64_t aItemID,
                          Currency aPago, Currency aDesconto);

} // namespace

// Returns 0 when the transaction is cancelled, or was already by the same request. Otherwise the
// code tells what stopped it: 39 PodeAlterarTran refused, 3 a row is missing, 35 another cash
// session, 53 or 38 the customer's credit does not allow it, 56 CanCommit refused. The header is
// marked first, then payments, debts, customer credit and lines are reversed. Many refusals
// therefore come after rows were changed, and each of them must leave before tr.Commit().
std::int32_t TDM::CancelarTran(std::int32_t aID, const QString &aFunc, const QString &aMotivo) {
    LogDebug(QStringLiteral("CancelarTran 1"));
    // tCred and tInut are in this list because cancelaLinha and InutilizarNF write to them;
    // CancelaTranNFe calls neither function and does not name them.
    TTranDM tr(*this, {&tTran, &tITran, &tMovEst, &tMovEstTax, &tCli, &tProduto, &tCaixa, &tDebito, &tPagEsp,
                       &tRecebiveis, &tCred, &tCP, &tTiluza, &tNFE, &tInut});
    tr.AdiaEscritas();
    for (qz::db::Table *t : {&tTran2, &tAuxTran, &tTranAux, &tAuxME, &tAuxITran, &tAuxCli})
        tr.Observa(*t);
    const std::int32_t cash = NumCaixaAberto();

    LogDebug(QStringLiteral("CancelarTran 2"));
    // This comes before PodeAlterarTran and the session test, so a repeated request gets its 0
    // whatever those would answer now. Nothing is reversed a second time and no notification is
    // sent.
    if (canceladaPeloMesmoPedido(FDB, aID, aFunc, aMotivo)) {
        WriteDebugLog(QStringLiteral("CancelarTran - cancelamento repetido - Tran: %1").arg(aID), true);
        return 0;
    }
    if (!PodeAlterarTran(aID)) return 39;
    garanteIndice(tTran2, QStringLiteral("IID"));
    tTran2.refresh();
    if (!tTran2.findKey({chave(aID)})) {
        LogDebug(QStringLiteral("CancelarTran qzerrItemInexistente"));
        return 3;
    }
    qz::db::Table &t = tTran2;
    // This program never turns on cancelling a transaction of another cash session.
    const std::int64_t caixaRow = t.field(QStringLiteral("Caixa")).asInt64();
    // A row without a session passes this test and is given the open session further down. A row
    // that has one must match the open session exactly.
    if (caixaRow != 0 && caixaRow != cash) return 35;

    LogDebug(QStringLiteral("CancelarTran 3"));
    const std::int32_t tipo = std::int32_t(t.field(QStringLiteral("Tipo")).asInt64());
    const std::int64_t cliente = t.field(QStringLiteral("Cliente")).asInt64();
    const qz::Guid uid = t.field(QStringLiteral("UID")).asGuid();
    // Read from the stored row before it is edited, and applied to the customer only later, once
    // tCli is positioned.
    const Currency creditoVenda = creditoDaVenda(t);
    t.edit();
    marcaCancelada(t, aFunc, aMotivo);
    if (caixaRow == 0) t.field(QStringLiteral("Caixa")).setInt64(cash);
    const QString vqUID = pedeReembolso(t);
    t.post();
    reembolsaLink(*this, vqUID);

    LogDebug(QStringLiteral("CancelarTran 4"));
    SalvaSaldoEsp(std::uint32_t(aID), TListEsp());
    // The header is looked up again after SalvaSaldoEsp, and the values below come from the row as
    // posted. DataHora and Caixa are thus the ones filled in above, which the lines inherit when
    // they have none.
    garanteIndice(tTran2, QStringLiteral("IID"));
    tTran2.refresh();
    if (!tTran2.findKey({chave(aID)})) throw EVeltrin(QStringLiteral("Tran %1 não encontrado").arg(aID));
    const qz::DateTime dataHora = t.field(QStringLiteral("DataHora")).asDateTime();
    const std::int64_t caixaTran = t.field(QStringLiteral("Caixa")).asInt64();
    // A double column kept for peers: read as the decimal it stores, so the credit comes back to the cent.
    const Currency qtdTempo = t.field(QStringLiteral("QtdTempo")).asCurrency();
    const Currency total = t.field(QStringLiteral("Total")).asCurrency();
    const std::int64_t opDevValor = t.field(QStringLiteral("OpDevValor")).asInt64();

    LogDebug(QStringLiteral("CancelarTran 5"));
    InutilizarNF(aID);

    LogDebug(QStringLiteral("CancelarTran 6"));
    CancelarPagEsp(aID);
    CancelarRecebiveis(uid);

    LogDebug(QStringLiteral("CancelarTran 7.1 aID %1").arg(aID));
    garanteIndice(tDebito, QStringLiteral("ITipoID"));
    tDebito.refresh();
    // A debt row of type 6 is keyed by the ID of the transaction itself, not by that of one of its
    // items, so the line loop would not reach it.
    if (tDebito.findKey({Variant(6), chave(aID)})) tDebito.deleteRecord();

    const bool contaCorrente = ConfigGlobal().DebitoCCAtivo();
    garanteIndice(tCli, QStringLiteral("IID"));
    tCli.refresh();
    // The credit steps below edit whichever row is current in tCli, so this lookup must succeed
    // and nothing may move tCli in between. Without a customer they are all skipped.
    const bool temCli = cliente > 0 && tCli.findKey({chave(cliente)});
    if (tipo == ttCreditoMenos && temCli) {
        tCli.edit();
        tCli.field(QStringLiteral("ValorCred"))
            .setCurrency(tCli.field(QStringLiteral("ValorCred")).asCurrency() + qtdTempo);
        tCli.post();
    }
    if (tipo == ttDevolucao && opDevValor == 0 && !contaCorrente && temCli) {
        const Currency cred = tCli.field(QStringLiteral("ValorCred")).asCurrency();
        // The test looks at the balance before the subtraction. A balance already below zero is
        // refused, while 5.00 less a Total of 8.00 goes through and is stored as -3.00.
        if (cred < Currency()) return 53;
        tCli.edit();
        tCli.field(QStringLiteral("ValorCred")).setCurrency(cred - total);
        tCli.post();
    }
    if (!creditoVenda.isZero() && !contaCorrente && temCli) {
        // The credit the sale spent comes back; the change it kept as credit goes, unless already spent.
        const Currency cred = tCli.field(QStringLiteral("ValorCred")).asCurrency() - creditoVenda;
        // Refused only when the cancel takes credit away. With a balance of 2.00 and 5.00 kept as
        // change the result would be -3.00, so 38 is returned. With creditoVenda at -3.00 the
        // balance rises to 5.00 and the test does not apply.
        if (creditoVenda > Currency() && cred < Currency()) return 38;
        tCli.edit();
        tCli.field(QStringLiteral("ValorCred")).setCurrency(cred);
        tCli.post();
    }

    LogDebug(QStringLiteral("CancelarTran 8"));
    // With the current account active, types flagged SemItensCC have no lines processed here;
    // their effect on the customer is left to the current account update near the end.
    if (!(contaCorrente && tipoSemItensCC(tipo))) {
        for (const LinhaCanc &l : linhasDaTran(FDB, aID)) {
            const std::int32_t r = cancelaLinha(*this, tipo, cash, caixaTran, dataHora, l.id, l.tipoItem,
                                                l.itemID, l.pago, l.desconto);
            // The first line that fails ends the whole cancel before the commit; the remaining
            // lines are not tried.
            if (r != 0) return r;
        }
    }

    LogDebug(QStringLiteral("CancelarTran 9"));
    if (tr.Iniciou() && !FidControl.CanCommit(true)) return 56;

    LogDebug(QStringLiteral("CancelarTran 10"));
    tCli.refresh();
    // RefreshDebitoCliente takes no customer argument, so tCli has to stand on the right row when
    // it is called. It runs after the lines, when their debts have been changed.
    if (cliente > 0 && tCli.findKey({chave(cliente)})) RefreshDebitoCliente();

    LogDebug(QStringLiteral("CancelarTran 11"));
    // Both statements select rows by this UID alone, so they are not run without one.
    if (!uid.isEmpty()) {
        // CP rows paid by a ttPagamentoCP transaction exist apart from it, so they are kept and
        // set back to unpaid, with their link to the transaction cleared. For the other types the
        // CP rows carrying the transaction's UID are deleted with it.
        if (tipo == ttPagamentoCP)
            ExecQuery(
                QStringLiteral("UPDATE CP SET ValorPago = 0, Baixado = :nao, Pagamento = NULL, Tran = NULL "
                               "WHERE Tran = :uid"),
                {{QStringLiteral("nao"), Variant(false)}, {QStringLiteral("uid"), Variant(uid.toString())}});
        else
            ExecQuery(QStringLiteral("DELETE FROM CP WHERE Tran = :uid"),
                      {{QStringLiteral("uid"), Variant(uid.toString())}});
    }

    LogDebug(QStringLiteral("CancelarTran 12"));
    // This comes after the header and lines are marked cancelled, and the customer's totals are
    // updated after the account entries.
    if (contaCorrente && cliente > 0) {
        LogDebug(QStringLiteral("AtualizaCC_Tran Canc Cli %1").arg(cliente));
        atualizaCC_Tran(true, std::uint32_t(aID), std::uint32_t(cliente));
        atualizaDebCredCli(std::uint32_t(cliente));
    }
    LogDebug(QStringLiteral("CancelarTran 13"));
    tr.Commit();
    // Sent only once the commit has been made; the refusals above return without notifying.
    NotificaHost(ntTranCancelada, uid);
    return 0;
}

// Returns an empty string on success and otherwise a message for the user. The fiscal document's
// own cancellation decides here, so the cash session is not compared and the customer's credit
// cannot refuse it. User and reason come from the NFE row, not from the caller.
QString TDM::CancelaTranNFe(const QString &aNFe) {
    LogDebug(QStringLiteral("CancelaTranNFe"));
    TTranDM tr(*this, {&tCaixa, &tCli, &tDebito, &tTran, &tITran, &tMovEst, &tProduto, &tPagEsp, &tTiluza,
                       &tRecebiveis, &tNFE, &tCP});
    tr.AdiaEscritas();
    for (qz::db::Table *t : {&tTran2, &tAuxTran, &tTranAux, &tAuxME, &tAuxITran, &tAuxCli})
        tr.Observa(*t);

    std::int32_t id = 0;
    {
        qz::db::Query q(FDB, QStringLiteral("SELECT ID FROM Tran WHERE ChaveNFE = :chave ORDER BY ID"));
        q.setParam(QStringLiteral("chave"), Variant(aNFe));
        q.open();
        // An empty key is answered like an unknown one, so it cannot select a transaction whose
        // ChaveNFE is blank. If several rows share a key, the one with the lowest ID is taken.
        if (aNFe.isEmpty() || q.isEmpty())
            return QStringLiteral("Transação não encontrada no banco de dados");
        id = q.field(0).asInt();
    }
    garanteIndice(tTran2, QStringLiteral("IID"));
    tTran2.refresh();
    if (!tTran2.findKey({chave(id)})) return QStringLiteral("Transação não encontrada no banco de dados");
    qz::db::Table &t = tTran2;
    const std::int64_t tipoNFE = t.field(QStringLiteral("TipoNFE")).asInt64();

    std::int64_t numSeq = 0;
    QString canceladoPor, justCanc;
    {
        // For type 2 the key alone selects the document. The other types must also match the
        // transaction's environment and have a Status of 100 or 101. In both cases the lowest
        // NumSeq is used.
        qz::db::Query n(FDB, tipoNFE == 2
                                 ? QStringLiteral("SELECT NumSeq, CanceladoPor, JustCanc FROM NFE "
                                                  "WHERE Chave = :chave ORDER BY NumSeq")
                                 : QStringLiteral("SELECT NumSeq, CanceladoPor, JustCanc FROM NFE "
                                                  "WHERE Chave = :chave AND tpAmb = :amb AND Status >= 100 "
                                                  "AND Status <= 101 ORDER BY NumSeq"));
        n.setParam(QStringLiteral("chave"), Variant(aNFe));
        // The parameter is set only for the statement that contains :amb.
        if (tipoNFE != 2)
            n.setParam(QStringLiteral("amb"), Variant(t.field(QStringLiteral("AmbNFe")).asInt64()));
        n.open();
        if (n.isEmpty()) {
            switch (tipoNFE) {
            case 1:
                return QStringLiteral("NFCe não encontrada no banco de dados");
            case 2:
                return QStringLiteral("SAT não encontrada no banco de dados");
            case 3:
                return QStringLiteral("NFe não encontrada no banco de dados");
            default:
                // Nothing was cancelled, so the caller must not take it as done.
                return QStringLiteral("Tipo de documento fiscal desconhecido");
            }
        }
        numSeq = n.field(0).asInt64();
        canceladoPor = n.field(1).asString();
        justCanc = n.field(2).asString();
    }

    const std::int64_t cliente = t.field(QStringLiteral("Cliente")).asInt64();
    const qz::Guid uid = t.field(QStringLiteral("UID")).asGuid();
    const Currency creditoVenda = creditoDaVenda(t);
    t.edit();
    marcaCancelada(t, canceladoPor, justCanc);
    t.field(QStringLiteral("StatusCanc")).setInt(5);
    const QString vqUID = pedeReembolso(t);
    t.post();
    reembolsaLink(*this, vqUID);

    SalvaSaldoEsp(std::uint32_t(id), TListEsp());
    // Only the NFE row chosen above is updated, by its NumSeq, even if others share the key. It
    // gets the same StatusCanc of 5 as the header.
    ExecQuery(QStringLiteral("UPDATE NFE SET StatusCanc = 5 WHERE NumSeq = :n"),
              {{QStringLiteral("n"), Variant(numSeq)}});
    garanteIndice(tTran2, QStringLiteral("IID"));
    tTran2.refresh();
    if (!tTran2.findKey({chave(id)})) throw EVeltrin(QStringLiteral("Tran %1 não encontrado").arg(id));
    const qz::DateTime dataHora = t.field(QStringLiteral("DataHora")).asDateTime();
    const std::int64_t caixaTran = t.field(QStringLiteral("Caixa")).asInt64();

    CancelarPagEsp(id);
    CancelarRecebiveis(uid);

    for (const LinhaCanc &l : linhasDaTran(FDB, id)) {
        Currency taxItem;
        // A missing stock row does not stop the cancel here: the tax stays zero and the line is
        // still cancelled. When the row is found it stays current, which is what lets the tax be
        // read from it.
        if (l.tipoItem == ItemEstoque && datasDaLinha(*this, l.itemID, caixaTran, dataHora))
            taxItem = tMovEst.field(QStringLiteral("tax_incluir")).asCurrency();
        // With 10.00 open on the line and 0.50 of tax on top, 10.50 is taken off the debt row;
        // using 10.00 alone would leave a debt of 0.50 behind. The amount has to be read before
        // cancelaITran marks the line.
        const Currency aberto = abertoDaLinha(*this, l.id) + taxItem;
        if (aberto > kAbertoMinimo) baixaDebito(*this, l.tipoItem, l.itemID, aberto);
        cancelaITran(*this, l.id, 0, dataHora);
        if (l.tipoItem == ItemEstoque) cancelaMovEst(*this, l.itemID);
    }

    garanteIndice(tCli, QStringLiteral("IID"));
    tCli.refresh();
    if (cliente > 0 && tCli.findKey({chave(cliente)})) {
        // With the current account active the credit is not changed directly; the update further
        // down recomputes the customer from the account.
        if (!creditoVenda.isZero() && !ConfigGlobal().DebitoCCAtivo()) {
            // The document is cancelled at the authority already: the credit follows even below 0.
            tCli.edit();
            tCli.field(QStringLiteral("ValorCred"))
                .setCurrency(tCli.field(QStringLiteral("ValorCred")).asCurrency() - creditoVenda);
            tCli.post();
        }
        RefreshDebitoCliente();
    }
    if (!uid.isEmpty())
        ExecQuery(QStringLiteral("DELETE FROM CP WHERE Tran = :uid"),
                  {{QStringLiteral("uid"), Variant(uid.toString())}});
    if (ConfigGlobal().DebitoCCAtivo() && cliente > 0) {
        LogDebug(QStringLiteral("AtualizaCC_Tran Canc Cli %1").arg(cliente));
        atualizaCC_Tran(true, std::uint32_t(id), std::uint32_t(cliente));
        atualizaDebCredCli(std::uint32_t(cliente));
    }
    tr.Commit();
    // This path announces ntTranSalva, where CancelarTran sends ntTranCancelada.
    NotificaHost(ntTranSalva, uid);
    return {};
}

namespace {

// Reverses one line and returns 0, or a code that makes CancelarTran stop. An ordinary line loses
// its open debt, is cancelled, and then has its stock or credit row undone. A line of a debt
// payment refers to another transaction's item, so it puts the debt back and leaves that item
// itself uncancelled.
std::int32_t cancelaLinha(TDM &dm, std::int32_t aTipo, std::int32_t aCash, std::int64_t aCaixaTran,
                          qz::DateTime aDataHora, std::int64_t aITran, int aTipoItem, std::int64_t aItemID,
                          Currency aPago, Currency aDesconto) {
    const bool pagaDebito = aTipo == ttPagDebito;
    Currency taxItem;
    if (aTipoItem == ItemEstoque) {
        if (!datasDaLinha(dm, aItemID, aCaixaTran, aDataHora)) return 3;
        taxItem = dm.tMovEst.field(QStringLiteral("tax_incluir")).asCurrency();
    } else if (aTipoItem == ItemCredito) {
        garanteIndice(dm.tCred, QStringLiteral("IID"));
        dm.tCred.refresh();
        // The credit row is checked before the line or its debt is touched; it is looked up again
        // later, when it is cancelled.
        if (!dm.tCred.findKey({chave(aItemID)})) return 3;
    }

    // The line's open amount leaves out the item's own tax added on top, which its debt row carries.
    const Currency aberto = abertoDaLinha(dm, aITran) + (pagaDebito ? Currency() : taxItem);
    if (aberto <= kAbertoMinimo) {
        // Only a debt payment paid something of another transaction's line.
        if (pagaDebito) {
            garanteIndice(dm.tDebito, QStringLiteral("ITipoID"));
            dm.tDebito.refresh();
            // The debt row is gone if the payment settled it in full and still there if it settled
            // a part, so both cases are handled.
            const bool temDeb = dm.tDebito.findKey({Variant(aTipoItem), chave(aItemID)});
            if (temDeb)
                dm.tDebito.edit();
            else
                dm.tDebito.insert();
            dm.tDebito.field(QStringLiteral("Tipo")).setInt64(aTipoItem);
            dm.tDebito.field(QStringLiteral("ID")).setInt64(aItemID);
            // tITran still stands on this line from abertoDaLinha, so the customer is the line's
            // own.
            dm.tDebito.field(QStringLiteral("Cliente"))
                .setInt64(dm.tITran.field(QStringLiteral("Cliente")).asInt64());
            dm.tDebito.field(QStringLiteral("Data")).setDateTime(aDataHora);
            const Currency antes =
                temDeb ? dm.tDebito.field(QStringLiteral("Valor")).asCurrency() : Currency();
            // The discount had reduced the debt as well as the payment, so both return. Paid 30.00
            // with 5.00 of discount, a debt row still holding 20.00 goes to 55.00, and a new row
            // starts at 35.00.
            dm.tDebito.field(QStringLiteral("Valor")).setCurrency(antes + aPago + aDesconto);
            dm.tDebito.post();
            if (aTipoItem == ItemEstoque && dm.tMovEst.locate(QStringLiteral("ID"), {chave(aItemID)})) {
                // The stock row keeps running totals of what was paid and discounted after the
                // sale. They drop by the same two amounts that went back to the debt.
                dm.tMovEst.edit();
                dm.tMovEst.field(QStringLiteral("PagoPost"))
                    .setCurrency(dm.tMovEst.field(QStringLiteral("PagoPost")).asCurrency() - aPago);
                dm.tMovEst.field(QStringLiteral("DescPost"))
                    .setCurrency(dm.tMovEst.field(QStringLiteral("DescPost")).asCurrency() - aDesconto);
                dm.tMovEst.post();
            }
        }
    } else {
        baixaDebito(dm, aTipoItem, aItemID, aberto);
    }

    cancelaITran(dm, aITran, aCash, aDataHora);

    // A debt payment ends here. Going on would cancel the stock or credit row of the transaction
    // whose debt it had paid.
    if (pagaDebito) return 0;
    if (aTipoItem == ItemEstoque) {
        if (!cancelaMovEst(dm, aItemID)) return 3;
        // Both values come from the row that cancelaMovEst left current, so they must be read
        // before tMovEst moves.
        const Currency debDev = dm.tMovEst.field(QStringLiteral("DebDev")).asCurrency();
        const std::int64_t idRef = dm.tMovEst.field(QStringLiteral("ID_ref")).asInt64();
        if (debDev > Currency()) {
            // The return had settled a debt of the sold item: it comes back.
            garanteIndice(dm.tDebito, QStringLiteral("ITipoID"));
            dm.tDebito.refresh();
            // Type 1 is the stock item type, and idRef is the sold item that was returned. With
            // DebDev 12.00, an existing debt of 8.00 becomes 20.00.
            if (dm.tDebito.findKey({Variant(1), chave(idRef)})) {
                dm.tDebito.edit();
                dm.tDebito.field(QStringLiteral("Valor"))
                    .setCurrency(dm.tDebito.field(QStringLiteral("Valor")).asCurrency() + debDev);
                dm.tDebito.post();
            } else {
                // The settled debt row no longer exists, so customer and date for the new one are
                // taken from the sold item's movement. Without that movement the debt cannot be
                // rebuilt, and the cancel stops with 3.
                qz::db::Query v(dm.DB(),
                                QStringLiteral("SELECT Cliente, DataHora FROM MovEst WHERE ID = :id"));
                v.setParam(QStringLiteral("id"), chave(idRef));
                v.open();
                if (v.isEmpty()) {
                    WriteDebugLog(
                        QStringLiteral("qzDMServ.TDM.CancelarTran - MovEst não escontrado %1").arg(idRef),
                        true);
                    return 3;
                }
                dm.tDebito.insert();
                dm.tDebito.field(QStringLiteral("Cliente")).setInt64(v.field(0).asInt64());
                dm.tDebito.field(QStringLiteral("Data")).setVariant(v.field(1).asVariant());
                dm.tDebito.field(QStringLiteral("Tipo")).setInt(1);
                dm.tDebito.field(QStringLiteral("ID")).setInt64(idRef);
                dm.tDebito.field(QStringLiteral("Valor")).setCurrency(debDev);
                dm.tDebito.post();
            }
        }
    } else if (aTipoItem == ItemCredito) {
        garanteIndice(dm.tCred, QStringLiteral("IID"));
        dm.tCred.refresh();
        if (!dm.tCred.findKey({chave(aItemID)})) return 3;
        // Adicionar tells which way the line moved the credit, and the cancel goes the other way.
        // For a Valor of 50.00, a line that added credit takes a balance of 80.00 to 30.00, and
        // one that spent it takes 30.00 to 80.00.
        const bool adicionar = dm.tCred.field(QStringLiteral("Adicionar")).asBool();
        const Currency valor = dm.tCred.field(QStringLiteral("Valor")).asCurrency();
        const std::int64_t cli = dm.tCred.field(QStringLiteral("Cliente")).asInt64();
        dm.tCred.edit();
        dm.tCred.field(QStringLiteral("Cancelado")).setBool(true);
        dm.tCred.post();
        garanteIndice(dm.tCli, QStringLiteral("IID"));
        dm.tCli.refresh();
        if (cli == 0 || !dm.tCli.findKey({chave(cli)})) return 3;
        const Currency cred = dm.tCli.field(QStringLiteral("ValorCred")).asCurrency();
        // Credit the customer has already spent cannot be taken back: 50.00 against a balance of
        // 30.00 gives 38. The credit row is already posted as cancelled at this point, so the
        // caller must not commit after this code.
        if (adicionar && valor > cred) return 38;
        dm.tCli.edit();
        dm.tCli.field(QStringLiteral("ValorCred")).setCurrency(adicionar ? cred - valor : cred + valor);
        dm.tCli.post();
    }
    return 0;
}

} // namespace

// Records a request to void the number of a fiscal note that belongs to the cancelled transaction.
// It returns without a result when there is nothing to void, and the cancel goes on either way. It
// runs inside CancelarTran's transaction, which has tInut in its table list.
void TDM::InutilizarNF(std::int32_t aID) {
    qz::db::Query t(FDB, QStringLiteral("SELECT StatusNFE, TipoNFE, UID FROM Tran WHERE ID = :id"));
    t.setParam(QStringLiteral("id"), chave(aID));
    t.open();
    if (t.isEmpty() || t.field(0).asInt64() != 50) return;
    const std::int64_t tipoNFE = t.field(1).asInt64();
    if (tipoNFE != 3 && tipoNFE != 1) return;
    const QString uidTran = t.field(2).asGuid().toString();
    LogDebug(QStringLiteral("CancelarTran.InutilizarNF"));
    // Several NFE rows may exist for one transaction and type. The highest NumSeq comes first and
    // is the only one looked at.
    qz::db::Query n(FDB,
                    QStringLiteral("SELECT NumSeq, StatusInut, Numero, StatusNF, DataHora, tpAmb, UID, Serie "
                                   "FROM NFE WHERE Tran = :tran AND TipoDoc = :tipo ORDER BY NumSeq DESC"));
    n.setParam(QStringLiteral("tran"), Variant(uidTran));
    n.setParam(QStringLiteral("tipo"), Variant(tipoNFE));
    n.open();
    LogDebug(QStringLiteral("CancelarTran.InutilizarNF - 2"));
    // A StatusInut of 1 or more means the number was already put up for voiding, and a Numero of 0
    // means there is no number to void.
    if (n.isEmpty() || n.field(1).asInt64() >= 1 || n.field(2).asInt64() == 0) return;
    const std::int64_t rej = n.field(3).asInt64();
    // The table nfe_inut_rejok lists rejection codes for which no request is made; a match ends
    // the method.
    qz::db::Query ok(FDB, QStringLiteral("SELECT ID FROM nfe_inut_rejok WHERE rej = :rej"));
    ok.setParam(QStringLiteral("rej"), Variant(rej));
    ok.open();
    if (!ok.isEmpty()) return;
    LogDebug(QStringLiteral("CancelarTran.InutilizarNF - 3"));
    const qz::Guid uidInut = qz::Guid::create();
    const qz::DateTime dh = n.field(4).asDateTime();
    tInut.insert();
    tInut.field(QStringLiteral("UID")).setGuid(uidInut);
    tInut.field(QStringLiteral("Status")).setInt(1);
    tInut.field(QStringLiteral("TipoDoc")).setInt64(tipoNFE);
    tInut.field(QStringLiteral("DataHora")).setDateTime(dh);
    // A document without a date gets year 0 instead of a year taken from a zero date.
    tInut.field(QStringLiteral("Ano")).setInt64(dh.isZero() ? 0 : dh.date().year());
    tInut.field(QStringLiteral("tpAmb")).setInt64(n.field(5).asInt64());
    tInut.field(QStringLiteral("Just"))
        .setString(rej == 9999 ? QStringLiteral("Falha de software ao gerar NF")
                               : QStringLiteral("NF rejeitada pela SEFAZ"));
    // The request takes a range, and a single number is given as both ends: number 123 becomes 123
    // to 123.
    tInut.field(QStringLiteral("NumeroI")).setInt64(n.field(2).asInt64());
    tInut.field(QStringLiteral("NumeroF")).setInt64(n.field(2).asInt64());
    tInut.field(QStringLiteral("RejErro")).setBool(false);
    tInut.field(QStringLiteral("Manual")).setBool(false);
    tInut.field(QStringLiteral("Tran")).setString(uidTran);
    tInut.field(QStringLiteral("NFe")).setVariant(n.field(6).asVariant());
    tInut.field(QStringLiteral("Serie")).setString(n.field(7).asString());
    tInut.post();
    // Marks the document as requested, so a later call for it stops at the StatusInut test above
    // and does not insert a second request.
    ExecQuery(QStringLiteral("UPDATE NFE SET StatusInut = 1 WHERE NumSeq = :id"),
              {{QStringLiteral("id"), Variant(n.field(0).asInt64())}});
    NotificaHost(ntInutilizacao, uidInut);
    LogDebug(QStringLiteral("CancelarTran.InutilizarNF - 4"));
}
