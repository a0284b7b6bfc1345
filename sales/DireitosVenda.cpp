/*
 * Each test gets the data module first and answers false without one, so a right or discount is
 * refused rather than a null pointer followed.
 */
#include "sales/DireitosVenda.h"

#include "objects/qzCompCliente.h"
#include "objects/qzUsuario.h"
#include "shell/Dados.h"

bool TemDireitoVenda(int aDireito) {
    TDados *d = TDados::Dados();
    return d && d->TemDireitoAtual(aDireito);
}

bool UsuarioAtualAdmin() {
    TDados *d = TDados::Dados();
    return d && d->CM().UsuarioAtual().Admin();
}

bool LimiteDescontoOk(double aPerc) {
    TDados *d = TDados::Dados();
    return d && d->CM().UsuarioAtual().LimiteDescOk(aPerc);
}
