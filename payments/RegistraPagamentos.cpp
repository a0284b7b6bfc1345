#include "payments/RegistraPagamentos.h"

#include "payments/TefVenda.h"
#include "sales/GanchosVendas.h"
#include "sales/GravaME2.h"
#include "shell/GanchosPri.h"

void RegistraPagamentos() {
    GanchosVendas().TEF_PagaLinha = &TefVenda::PagaLinha;
    GanchosGravaME2().TEF_AposGravar = &TefVenda::AposGravar;
    GanchosPri().RecuperaTEF = &TefVenda::Recupera;
}
