// A change of a customer's credit (request 9406), also posted by the automatic loyalty award.
#include "base/qzDebugLog.h"
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzSalvaCredito.h"

using qz::Currency;
using qz::Variant;

// Writes three linked rows: the transaction, the credit row that points to it through Tran, and an
// item line that points to both through Tran and ItemID. Answers 26 without an open cash session,
// 3 for an unknown customer, 11 for a removal beyond the customer's credit, 56 when FidControl
// refuses and 0 once committed; a return before tr.Commit rolls back. DataHora and Caixa of aCred
// are overwritten here.
std::int32_t TDM::SalvaCredito(TqzSalvaCredito &aCred) {
    TTranDM tr(*this, {&tTran, &tCred, &tITran, &tCli, &tCaixa});
    tr.AdiaEscritas();
    aCred.DataHora = qz::DateTime::now();
    aCred.Caixa = std::uint32_t(NumCaixaAberto());
    if (aCred.Caixa == 0) return 26;
    if (tCli.indexName() != QLatin1String("IID")) tCli.setIndex(QStringLiteral("IID"));
    tCli.refresh();
    if (!tCli.findKey({Variant(std::int64_t(aCred.Cliente))})) return 3;
    // Only a removal is checked, and it may pass the stored credit by at most 10 raw Currency
    // units, so a tiny difference does not block it. With a credit of 50, removing 50 passes and
    // removing 60 is refused.
    if (!aCred.Adicionar &&
        aCred.Valor - tCli.field(QStringLiteral("ValorCred")).asCurrency() > Currency::fromRaw(10))
        return 11;
    const QString nome = tCli.field(QStringLiteral("Nome")).asString();
    const bool contaCorrente = ConfigGlobal().DebitoCCAtivo();
    // Read before the insert, so that the balance before this entry cannot already include it;
    // with the current account off, zero is stored.
    const Currency saldo = contaCorrente ? ultimoSaldoCC(aCred.Cliente) : Currency();
    const std::uint8_t tipo = aCred.TipoTran();

    tTran.insert();
    tTran.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    // Valor goes in as sent both ways; the column tells the direction, Credito for an addition and
    // CreditoUsado for a removal.
    if (aCred.Adicionar) {
        tTran.field(QStringLiteral("Descricao"))
            .setString(QStringLiteral("Valor Creditado = ") + MoedaStr(aCred.Valor));
        tTran.field(QStringLiteral("Credito")).setCurrency(aCred.Valor);
    } else {
        tTran.field(QStringLiteral("Descricao"))
            .setString(QStringLiteral("Valor Removido = ") + MoedaStr(aCred.Valor));
        tTran.field(QStringLiteral("CreditoUsado")).setCurrency(aCred.Valor);
    }
    tTran.field(QStringLiteral("NomeCliente")).setString(nome);
    tTran.field(QStringLiteral("SaldoAntCC")).setCurrency(saldo);
    tTran.field(QStringLiteral("Caixa")).setInt64(aCred.Caixa);
    tTran.field(QStringLiteral("DataHora")).setDateTime(aCred.DataHora);
    tTran.field(QStringLiteral("Tipo")).setInt64(tipo);
    tTran.field(QStringLiteral("FidResgate")).setBool(aCred.FidResgate);
    tTran.field(QStringLiteral("Cliente")).setInt64(aCred.Cliente);
    tTran.field(QStringLiteral("Func")).setString(aCred.Func);
    tTran.field(QStringLiteral("CaixaPag")).setInt64(aCred.Caixa);
    tTran.field(QStringLiteral("PagPend")).setBool(false);
    tTran.field(QStringLiteral("Cancelado")).setBool(false);
    tTran.field(QStringLiteral("Obs")).setString(aCred.Obs);
    tTran.post();
    const std::int64_t tranID = tTran.field(QStringLiteral("ID")).asInt64();

    // Posted before the item line, which needs this row's new ID for its ItemID.
    tCred.insert();
    tCred.field(QStringLiteral("Caixa")).setInt64(aCred.Caixa);
    tCred.field(QStringLiteral("DataHora")).setDateTime(aCred.DataHora);
    tCred.field(QStringLiteral("Adicionar")).setBool(aCred.Adicionar);
    tCred.field(QStringLiteral("Valor")).setCurrency(aCred.Valor);
    tCred.field(QStringLiteral("Cliente")).setInt64(aCred.Cliente);
    tCred.field(QStringLiteral("Tran")).setInt64(tranID);
    tCred.field(QStringLiteral("FidResgate")).setBool(aCred.FidResgate);
    tCred.field(QStringLiteral("FidPontos")).setDouble(aCred.FidPontos);
    tCred.field(QStringLiteral("Func")).setString(aCred.Func);
    tCred.post();
    const std::int64_t creditoID = tCred.field(QStringLiteral("ID")).asInt64();

    // The loyalty handler takes a redemption's points from the customer.
    tITran.insert();
    tITran.field(QStringLiteral("Tran")).setInt64(tranID);
    tITran.field(QStringLiteral("Caixa")).setInt64(aCred.Caixa);
    tITran.field(QStringLiteral("DataHora")).setDateTime(aCred.DataHora);
    tITran.field(QStringLiteral("TipoTran")).setInt64(tipo);
    // The points are stored as given and the factor -1 makes them a deduction; a change without
    // redemption leaves both columns null.
    if (aCred.FidResgate) {
        tITran.field(QStringLiteral("FidFator")).setInt(-1);
        tITran.field(QStringLiteral("FidPontos")).setDouble(aCred.FidPontos);
    } else {
        tITran.field(QStringLiteral("FidFator")).setNull();
        tITran.field(QStringLiteral("FidPontos")).setNull();
    }
    tITran.field(QStringLiteral("Cliente")).setInt64(aCred.Cliente);
    tITran.field(QStringLiteral("CaixaPag")).setInt64(aCred.Caixa);
    tITran.field(QStringLiteral("PagPend")).setBool(false);
    tITran.field(QStringLiteral("Cancelado")).setBool(false);
    tITran.field(QStringLiteral("TipoItem")).setInt(2);
    tITran.field(QStringLiteral("ItemID")).setInt64(creditoID);
    tITran.field(QStringLiteral("ItemPos")).setInt(1);
    tITran.post();

    // The branches exclude each other: with the current account on, the entry is chained into the
    // account and atualizaDebCredCli follows; this method writes ValorCred itself only when the
    // account is off.
    if (contaCorrente) {
        LogDebug(QStringLiteral("atualizaCC_Tran SalvaMovEst ClI%1").arg(aCred.Cliente));
        atualizaCC_Tran(false, std::uint32_t(tranID), aCred.Cliente);
        atualizaDebCredCli(aCred.Cliente);
    } else if (tCli.findKey({Variant(std::int64_t(aCred.Cliente))})) {
        // The key was searched again because the posts in between may have moved tCli, and the
        // edit must land on this customer's row.
        tCli.edit();
        // ValorFator is added for additions and removals alike, so it has to carry the sign: with
        // ValorCred 50 and a ValorFator of -20 the customer keeps 30.
        tCli.field(QStringLiteral("ValorCred"))
            .setCurrency(tCli.field(QStringLiteral("ValorCred")).asCurrency() + aCred.ValorFator());
        tCli.post();
    }
    // A credit change only takes points; it never brings a customer to the award.
    if (!FidControl.CanCommit(true)) return 56;
    tr.Commit();
    return 0;
}
