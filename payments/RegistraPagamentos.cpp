#include "payments/RegistraPagamentos.h"

#include "payments/frmCP2.h"
#include "shell/GanchosPri.h"

// The card road's slots are filled as its screens land; the request and response files come first.
void RegistraPagamentos() {
    FramesPri::Registra(QStringLiteral("TfrmCP2"), ClasseFrm<TfrmCP2>());
}
