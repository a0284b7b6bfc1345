/*
 * Builds a ready TdmTEF from the open store, the installation folder and this PC's identification
 * texts. Each call makes a new module and reads the settings again, so a changed text applies from
 * the next one on.
 */
#include "payments/TefPrograma.h"

#include "objects/Registro.h"
#include "objects/qzErros.h"
#include "objects/qzLocalIni.h"
#include "shell/Dados.h"

TefIdentificacao TefIdentificacaoLocal() {
    TefIdentificacao t;
    // Pairs each member with its settings key, so that one loop reads them; a text without a row
    // here keeps its built-in value.
    const std::pair<QString TefIdentificacao::*, const char *> chaves[] = {
        {&TefIdentificacao::EmpresaCRT, "TEF_EmpresaCRT"}, {&TefIdentificacao::EmpresaADM, "TEF_EmpresaADM"},
        {&TefIdentificacao::EmpresaCNC, "TEF_EmpresaCNC"}, {&TefIdentificacao::SistemaCRT, "TEF_SistemaCRT"},
        {&TefIdentificacao::SistemaADM, "TEF_SistemaADM"}, {&TefIdentificacao::SistemaCNC, "TEF_SistemaCNC"},
        {&TefIdentificacao::VersaoCRT, "TEF_VersaoCRT"},   {&TefIdentificacao::VersaoADM, "TEF_VersaoADM"},
        {&TefIdentificacao::VersaoCNC, "TEF_VersaoCNC"},   {&TefIdentificacao::LayoutCNC, "TEF_LayoutCNC"},
        {&TefIdentificacao::LayoutCNF, "TEF_LayoutCNF"},   {&TefIdentificacao::RegCertCRT, "TEF_RegCertCRT"},
        {&TefIdentificacao::RegCert, "TEF_RegCert"},
    };
    for (const auto &[campo, nome] : chaves)
        t.*campo = IniLocal().value(QString::fromLatin1(nome), t.*campo).trimmed();
    return t;
}

std::unique_ptr<TdmTEF> NovoTdmTEF() {
    TDados *d = TDados::Dados();
    // Tested before Db() is used, so the caller gets a readable message when there is no open
    // store.
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("A loja não está aberta."));
    return std::make_unique<TdmTEF>(d->Db(), TRegistro::Get().GetQelLocalDaInstalacao(),
                                    TefIdentificacaoLocal());
}
