// A current-account entry of a customer (request 9444): a debt payment, a credit on the account or an
// adjustment of its balance, with its payment split, in one table-locked database transaction.
#include "base/qzDebugLog.h"
#include "base/qzVersaoInfo.h"
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzSaldoEsp.h"
#include "objects/qzSalvaCC.h"

using qz::Currency;
using qz::Variant;

namespace {

// An adjustment may only correct the credit or the account: any other type would take part in the stock,
// debt or cash logic without the rows those types need.
bool tipoAjustePermitido(std::uint8_t aTipo) {
    return aTipo == ttCreditoMais || aTipo == ttCreditoMenos || aTipo == ttCorrecaoCC;
}

} // namespace

// Answers 0 once the entry is stored or was stored before, 26 without an open cash session, 1 for
// an adjustment type that is not allowed, 3 for an unknown customer and 56 when FidControl
// refuses. A return before tr.Commit destroys tr, which rolls back whatever was posted. DataHora
// and Caixa of aCC are set here, so the caller's values for them never reach a row.
std::int32_t TDM::SalvaCC(TqzSalvaCC &aCC) {
    LogDebug(QStringLiteral("TDM.SalvaCC 1"));
    // tCaixa gets no write in this method; it is locked so that the session cannot be closed
    // between the NumCaixaAberto check and the commit.
    TTranDM tr(*this, {&tTran, &tITran, &tCli, &tCaixa, &tPagEsp, &tRecebiveis});
    tr.AdiaEscritas();
    for (qz::db::Table *t : {&tTran2, &tAuxTran, &tTranAux, &tbTran})
        tr.Observa(*t);
    aCC.DataHora = qz::DateTime::now();
    // Looked up under the locks, so of two sends of the same UID at once the second finds the
    // first one's row and gets the same 0 without a second entry.
    if (tranDoUID(aCC.NativeGuid()) != 0) {
        LogDebug(QStringLiteral("TDM.SalvaCC - já gravado: ") + aCC.UID());
        return 0;
    }
    aCC.Caixa = std::uint32_t(NumCaixaAberto());
    if (aCC.Caixa == 0) return 26;
    if (aCC.AjustarValor && !tipoAjustePermitido(aCC.TipoAjuste)) return 1;
    if (tCli.indexName() != QLatin1String("IID")) tCli.setIndex(QStringLiteral("IID"));
    tCli.refresh();
    if (aCC.Cliente == 0 || !tCli.findKey({Variant(std::int64_t(aCC.Cliente))})) return 3;
    const std::uint8_t tipo = aCC.AjustarValor ? aCC.TipoAjuste : TqzSalvaCC::TipoTran(aCC.PagDeb);

    LogDebug(QStringLiteral("TDM.SalvaCC 2"));
    tTran.insert();
    tTran.field(QStringLiteral("Descricao"))
        .setString(
            (aCC.PagDeb ? QStringLiteral("Pagamento Débito = ") : QStringLiteral("Valor Creditado = ")) +
            MoedaStr(aCC.Valor));
    tTran.field(QStringLiteral("PagEsp")).setVariant(aCC.PagEsp().IDEspecie());
    tTran.field(QStringLiteral("NomeCliente")).setString(aCC.NomeCli);
    if (!aCC.NativeGuid().isEmpty()) LogDebug(QStringLiteral("TDM.SalvaCC aCC.NativeGuid ") + aCC.UID());
    tTran.field(QStringLiteral("UID"))
        .setGuid(aCC.NativeGuid().isEmpty() ? qz::Guid::create() : aCC.NativeGuid());
    tTran.field(QStringLiteral("Caixa")).setInt64(aCC.Caixa);
    tTran.field(QStringLiteral("DataHora")).setDateTime(aCC.DataHora);
    tTran.field(QStringLiteral("Tipo")).setInt(tipo);
    tTran.field(QStringLiteral("FidResgate")).setBool(false);
    tTran.field(QStringLiteral("Cliente")).setInt64(aCC.Cliente);
    tTran.field(QStringLiteral("Func")).setString(aCC.Func);
    // SalvaSaldoEsp reads the paying session and the time back from the stored row to find its
    // place in the cash chain, so both must be set before the post.
    tTran.field(QStringLiteral("CaixaPag")).setInt64(aCC.Caixa);
    tTran.field(QStringLiteral("PagPend")).setBool(false);
    tTran.field(QStringLiteral("Cancelado")).setBool(false);
    tTran.field(QStringLiteral("Obs")).setString(aCC.Obs);
    tTran.field(QStringLiteral("SaldoAntCC")).setCurrency(aCC.SaldoAntCC);

    LogDebug(QStringLiteral("TDM.SalvaCC 3"));
    if (aCC.AjustarValor) {
        // An adjustment fills one of the two credit columns and leaves Pago unset: type 2 goes to
        // Credito, the other allowed types to CreditoUsado.
        if (aCC.TipoAjuste == 2)
            tTran.field(QStringLiteral("Credito")).setCurrency(aCC.Valor);
        else
            tTran.field(QStringLiteral("CreditoUsado")).setCurrency(aCC.Valor);
    } else {
        // With Valor 100 and Troco 20, an entry with Creditar records 100 and one without it
        // records 80.
        tTran.field(QStringLiteral("Pago")).setCurrency(aCC.Creditar ? aCC.Valor : aCC.Valor - aCC.Troco);
    }
    tTran.field(QStringLiteral("QelVersion")).setString(TqzVersaoInfo::Get().GetProgShortVer());
    tTran.field(QStringLiteral("Desconto")).setCurrency(aCC.Desconto);
    tTran.post();
    const auto tranID = std::int32_t(tTran.field(QStringLiteral("ID")).asInt64());

    LogDebug(QStringLiteral("TDM.SalvaCC 4"));
    SavePagEsp(tranID, tipo, std::int32_t(aCC.Caixa), aCC.DataHora, false, aCC.PagEsp());
    // Needs the header row already posted: SalvaSaldoEsp finds it by ID, and for a missing row it
    // would only log and return, leaving the chain without this entry.
    if (TipoTranPagEsp(tipo)) SalvaSaldoEsp(std::uint32_t(tranID), *aCC.PagEsp().getListEsp());

    LogDebug(QStringLiteral("TDM.SalvaCC 5"));
    const Currency liquido = aCC.Valor - aCC.Desconto;
    tITran.insert();
    tITran.field(QStringLiteral("Tran")).setInt64(tranID);
    tITran.field(QStringLiteral("Caixa")).setInt64(aCC.Caixa);
    tITran.field(QStringLiteral("Pago")).setCurrency(liquido);
    tITran.field(QStringLiteral("DataHora")).setDateTime(aCC.DataHora);
    tITran.field(QStringLiteral("TipoTran")).setInt(tipo);
    // The change comes off the line's totals only with Creditar. With Valor 100, Desconto 5 and
    // Troco 20, liquido is 95, and the totals are 75 with Creditar and 95 without it.
    const Currency total = aCC.Creditar ? liquido - aCC.Troco : liquido;
    tITran.field(QStringLiteral("TotLiq")).setCurrency(total);
    tITran.field(QStringLiteral("Total")).setCurrency(total);
    tITran.field(QStringLiteral("FidMov")).setBool(tipo == ttPagDebito);
    // A redemption stores its points as given, with the factor -1 to count them against the
    // customer; other entries keep both columns null.
    if (aCC.FidResgate) {
        tITran.field(QStringLiteral("FidFator")).setInt(-1);
        tITran.field(QStringLiteral("FidPontos")).setDouble(aCC.FidPontos);
    } else {
        tITran.field(QStringLiteral("FidFator")).setNull();
        tITran.field(QStringLiteral("FidPontos")).setNull();
    }
    tITran.field(QStringLiteral("Cliente")).setInt64(aCC.Cliente);
    tITran.field(QStringLiteral("CaixaPag")).setInt64(aCC.Caixa);
    tITran.field(QStringLiteral("PagPend")).setBool(false);
    tITran.field(QStringLiteral("Cancelado")).setBool(false);
    tITran.field(QStringLiteral("TipoItem")).setInt(2);
    // The entry writes no credit row, so its line points to none.
    tITran.field(QStringLiteral("ItemID")).setInt64(0);
    tITran.field(QStringLiteral("ItemPos")).setInt(1);
    tITran.post();

    // The account chain is the store's own, not the balance the terminal last saw.
    atualizaCC_Tran(false, std::uint32_t(tranID), aCC.Cliente);
    atualizaDebCredCli(aCC.Cliente);
    // Asked once the rows are posted and before the commit, so that a refusal undoes header,
    // payments, chain and line together.
    if (!FidControl.CanCommit(true)) return 56;
    tr.Commit();
    return 0;
}
