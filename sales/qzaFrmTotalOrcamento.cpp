#include "sales/qzaFrmTotalOrcamento.h"

TFrmTotalOrcamento::TFrmTotalOrcamento() {
    SetExibirDesc(true);
    // Checked means the tax is charged; a quote starts charging it.
    SetTaxCobrado(true);
}
