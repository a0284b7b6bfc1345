// A cash deposit, withdrawal or payable payment: its transaction row, its cash line and its entry in the cash
// chain, in one database transaction.
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "objects/qzLancExtra.h"
#include "objects/qzSaldoEsp.h"

using qz::Variant;

std::int32_t TDM::SalvaLancExtra(TqzLancExtra &aLE) {
    TTranDM tr(*this, {&tTran, &tTran2, &tAuxTran, &tPagEsp, &tEspecie, &tCaixa});
    tr.AdiaEscritas();
    const std::int32_t caixa = NumCaixaAberto();
    if (caixa == 0) return 26;
    if (tTran2.indexName() != QLatin1String("IID")) tTran2.setIndex(QStringLiteral("IID"));
    tTran2.refresh();

    const bool novo = aLE.ID == -1;
    if (novo) {
        aLE.Caixa = caixa;
        aLE.DataHora = qz::DateTime::now();
        tTran2.insert();
        tTran2.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    } else {
        if (!tTran2.findKey({Variant(std::int64_t(aLE.ID))})) return 3;
        if (tTran2.field(QStringLiteral("Caixa")).asInt64() != caixa || aLE.Caixa != caixa) return 35;
        tTran2.edit();
    }
    aLE.SalvaDataset(tTran2);
    if (novo) tTran2.field(QStringLiteral("ID")).setNull();
    // The cash chain follows the paying session; an entry is never pending.
    tTran2.field(QStringLiteral("CaixaPag")).setInt64(aLE.Caixa);
    tTran2.field(QStringLiteral("PagPend")).setBool(false);
    tTran2.post();
    aLE.ID = std::int32_t(tTran2.field(QStringLiteral("ID")).asInt64());

    SalvaSaldoEsp(std::uint32_t(aLE.ID), *ListaEspLancExtra(aLE.Tipo, aLE.Total));
    SavePagEspLE(aLE.ID, aLE.Tipo, aLE.Caixa, aLE.Total, aLE.DataHora, aLE.Cancelado);
    tr.Commit();
    return 0;
}
