// The automatic loyalty award for one customer, run by the award worker on its own module.
#include <limits>

#include "base/qzDebugLog.h"
#include "engine/FidPremiador.h"
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "objects/qzConfig.h"
#include "objects/qzSalvaCredito.h"

void TDM::PremiaFidAuto(std::int32_t aCliente) {
    try {
        if (tCli.indexName() != QLatin1String("IID")) tCli.setIndex(QStringLiteral("IID"));
        const qz::Variant id{std::int64_t(std::uint32_t(aCliente))};
        double anterior = std::numeric_limits<double>::infinity();
        // One award per pass, as long as the points reach the threshold.
        for (;;) {
            tCli.refresh();
            if (!tCli.findKey({id})) return;
            // Loyalty points are a double column.
            const double pontos = tCli.field(QStringLiteral("FidPontos")).asDouble();
            const TqzConfig &cfg = ConfigGlobal();
            if (!cfg.FidPremiarAutomaticamente(pontos)) return;
            if (tCli.field(QStringLiteral("SemFidelidade")).asBool()) return;
            // An award that did not take the points would repeat for ever.
            if (pontos >= anterior) {
                WriteDebugLog(
                    QStringLiteral("TDM.PremiaFidAuto - pontos não baixaram - Cliente: %1").arg(aCliente),
                    true);
                return;
            }
            anterior = pontos;
            TTranDM tr(*this, {&tConfig, &tCaixa, &tCli, &tCred, &tTran, &tITran}, false);
            const std::int32_t caixa = NumCaixaAberto();
            if (caixa == 0) return;
            TPremioFidAuto premio;
            premio.Cliente = aCliente;
            premio.Caixa = caixa;
            premio.Valor = cfg.FidAutoPremiarValor;
            premio.FidPontos = cfg.FidAutoPremiarPontos;
            TqzSalvaCredito credito;
            credito.Func = premio.Func;
            credito.Adicionar = premio.Adicionar;
            credito.Obs = premio.Obs;
            credito.Cliente = std::uint32_t(premio.Cliente);
            credito.Caixa = std::uint32_t(premio.Caixa);
            credito.Valor = premio.Valor;
            credito.FidResgate = premio.FidResgate;
            credito.FidPontos = premio.FidPontos;
            if (SalvaCredito(credito) != 0) return;
            tr.Commit();
        }
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("TDM.PremiaFidAuto"), e);
    }
}
