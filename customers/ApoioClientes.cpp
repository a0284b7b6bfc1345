/*
 * Looks the data module up anew on each call: DadosClientes throws while it is missing or its
 * database is closed, whereas the two rights checks answer false without a module.
 */
#include "customers/ApoioClientes.h"

#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "objects/qzUsuario.h"
#include "shell/Dados.h"

TDados &DadosClientes() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    return *d;
}

bool TemDireitoCliente(int aDireito) {
    TDados *d = TDados::Dados();
    return d && d->TemDireitoAtual(aDireito);
}

bool AdminCliente() {
    TDados *d = TDados::Dados();
    return d && d->CM().UsuarioAtual().Admin();
}
