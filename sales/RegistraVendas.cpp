#include "sales/RegistraVendas.h"

#include "sales/GanchosVendas.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaPanVendaProd3.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"

void RegistraVendas() {
    DialogosDados().TFrmME2_Editar = &TFrmME2::EditarTran;
    GanchosVendas().CriaPanVendaProd = [](QWidget *aParent) -> std::unique_ptr<TFrmPanVendaProdBase> {
        TDados *d = TDados::Dados();
        if (!d) return nullptr;
        return std::make_unique<TFrmPanVendaProd3>(d->Db(), aParent);
    };
}
