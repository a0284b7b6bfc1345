// The main data module's reactions to the store server's fiscal-settings and table events.
#include "base/qzDebugLog.h"
#include "engine/qzDMServ.h"
#include "objects/TabelasAvisadas.h"
#include "platform/ui/KeyedThrottle.h"
#include "shell/Dados.h"
#include "shell/FormManager.h"
#include "shell/FrmPri.h"
#include "shell/GanchosDados.h"
#include "shell/TabelasDados.h"
#include "shell/ufmFormBase.h"

namespace {

// A list read again at most once a second for the notices of its table.
constexpr int IntervaloRefrescoTabela = 1000;

// A closed table stays closed: the notice re-reads what is in use and opens nothing.
void refresca(qz::db::Table &t) {
    if (t.isOpen()) t.refresh();
}

// The frame shown in the main window now, or nullptr.
TFrmBase *frameAtivo() {
    const TFrmPri *pri = TFrmPri::FrmPri();
    return pri && pri->FM ? pri->FM->FormAtivo() : nullptr;
}

// Runs a screen hook on the frame now shown. With no frame the hook is not even checked, and aNome
// serves that check alone.
void refrescaFrame(const std::function<void(TFrmBase &)> &aGancho, const char *aNome) {
    TFrmBase *ativo = frameAtivo();
    if (ativo && GanchoDadosPreenchido(bool(aGancho), aNome)) aGancho(*ativo);
}

} // namespace

void TDados::CMAoAtualizarNFConfig() {
    LogDebugObj(this, QStringLiteral("CMAoAtualizarNFConfig"));
    // Either module may still be null when the notice arrives, so each is tested. Both copies of
    // tNFConfig are refreshed before the banners hook and the signal, so whoever reads the
    // settings in answer finds the new values.
    if (FTab) refresca(FTab->tNFConfig);
    if (FDM) refresca(FDM->tNFConfig);
    Chama(Ganchos.AtualizaBanners, "AtualizaBanners");
    emit AtualizaDireitosPri();
}

void TDados::CMAoAtualizarTabela(std::uint8_t aIDTab) {
    LogDebugObj(this, QStringLiteral("CMAoAtualizarTable: aIDTab: %1").arg(aIDTab));
    // Created on the first notice and owned by this object, whose pointer the callback keeps. The
    // table id is the key.
    if (!FRefrescoTabelas)
        FRefrescoTabelas = std::make_unique<qz::ui::KeyedThrottle>(
            IntervaloRefrescoTabela, [this](int aTab) { AtualizaTabela(std::uint8_t(aTab)); });
    FRefrescoTabelas->trigger(aIDTab);
}

// Runs from the throttle, not straight from the notice. Ids without a case are ignored.
void TDados::AtualizaTabela(std::uint8_t aIDTab) {
    switch (aIDTab) {
    case tbVendas:
        refrescaFrame(GanchosDados().RefreshVendas, "RefreshVendas");
        refrescaFrame(GanchosDados().RefreshTranProdEst, "RefreshTranProdEst");
        break;
    case tbOrcamentos:
        refrescaFrame(GanchosDados().RefreshOrcamento, "RefreshOrcamento");
        break;
    case tbTransportadoras:
        if (FTab) LoadTransp();
        break;
    case tbProdutos:
        refrescaFrame(GanchosDados().RefreshProdutos, "RefreshProdutos");
        break;
    default:
        break;
    }
}
