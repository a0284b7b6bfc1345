#include "payments/RegistraPagamentos.h"

#include "payments/qzaFrmDebito.h"
#include "payments/qzaFrmGetVq.h"
#include "payments/qzaFrmImpDemDeb.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"

// The card road's slots are filled as its screens land; the request and response files come first.
void RegistraPagamentos() {
    auto &dd = DialogosDados();
    dd.TFrmDebito_Editar = &TFrmDebito::Editar;
    TFrmDebito::ImprimeDemonstrativo() = &TFrmImpDemDeb::Imprimir;
    dd.TfrmGetVq_editar = &TfrmGetVq::editar;
    dd.TfrmAvisoTiluza_confirma = &TfrmAvisoTiluza::confirma;
    GanchosPri().AvisoTiluza = [] { TfrmAvisoTiluza::confirma(); };
}
