/*
 * Both accessors share one test for an open store; the first answers null, the second raises.
 */
#include "purchases/DadosAbertos.h"

#include "objects/qzErros.h"
#include "shell/Dados.h"

TDados *DadosAbertos() {
    TDados *d = TDados::Dados();
    return d && d->DBAberto() ? d : nullptr;
}

TDados &DadosDaLoja() {
    TDados *d = DadosAbertos();
    if (!d) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto"));
    return *d;
}
