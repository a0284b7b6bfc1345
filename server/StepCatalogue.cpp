#include "server/StepCatalogue.h"

#include "engine/TranDM.h"
#include "engine/qzDMServ.h"

namespace qz::server {

namespace {

using F = StepFamily;

MaintenanceStep step(const char *name, F family, std::function<void(TDM &, const StepContext &)> body = {},
                     const char *marker = nullptr) {
    const QString n = QString::fromLatin1(name);
    return {n,
            family == F::EveryStart || family == F::EveryRelease ? QString()
                                                                 : (marker ? QString::fromLatin1(marker) : n),
            family, std::move(body)};
}

// A driver-gated step that reports to the progress callback.
template <void (TDM::*M)(const TProgressoEv &)> void comProgresso(TDM &dm, const StepContext &c) {
    (dm.*M)(c.progress);
}

template <void (TDM::*M)(std::uint16_t, std::uint16_t, const QString &)>
void autoPortao(TDM &dm, const StepContext &c) {
    (dm.*M)(c.lastVer, c.currentVer, c.marker);
}

std::vector<MaintenanceStep> catalogue() {
    return {
        // The transaction types of the release: rewritten when the release changes, never at a plain restart.
        step("PopulateTipoTran", F::EveryRelease,
             [](TDM &dm, const StepContext &) {
                 TTranDM tr(dm, {&dm.tTipoTran});
                 dm.PopulateTipoTran();
                 tr.Commit();
             }),
        step("AddUIDCategoria", F::SelfGated, autoPortao<&TDM::AddUIDCategoria>),
        step("AddComplementarNoEstoque", F::SelfGated, autoPortao<&TDM::AddComplementarNoEstoque>),
        step("UploadImageToAWS", F::SelfGated, autoPortao<&TDM::UploadImageToAWS>),
        // stock, cost and products
        step("AjustaCalcTaxaDeRevenda", F::Repair),
        step("CorrigeCusto", F::Repair, {}, "corrigecusto2"),
        step("CorrigeCustoT", F::Repair),
        step("ReprocessaEstoque", F::Repair),
        step("CorrigeEstoqueNFeCupom", F::Repair),
        step("NovaLogicaPendentes", F::Repair),
        step("ReperocessaProduto", F::Repair),
        step("ProcessaRef", F::Repair),
        step("ReprocessaEAN", F::Repair),
        step("AcertaProdForInativo", F::Repair),
        step("CorrigeStatusProdFor", F::Repair),
        step("AjustaUIDProdutos", F::Repair),
        step("CorrigeUIDProdValidade", F::Repair),
        step("CorrigeIdProdInv", F::Repair),
        step("Ajusta_ImagensLegadas", F::Repair),
        step("Apaga_SincrDocs", F::Repair),
        // sales, commissions and descriptions
        step("AjustaComissao_Devolucoes", F::Repair),
        step("AjustaComissao_Tran", F::Repair),
        step("AjustaDescr_MovEst_Tran", F::Repair),
        step("AjustaNomeCli_Tran", F::Repair),
        step("Ajusta_Vendedor", F::Repair),
        step("AjustaDevolucaoVenda", F::Repair),
        step("CorrigeDescontos", F::Repair),
        step("CorrigeDescDevolucoes", F::Repair),
        step("CorrigeDataNFTran", F::Repair),
        step("ExpiraOrcamentosPendentes", F::EveryStart),
        // cash, payments, payables and card terminals
        step("Ajusta_ids_pagto", F::Repair),
        step("Ajusta_pagesp_entrada_saida_caixa", F::Repair),
        step("CorrigeErroCancelamentoPagEsp", F::Repair),
        step("Corrige_Quebra_Cx", F::Repair),
        step("AjustaCP_Nro_Caixa", F::Repair),
        step("CorrigeFor_Categ_CP", F::Repair),
        step("Add_Especie_Vq", F::Seed),
        step("CriaTefCredenciadora", F::Seed),
        step("AcertaTefCredenciadora", F::Repair),
        // customers
        step("AjustaCod_Cli", F::Repair),
        // fiscal documents and fiscal reference data
        step("AcertaErroUPDATE442", F::Repair),
        step("AcertaNomeTranNfe", F::Repair),
        step("CorrigeTotalNF", F::Repair),
        step("ReplaceNFE", F::Repair),
        step("SincrNFE", F::Repair),
        step("AddUF", F::Seed),
        step("ZerarDF", F::Repair),
        step("ImportNewDoc", F::EveryStart),
        // customer accounts
        step("CorrigeClienteDeb", F::Repair, [](TDM &dm, const StepContext &) { dm.CorrigeClienteDeb(); }),
        step("CorrigeCreditos", F::Repair, comProgresso<&TDM::CorrigeCreditos>),
        step("AjustaCreditos_Tran", F::Repair, comProgresso<&TDM::AjustaCreditos_Tran>),
        step("CorrigeTranDeb", F::Repair, comProgresso<&TDM::CorrigeTranDeb>),
        step("CorrigeDataITran", F::Repair, comProgresso<&TDM::CorrigeDataITran>),
        step("CorrigeDebPagPend", F::Repair, comProgresso<&TDM::CorrigeDebPagPend>),
        step("CorrigeDebitoCC_DevAnt", F::Repair, comProgresso<&TDM::CorrigeDebitoCC_DevAnt>),
        step("CorrigeDebitoCC_SaldoMaior", F::Repair, comProgresso<&TDM::CorrigeDebitoCC_SaldoMaior>),
        step("CorrigePgDebitoDesc", F::Repair, comProgresso<&TDM::CorrigePgDebitoDesc>),
        step("CorrigeErroITranDebCli", F::Repair, comProgresso<&TDM::CorrigeErroITranDebCli>),
        step("RemoveDebitosDevolvidos", F::Repair, comProgresso<&TDM::RemoveDebitosDevolvidos>),
        step("ResomaITranDebitos", F::Repair, comProgresso<&TDM::ResomaITranDebitos>),
        step("ReprocessaITranDeb", F::Repair, comProgresso<&TDM::ReprocessaITranDeb>),
        step("reprocessaDebCC", F::Repair, comProgresso<&TDM::reprocessaDebCC>),
        // tax table
        step("ImportarTabelaIBPT", F::EveryStart),
        step("AtualizaIBPT", F::EveryStart),
        // mobile app and catalog data
        step("ResetQelApp", F::Repair, {}, "resetQELapp"),
        step("resetCatalogo", F::Repair),
    };
}

} // namespace

const std::vector<MaintenanceStep> &maintenanceSteps() {
    static const std::vector<MaintenanceStep> passos = catalogue();
    return passos;
}

} // namespace qz::server
