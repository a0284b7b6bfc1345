#include "customers/RegistraCaixa.h"

#include "customers/qzaFrmAbrirCaixa.h"
#include "customers/qzaFrmEditContato.h"
#include "customers/qzaFrmEditContatoValidar.h"
#include "engine/qzDMCaixa.h"
#include "objects/TipoTran.h"
#include "objects/qzMovEst.h"
#include "sales/GanchosVendas.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"

namespace {

// The program's cash statement module; throws when no store is open.
TdmCaixa &dmCaixa() {
    TDados *d = TDados::Dados();
    if (!d) throw std::runtime_error("O banco de dados da loja não está aberto");
    return d->DmCaixa();
}

} // namespace

void RegistraCaixa() {
    auto &dd = DialogosDados();
    dd.TFrmAbrirCaixa_Abrir = &TFrmAbrirCaixa::Abrir;
    dd.TdmCaixa_Processa = [](std::int32_t aCaixa) { return dmCaixa().Processa(aCaixa, nullptr); };
    dd.TdmCaixa_FCXRange = [] {
        const TqzCaixas &r = dmCaixa().CXRange();
        return TCXRangeCaixa{r.DataI, r.DataF};
    };
    dd.TdmCaixa_FPeriodo = [] { return dmCaixa().Periodo(); };
    dd.TdmCaixa_SetFPeriodo = [](bool aPeriodo) { dmCaixa().SetPeriodo(aPeriodo); };
    // The contact line's search: suppliers for purchases, customers otherwise.
    GanchosVendas().TFrmEditContato_Pesquisa = [](TqzMovEst &aME, std::int32_t &aCliente) {
        TFrmEditContato contato;
        contato.SetTipo(aME.Tipo() == ttCompra ? TFrmEditContato::tcFornecedor : TFrmEditContato::tcCliente);
        contato.SetID(aCliente);
        if (!contato.Pesquisa()) return false;
        aCliente = contato.ID();
        return true;
    };
    GanchosVendas().TFrmEditContatoValidar_Editar = &TFrmEditContatoValidar::Editar;
}
