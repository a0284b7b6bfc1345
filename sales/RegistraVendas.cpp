#include "sales/RegistraVendas.h"

#include "sales/qzaFrmME2.h"
#include "shell/DialogosDados.h"

void RegistraVendas() {
    DialogosDados().TFrmME2_Editar = &TFrmME2::EditarTran;
}
