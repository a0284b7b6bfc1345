// A customer's debt payment (request 9395): its transaction row, one line per debt paid, the debts lowered,
// the payment split with its cash chain entry, in one table-locked database transaction.
#include "base/qzDebugLog.h"
#include "engine/AuxiliaresDM.h"
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "objects/qzConfig.h"
#include "objects/qzDebito.h"
#include "objects/qzSaldoEsp.h"
#include "platform/db/Query.h"

using dm::garanteIndice;
using qz::Currency;
using qz::Variant;

namespace {

const Currency kDebitoMinimoPag = Currency::fromString(QStringLiteral("0.01"));

} // namespace

std::int32_t TDM::tranDoUID(const qz::Guid &aUID) {
    if (aUID.isEmpty()) return 0;
    qz::db::Query q(FDB, QStringLiteral("SELECT ID FROM Tran WHERE UID = :uid ORDER BY ID"));
    q.setParam(QStringLiteral("uid"), Variant(aUID.toString()));
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

std::int32_t TDM::SalvaPagDebito(TqzDebito &aDeb) {
    TTranDM tr(*this, {&tDebito, &tCli, &tCaixa, &tTran, &tITran, &tCred, &tMovEst, &tPagEsp, &tRecebiveis});
    tr.AdiaEscritas();
    for (qz::db::Table *t : {&tTran2, &tAuxTran, &tbTran, &tAuxME})
        tr.Observa(*t);
    aDeb.DataHora = qz::DateTime::now();
    if (const std::int32_t guardada = tranDoUID(aDeb.NativeGuid())) {
        LogDebug(QStringLiteral("TDM.SalvaPagDebito - já gravado: ") + aDeb.UID());
        aDeb.SetID(guardada);
        return 0;
    }
    const std::int32_t caixa = NumCaixaAberto();
    if (caixa == 0) return 26;
    aDeb.SetCaixa(caixa);
    // A payment is stored live; only a cancel marks it, its lines with it.
    aDeb.SetCancelado(false);
    aDeb.CanceladoPor.clear();
    aDeb.CanceladoEm = qz::DateTime();

    garanteIndice(tCli, QStringLiteral("IID"));
    tCli.refresh();
    const Variant cliente(std::int64_t(std::uint32_t(aDeb.Cliente)));
    if (aDeb.Cliente == 0 || !tCli.findKey({cliente})) return 3;
    // Credit spent on the debts, or change kept as credit, moves the customer's credit with the payment.
    const Currency credito = aDeb.PagEsp().Credito() - aDeb.PagEsp().CreditoUsado();
    const Currency valorCred = tCli.field(QStringLiteral("ValorCred")).asCurrency() + credito;
    if (credito < Currency() && valorCred < Currency() && !ConfigGlobal().DebitoCCAtivo()) return 11;
    tCli.edit();
    tCli.field(QStringLiteral("UltVisita")).setDateTime(aDeb.DataHora);
    if (!credito.isZero()) tCli.field(QStringLiteral("ValorCred")).setCurrency(valorCred);
    tCli.post();
    const QString nome = tCli.field(QStringLiteral("Nome")).asString();

    aDeb.SalvaDescPago();
    tTran.insert();
    aDeb.SalvaDataset(tTran);
    tTran.field(QStringLiteral("PagEsp")).setVariant(aDeb.PagEsp().IDEspecie());
    // Every transaction carries a UID: its receivables are keyed by it.
    tTran.field(QStringLiteral("UID"))
        .setGuid(aDeb.NativeGuid().isEmpty() ? qz::Guid::create() : aDeb.NativeGuid());
    tTran.field(QStringLiteral("Tipo")).setInt(8);
    tTran.field(QStringLiteral("NomeCliente")).setString(nome);
    tTran.field(QStringLiteral("CaixaPag")).setInt64(caixa);
    tTran.field(QStringLiteral("PagPend")).setBool(false);
    tTran.field(QStringLiteral("Cancelado")).setBool(false);
    // What a cancel gives back.
    tTran.field(QStringLiteral("Credito")).setCurrency(aDeb.PagEsp().Credito());
    tTran.field(QStringLiteral("CreditoUsado")).setCurrency(aDeb.PagEsp().CreditoUsado());
    tTran.field(QStringLiteral("ID")).setNull();
    tTran.post();
    const auto tranID = std::int32_t(tTran.field(QStringLiteral("ID")).asInt64());
    aDeb.SetID(tranID);

    for (int i = 0; i < aDeb.Itens().Count(); ++i) {
        TqzItemDebito &linha = *aDeb.Itens().GetItem(i);
        linha.idItemPos = std::uint8_t(i + 1);
        linha.idDataHora = aDeb.DataHora;
        tITran.insert();
        linha.SaveToITran(tITran);
        tITran.field(QStringLiteral("Cliente")).setInt64(std::uint32_t(aDeb.Cliente));
        tITran.field(QStringLiteral("CaixaPag")).setInt64(caixa);
        tITran.field(QStringLiteral("PagPend")).setBool(false);
        tITran.post(); // a stock line earns points on what it paid
        linha.idID = std::int32_t(tITran.field(QStringLiteral("ID")).asInt64());

        garanteIndice(tDebito, QStringLiteral("ITipoID"));
        tDebito.refresh();
        if (!tDebito.findKey({Variant(linha.idTipoItem), Variant(std::int64_t(linha.idItemID)), cliente})) {
            // A payment that cannot be stored whole is refused, so the money is not taken for nothing.
            LogDebug(QStringLiteral("TDM.SalvaPagDebito - débito não encontrado: tipo %1 item %2")
                         .arg(linha.idTipoItem)
                         .arg(linha.idItemID));
            return 3;
        }
        const Currency resto =
            tDebito.field(QStringLiteral("Valor")).asCurrency() - linha.idPago - linha.idDesconto;
        // A payment beyond the open debt (another terminal paid part of it since it was read) is refused
        // whole: the excess would otherwise vanish with the debt row.
        if (-resto >= kDebitoMinimoPag) {
            WriteDebugLog(
                QStringLiteral("TDM.SalvaPagDebito - pago além do débito: tipo %1 item %2 excesso %3")
                    .arg(linha.idTipoItem)
                    .arg(linha.idItemID)
                    .arg((-resto).toString()),
                true);
            return 69;
        }
        if (resto < kDebitoMinimoPag) {
            tDebito.deleteRecord();
        } else {
            tDebito.edit();
            tDebito.field(QStringLiteral("Valor")).setCurrency(resto);
            tDebito.post();
        }
        if (linha.idTipoItem == 1) {
            if (!tMovEst.locate(QStringLiteral("ID"), {Variant(std::int64_t(linha.idItemID))})) return 3;
            tMovEst.edit();
            tMovEst.field(QStringLiteral("PagoPost"))
                .setCurrency(tMovEst.field(QStringLiteral("PagoPost")).asCurrency() + linha.idPago);
            tMovEst.field(QStringLiteral("DescPost"))
                .setCurrency(tMovEst.field(QStringLiteral("DescPost")).asCurrency() + linha.idDesconto);
            tMovEst.post();
        }
    }

    SavePagEsp(tranID, 8, caixa, aDeb.DataHora, false, aDeb.PagEsp());
    SalvaSaldoEsp(std::uint32_t(tranID), *aDeb.PagEsp().getListEsp());

    garanteIndice(tCli, QStringLiteral("IID"));
    tCli.refresh();
    if (tCli.findKey({cliente})) RefreshDebitoCliente();
    if (!FidControl.CanCommit(false)) return 56;
    tr.Commit();
    return 0;
}
