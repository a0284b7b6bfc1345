/*
 * Collects point changes per customer, judges them before a commit and passes on those due an
 * award. SaveChange fills the list that CanCommit reads; CanCommit queues customers and arms the
 * timer flag, and DisparaTimer later empties that queue into the global worker.
 */
#include "engine/FidControl.h"

#include <algorithm>

#include "base/qzDebugLog.h"
#include "engine/FidPremiador.h"
#include "objects/qzConfig.h"

void TFidControl::SaveChange(std::int32_t aID, const qz::Variant &vOld, double aNew) {
    for (TFidMudanca &m : FList)
        if (m.ID == aID) {
            // Only the current points move; the first starting value stays, so the check spans the
            // whole transaction.
            m.Pontos = aNew;
            return;
        }
    // Loyalty points are a double column.
    FList.push_back({aID, vOld.isEmptyOrNull() ? 0.0 : vOld.toDouble(), aNew});
}

bool TFidControl::CanCommit(bool DisableAutoPremiar) {
    // Going from 2 to -1 is refused, while -5 rising to -3 passes.
    for (const TFidMudanca &m : FList)
        if (m.Pontos < 0 && m.Pontos < m.PontosAntes) return false;
    if (!DisableAutoPremiar && ConfigGlobal().FidAutoPremiarAtivo()) {
        const double limite = double(ConfigGlobal().FidAutoPremiarPontos) - 0.0001;
        for (const TFidMudanca &m : FList)
            if (m.Pontos >= limite && std::find(FPremiar.begin(), FPremiar.end(), m.ID) == FPremiar.end())
                FPremiar.push_back(m.ID);
    }
    FTimerAtivo = !FPremiar.empty();
    return true;
}

void TFidControl::DisparaTimer() {
    if (!FTimerAtivo) return;
    FTimerAtivo = false;
    if (TFidPremiador *p = TFidPremiador::Global())
        p->Agenda(FPremiar);
    else
        LogDebug(
            QStringLiteral("TFidControl.DisparaTimer - sem premiação automática em execução: %1 cliente(s)")
                .arg(FPremiar.size()));
    FPremiar.clear();
}

void TFidControl::DescartaPremios() {
    FTimerAtivo = false;
    FPremiar.clear();
}
