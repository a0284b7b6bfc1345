#include "payments/RegistraPagamentos.h"

#include "payments/TefVenda.h"
#include "payments/frmCP2.h"
#include "payments/qzaFrmDebito.h"
#include "payments/qzaFrmGetVq.h"
#include "payments/qzaFrmImpDemDeb.h"
#include "sales/GanchosVendas.h"
#include "sales/GravaME2.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"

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
}
