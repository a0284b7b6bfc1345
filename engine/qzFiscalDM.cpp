// Fiscal and payment-link states of a stored transaction: issuing a rejected NFC-e again (request 9436),
// asking again for a failed payment-link refund (request 9445) and recording a payment link's state, each in
// one table-locked database transaction.
#include <optional>

#include "base/qzDebugLog.h"
#include "engine/NotifTran.h"
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "objects/qzErros.h"

using qz::Variant;

namespace {

bool localizaTran(qz::db::Table &t, const qz::Guid &aUID) {
    t.refresh();
    return !aUID.isEmpty() && t.locate(QStringLiteral("UID"), {Variant(aUID.toString())});
}

// Sets the column from aDe to aPara when the transaction aUID holds aDe: 0 (also when it holds another
// value, which is only logged), 3 without such a transaction.
std::int32_t trocaEstado(TDM &dm, const qz::Guid &aUID, const char *aRotina, const char *aCampo, int aDe,
                         int aPara, bool aLimpaChave) {
    LogDebug(QStringLiteral("TDM.%1 - aTran: %2").arg(QLatin1String(aRotina), aUID.toString()));
    TTranDM tr(dm, {&dm.tTran2});
    qz::db::Table &t = dm.tTran2;
    if (!localizaTran(t, aUID)) return 3;
    const QString campo = QString::fromLatin1(aCampo);
    if (t.field(campo).asInt() != aDe) {
        LogDebug(QStringLiteral("TDM.%1 - %2 = %3: nada a fazer")
                     .arg(QLatin1String(aRotina), campo)
                     .arg(t.field(campo).asInt()));
        return 0;
    }
    t.edit();
    if (aLimpaChave) t.field(QStringLiteral("ChaveNFE")).setNull();
    t.field(campo).setInt(aPara);
    t.post();
    tr.Commit();
    dm.NotificaHost(ntTranSalva, aUID);
    return 0;
}

} // namespace

std::int32_t TDM::ReemitirNFCe(const qz::Guid &aTran) {
    // A rejected document (50) goes back to generating (1) with a new key.
    return trocaEstado(*this, aTran, "ReemitirNFCe", "StatusNFE", 50, 1, true);
}

std::int32_t TDM::ReprocessarCancelamentoVq(const qz::Guid &aTran) {
    // A failed refund (3) is requested again (1).
    return trocaEstado(*this, aTran, "ReprocessarCancelamentoVq", "StatusReembolso", 3, 1, false);
}

void TDM::salvaTiluza(const QString &aTran, std::uint32_t aStatus, const QString &aLink) {
    const std::optional<qz::Guid> uid = qz::Guid::tryParse(aTran);
    if (!uid || uid->isEmpty()) throw EVeltrin(QStringLiteral("Transação inválida: ") + aTran);
    TTranDM tr(*this, {&tTran2, &tTiluza});
    const Variant chave(uid->toString());
    if (tTiluza.indexName() != QLatin1String("ITran")) tTiluza.setIndex(QStringLiteral("ITran"));
    tTiluza.refresh();
    if (tTiluza.findKey({chave})) {
        tTiluza.edit();
    } else {
        tTiluza.insert();
        tTiluza.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        tTiluza.field(QStringLiteral("IncluidoEm")).setDateTime(qz::DateTime::now());
    }
    tTiluza.field(QStringLiteral("Tran")).setGuid(*uid);
    if (!aLink.isEmpty()) tTiluza.field(QStringLiteral("Tiluza")).setString(aLink);
    tTiluza.field(QStringLiteral("Status")).setInt64(aStatus);
    tTiluza.post();
    if (localizaTran(tTran2, *uid)) {
        tTran2.edit();
        tTran2.field(QStringLiteral("StatusVq")).setInt64(aStatus);
        tTran2.post();
    }
    tr.Commit();
}
