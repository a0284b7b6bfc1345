#include "customers/RegistraCaixa.h"

#include "customers/qzaFrmAbrirCaixa.h"
#include "customers/qzaFrmCadCli.h"
#include "customers/qzaFrmCliPesq2.h"
#include "customers/qzaFrmEditContato.h"
#include "customers/qzaFrmEditContatoValidar.h"
#include "customers/qzaFrmEndereco.h"
#include "customers/qzaFrmFecharCaixa.h"
#include "customers/qzaFrmLancExtra.h"
#include "customers/qzafbClientes.h"
#include "customers/qzafbMoneyCounter.h"
#include "engine/qzDMCaixa.h"
#include "objects/TipoTran.h"
#include "objects/qzMovEst.h"
#include "sales/GanchosVendas.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"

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
    dd.TFrmEndereco_Editar = [](TqzEndereco &aDados, bool aValidarNFe, bool aEndLoja) {
        return TFrmEndereco::Editar(aDados, aValidarNFe, aEndLoja);
    };
    dd.TFrmLancExtra_Editar = &TFrmLancExtra::Editar;
    dd.TFrmFecharCaixa_Fechar = &TFrmFecharCaixa::Fechar;
    if (!FramesPri::Classe(QStringLiteral("TfbMoneyCounter")))
        FramesPri::Registra(QStringLiteral("TfbMoneyCounter"), ClasseFrm<TfbMoneyCounter>());
    if (!FramesPri::Classe(QStringLiteral("TfbClientes")))
        FramesPri::Registra(QStringLiteral("TfbClientes"), ClasseFrm<TfbClientes>());
    dd.TFrmCliPesq2_Pesquisar = [](std::int32_t &aID, QString &aNome, double &aFidPontos,
                                   qz::Currency &aCredito, qz::Currency &aDebito) {
        return TFrmCliPesq2List::Usa(
            [&](TFrmCliPesq2 &f) { return f.Pesquisar(aID, aNome, aFidPontos, aCredito, aDebito); });
    };
    dd.TFrmCadCli_Editar = [](qz::db::Table &aTab, bool aValidarNFe) {
        return TFrmCadCli::Editar(&aTab, nullptr, aValidarNFe);
    };
    TFrmCliPesq2::CadCliNovo() = [](qz::db::Table &aTab) { return TFrmCadCli::Novo(&aTab, nullptr); };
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
