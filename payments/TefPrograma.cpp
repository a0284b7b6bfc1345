#include "payments/TefPrograma.h"

#include "objects/Registro.h"
#include "objects/qzErros.h"
#include "objects/qzLocalIni.h"
#include "shell/Dados.h"

namespace {

void le(QString &aValor, const char *aNome) {
    aValor = IniLocal().value(QString::fromLatin1(aNome), aValor).trimmed();
}

} // namespace

TefIdentificacao TefIdentificacaoLocal() {
    TefIdentificacao t;
    le(t.EmpresaCRT, "TEF_EmpresaCRT");
    le(t.EmpresaADM, "TEF_EmpresaADM");
    le(t.EmpresaCNC, "TEF_EmpresaCNC");
    le(t.SistemaCRT, "TEF_SistemaCRT");
    le(t.SistemaADM, "TEF_SistemaADM");
    le(t.SistemaCNC, "TEF_SistemaCNC");
    le(t.VersaoCRT, "TEF_VersaoCRT");
    le(t.VersaoADM, "TEF_VersaoADM");
    le(t.VersaoCNC, "TEF_VersaoCNC");
    le(t.LayoutCNC, "TEF_LayoutCNC");
    le(t.LayoutCNF, "TEF_LayoutCNF");
    le(t.RegCertCRT, "TEF_RegCertCRT");
    le(t.RegCert, "TEF_RegCert");
    return t;
}

std::unique_ptr<TdmTEF> NovoTdmTEF() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("A loja não está aberta."));
    return std::make_unique<TdmTEF>(d->Db(), TRegistro::Get().GetQelLocalDaInstalacao(),
                                    TefIdentificacaoLocal());
}
