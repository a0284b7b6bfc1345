#include "customers/RegistraCaixa.h"

#include "customers/qzaFrmAbrirCaixa.h"
#include "shell/DialogosDados.h"

void RegistraCaixa() {
    DialogosDados().TFrmAbrirCaixa_Abrir = &TFrmAbrirCaixa::Abrir;
}
