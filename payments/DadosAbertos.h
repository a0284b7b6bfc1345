#pragma once
// The program's main data module with its store open, for the payables screens; EVeltrin when it is not.
#include "objects/qzErros.h"
#include "shell/Dados.h"

inline TDados &DadosAbertos() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto"));
    return *d;
}
