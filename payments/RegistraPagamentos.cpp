/*
 * Connects the payment screens to the hook tables of the sales, shell and dialog code, which can
 * then call them through function slots without including their headers. One call fills the slots,
 * and it must come before anything uses them. Card payment, its follow-up after a sale is saved
 * and the start-up recovery all lead to TefVenda.
 */
#include "payments/RegistraPagamentos.h"

#include "payments/TefVenda.h"
#include "payments/frmCP2.h"
#include "payments/qzDmTEF.h"
#include "payments/qzaFrmBalanca.h"
#include "payments/qzaFrmDebito.h"
#include "payments/qzaFrmGetVq.h"
#include "payments/qzaFrmImpDemDeb.h"
#include "payments/qzaFrmTefCanc.h"
#include "payments/qzfrmTEF.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaFrmConfig_Balanca.h"
#include "sales/GanchosVendas.h"
#include "sales/GravaME2.h"
#include "sales/qzaPanVendaProd3.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"
#include "shell/qzaFrmOpcoes.h"

void RegistraPagamentos() {
    GanchosVendas().TEF_PagaLinha = &TefVenda::PagaLinha;
    GanchosGravaME2().TEF_AposGravar = &TefVenda::AposGravar;
    GanchosPri().RecuperaTEF = &TefVenda::Recupera;
    auto &dd = DialogosDados();
    dd.TFrmDebito_Editar = &TFrmDebito::Editar;
    TFrmDebito::ImprimeDemonstrativo() = &TFrmImpDemDeb::Imprimir;
    dd.TfrmGetVq_editar = &TfrmGetVq::editar;
    dd.TfrmAvisoTiluza_confirma = &TfrmAvisoTiluza::confirma;
    GanchosPri().AvisoTiluza = [] { TfrmAvisoTiluza::confirma(); };
    FramesPri::Registra(QStringLiteral("TfrmCP2"), ClasseFrm<TfrmCP2>());
    FramesPri::Registra(QStringLiteral("TfrmTEF"), ClasseFrm<TfrmTEF>());
    TdmTEF::VinculaCancelamentoADM() = [](std::int64_t aIdTEF) { TfrmTefCanc::Mostrar(aIdTEF); };
    // The slot hands on the bare raw() number, so its caller does not need the type that pegaPeso
    // returns.
    GanchosPanVenda().TfrmBalanca_pegaPeso = [] { return TfrmBalanca::pegaPeso().raw(); };
    GanchosPanVenda().TfrmConfig_Balanca_Mostrar = [] {
        TFrmOpcoes::Editar(QStringLiteral("Configurar Balança"), {ClasseOpcao<TfrmConfig_Balanca>()}, false);
    };
    // F1 in the editor: a weight when the scale is linked, otherwise the page that links it.
    GanchosVendas().PanVendaProd_LePeso = [](TFrmPanVendaProdBase &aPainel) {
        // A panel of another class gives null here; with the scale linked, the key then does
        // nothing.
        auto *painel = dynamic_cast<TFrmPanVendaProd3 *>(&aPainel);
        // BalAtivo is asked at each key press, so a scale linked while the program runs is used
        // without registering again.
        if (gRecibo().BalAtivo() && painel)
            painel->getPeso();
        else if (!gRecibo().BalAtivo())
            GanchosPanVenda().TfrmConfig_Balanca_Mostrar();
    };
}
