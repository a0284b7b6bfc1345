// The main data module's reactions to the store server's fiscal-settings and table events.
#include "base/qzDebugLog.h"
#include "engine/qzDMServ.h"
#include "shell/Dados.h"
#include "shell/FormManager.h"
#include "shell/FrmPri.h"
#include "shell/GanchosDados.h"
#include "shell/TabelasDados.h"
#include "shell/ufmFormBase.h"

namespace {

constexpr std::uint8_t TabVendas = 1;
constexpr std::uint8_t TabOrcamentos = 2;
constexpr std::uint8_t TabTransp = 3;

void refresca(qz::db::Table &t) {
    if (t.isOpen()) t.refresh();
}

// The frame shown in the main window now, or nullptr.
TFrmBase *frameAtivo() {
    const TFrmPri *pri = TFrmPri::FrmPri();
    return pri && pri->FM ? pri->FM->FormAtivo() : nullptr;
}

void refrescaFrame(const std::function<void(TFrmBase &)> &aGancho, const char *aNome) {
    TFrmBase *ativo = frameAtivo();
    if (ativo && GanchoDadosPreenchido(bool(aGancho), aNome)) aGancho(*ativo);
}

} // namespace

void TDados::CMAoAtualizarNFConfig() {
    LogDebugObj(this, QStringLiteral("CMAoAtualizarNFConfig"));
    if (FTab) refresca(FTab->tNFConfig);
    if (FDM) refresca(FDM->tNFConfig);
    Chama(Ganchos.AtualizaBanners, "AtualizaBanners");
    emit AtualizaDireitosPri();
}

void TDados::CMAoAtualizarTabela(std::uint8_t aIDTab) {
    LogDebugObj(this, QStringLiteral("CMAoAtualizarTable: aIDTab: %1").arg(aIDTab));
    switch (aIDTab) {
    case TabVendas:
        refrescaFrame(GanchosDados().RefreshVendas, "RefreshVendas");
        refrescaFrame(GanchosDados().RefreshTranProdEst, "RefreshTranProdEst");
        break;
    case TabOrcamentos:
        refrescaFrame(GanchosDados().RefreshOrcamento, "RefreshOrcamento");
        break;
    case TabTransp:
        if (FTab) LoadTransp();
        break;
    default:
        break;
    }
}
