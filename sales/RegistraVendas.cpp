#include "sales/RegistraVendas.h"

#include "sales/GanchosVendas.h"
#include "sales/GravaME2.h"
#include "sales/qzaFrmME2.h"
#include "shell/DialogosDados.h"

void RegistraVendas() {
    DialogosDados().TFrmME2_Editar = &TFrmME2::EditarTran;
    GanchosVendas().cmGravarClick = [](TFrmME2 &aEditor) { GravaME2(aEditor); };
}
