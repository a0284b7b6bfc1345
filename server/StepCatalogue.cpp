/*
 * Builds the fixed list of maintenance steps for a store's database and hands it out through
 * maintenanceSteps. Each entry joins a name, a marker, a family and a body, and the body calls the
 * engine module it is given. Building the list runs none of the bodies: they capture nothing and
 * receive the module and the StepContext when they are called, so one list can serve different
 * modules. The step function fills in the markers, while comProgresso and autoPortao adapt engine
 * methods of two common signatures to the type of a body; other signatures use a lambda.
 */
#include "server/StepCatalogue.h"

#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "server/CriaMunBr.h"

namespace qz::server {

namespace {

using F = StepFamily;

// Makes one entry, with the name doubling as the marker unless another is passed. Renaming a step
// therefore changes its marker too, unless the old text is given as the last argument.
// "CorrigeCusto" carries "corrigecusto2" this way, and "ResetQelApp" carries "resetQELapp", which
// differs from its name only in letter case. The body may be left out, but calling an empty
// std::function throws std::bad_function_call, so whoever adds an entry without one must make sure
// that it isn't called.
MaintenanceStep step(const char *name, F family, std::function<void(TDM &, const StepContext &)> body = {},
                     const char *marker = nullptr) {
    const QString n = QString::fromLatin1(name);
    // The family is tested before the marker argument, so EveryStart and EveryRelease entries get
    // an empty marker even if one was passed. For example, "ExpiraOrcamentosPendentes" ends with
    // an empty marker, "CorrigeCustoT" with its own name and "CorrigeCusto" with "corrigecusto2".
    return {n,
            family == F::EveryStart || family == F::EveryRelease ? QString()
                                                                 : (marker ? QString::fromLatin1(marker) : n),
            family, std::move(body)};
}

// A driver-gated step that reports to the progress callback.
template <void (TDM::*M)(const TProgressoEv &)> void comProgresso(TDM &dm, const StepContext &c) {
    (dm.*M)(c.progress);
}

// For methods that take the last version, the current version and the marker, and so have what
// they need to decide for themselves whether there is work to do. They get no progress callback.
// The method is a template argument, so each use is a plain function without captures, and a
// method with a different parameter list does not compile here.
template <void (TDM::*M)(std::uint16_t, std::uint16_t, const QString &)>
void autoPortao(TDM &dm, const StepContext &c) {
    (dm.*M)(c.lastVer, c.currentVer, c.marker);
}

// Lists the steps grouped by subject, in the order in which callers will see them. To add one, use
// comProgresso when the method takes only the progress callback, and autoPortao when it takes the
// two versions and the marker. Write a lambda for anything else, such as a method without
// parameters, a fixed argument as in ResetQelApp(true), or a free function such as CriaMunBr. The
// family chosen also settles whether the entry has a marker at all.
std::vector<MaintenanceStep> catalogue() {
    return {
        // The transaction types of the release: rewritten when the release changes, never at a plain restart.
        step("PopulateTipoTran", F::EveryRelease,
             [](TDM &dm, const StepContext &) {
                 // The transaction object names tTipoTran as its table and must exist before the
                 // rows are written.
                 TTranDM tr(dm, {&dm.tTipoTran});
                 dm.PopulateTipoTran();
                 // Reached only when PopulateTipoTran returns normally; if it throws, nothing is
                 // committed here.
                 tr.Commit();
             }),
        step("AddUIDCategoria", F::SelfGated, autoPortao<&TDM::AddUIDCategoria>),
        step("AddComplementarNoEstoque", F::SelfGated, autoPortao<&TDM::AddComplementarNoEstoque>),
        step("UploadImageToAWS", F::SelfGated, autoPortao<&TDM::UploadImageToAWS>),
        // stock, cost and products
        step("AjustaCalcTaxaDeRevenda", F::Repair, comProgresso<&TDM::AjustaCalcTaxaDeRevenda>),
        step("CorrigeCusto", F::Repair, comProgresso<&TDM::CorrigeCusto>, "corrigecusto2"),
        step("CorrigeCustoT", F::Repair, comProgresso<&TDM::CorrigeCustoT>),
        step("ReprocessaEstoque", F::Repair, comProgresso<&TDM::ReprocessaEstoque>),
        step("CorrigeEstoqueNFeCupom", F::Repair, comProgresso<&TDM::CorrigeEstoqueNFeCupom>),
        step("NovaLogicaPendentes", F::Repair,
             [](TDM &dm, const StepContext &) { dm.NovaLogicaPendentes(); }),
        step("ReperocessaProduto", F::Repair, comProgresso<&TDM::ReperocessaProduto>),
        step("ProcessaRef", F::Repair, comProgresso<&TDM::ProcessaRef>),
        step("ReprocessaEAN", F::Repair, comProgresso<&TDM::ReprocessaEAN>),
        step("AcertaProdForInativo", F::Repair, comProgresso<&TDM::AcertaProdForInativo>),
        step("CorrigeStatusProdFor", F::Repair, comProgresso<&TDM::CorrigeStatusProdFor>),
        step("AjustaUIDProdutos", F::Repair, comProgresso<&TDM::AjustaUIDProdutos>),
        step("CorrigeUIDProdValidade", F::Repair, comProgresso<&TDM::CorrigeUIDProdValidade>),
        step("CorrigeIdProdInv", F::Repair, comProgresso<&TDM::CorrigeIdProdInv>),
        step("CorrigeDescrAjusteCusto", F::Mend, comProgresso<&TDM::CorrigeDescrAjusteCusto>),
        step("PreencheLimitesEstoque", F::Mend, comProgresso<&TDM::PreencheLimitesEstoque>),
        step("Ajusta_ImagensLegadas", F::Repair,
             [](TDM &dm, const StepContext &c) {
                 // Read once so that both date arguments are the same instant; two separate calls
                 // to now() could differ.
                 const qz::DateTime agora = qz::DateTime::now();
                 dm.Ajusta_ImagensLegadas(c.progress, agora, agora);
             }),
        step("Apaga_SincrDocs", F::Repair, comProgresso<&TDM::Apaga_SincrDocs>),
        // sales, commissions and descriptions
        step("AjustaComissao_Devolucoes", F::Repair, comProgresso<&TDM::AjustaComissao_Devolucoes>),
        step("AjustaComissao_Tran", F::Repair, comProgresso<&TDM::AjustaComissao_Tran>),
        step("AjustaDescr_MovEst_Tran", F::Repair, comProgresso<&TDM::AjustaDescr_MovEst_Tran>),
        step("AjustaNomeCli_Tran", F::Repair, comProgresso<&TDM::AjustaNomeCli_Tran>),
        step("Ajusta_Vendedor", F::Repair, comProgresso<&TDM::Ajusta_Vendedor>),
        step("AjustaDevolucaoVenda", F::Repair, comProgresso<&TDM::AjustaDevolucaoVenda>),
        step("CorrigeDescontos", F::Repair, comProgresso<&TDM::CorrigeDescontos>),
        step("CorrigeDescDevolucoes", F::Repair, comProgresso<&TDM::CorrigeDescDevolucoes>),
        step("CorrigeDataNFTran", F::Repair, comProgresso<&TDM::CorrigeDataNFTran>),
        step("ExpiraOrcamentosPendentes", F::EveryStart,
             [](TDM &dm, const StepContext &) { dm.ExpiraOrcamentosPendentes(); }),
        // cash, payments, payables and card terminals
        step("Ajusta_ids_pagto", F::Repair, comProgresso<&TDM::Ajusta_ids_pagto>),
        step("Ajusta_pagesp_entrada_saida_caixa", F::Repair,
             comProgresso<&TDM::Ajusta_pagesp_entrada_saida_caixa>),
        step("CorrigeErroCancelamentoPagEsp", F::Repair,
             [](TDM &dm, const StepContext &) { dm.CorrigeErroCancelamentoPagEsp(); }),
        step("Corrige_Quebra_Cx", F::Repair, comProgresso<&TDM::Corrige_Quebra_Cx>),
        step("AjustaCP_Nro_Caixa", F::Repair, comProgresso<&TDM::AjustaCP_Nro_Caixa>),
        step("CorrigeFor_Categ_CP", F::Repair, comProgresso<&TDM::CorrigeFor_Categ_CP>),
        step("Add_Especie_Vq", F::Seed, comProgresso<&TDM::Add_Especie_Vq>),
        step("CriaTefCredenciadora", F::Seed, comProgresso<&TDM::CriaTefCredenciadora>),
        step("CriaMoedas", F::Seed, comProgresso<&TDM::CriaMoedas>),
        step("AcertaTefCredenciadora", F::Repair, comProgresso<&TDM::AcertaTefCredenciadora>),
        // customers
        step("AjustaCod_Cli", F::Repair, comProgresso<&TDM::AjustaCod_Cli>),
        // fiscal documents and fiscal reference data
        step("AcertaErroUPDATE442", F::Repair, comProgresso<&TDM::AcertaErroUPDATE442>),
        step("AcertaNomeTranNfe", F::Repair, comProgresso<&TDM::AcertaNomeTranNfe>),
        step("CorrigeTotalNF", F::Repair, comProgresso<&TDM::CorrigeTotalNF>),
        step("ReplaceNFE", F::Repair, comProgresso<&TDM::ReplaceNFE>),
        step("SincrNFE", F::Repair, comProgresso<&TDM::SincrNFE>),
        step("AddUF", F::Seed, comProgresso<&TDM::AddUF>),
        // Every start: a new list shipped with a release replaces the store's.
        step("CriaMunBr", F::EveryStart,
             [](TDM &dm, const StepContext &c) { CriaMunBr(dm, ArquivoMunBr(), c.progress); }),
        step("ZerarDF", F::Repair, [](TDM &dm, const StepContext &) { dm.ZerarDF(); }),
        step("ImportNewDoc", F::EveryStart, comProgresso<&TDM::ImportNewDoc>),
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
        step("ImportarTabelaIBPT", F::EveryStart,
             [](TDM &dm, const StepContext &) { dm.ImportarTabelaIBPT(); }),
        step("AtualizaIBPT", F::EveryStart, comProgresso<&TDM::AtualizaIBPT>),
        // mobile app and catalog data
        step(
            "ResetQelApp", F::Repair, [](TDM &dm, const StepContext &) { dm.ResetQelApp(true); },
            "resetQELapp"),
        step("resetCatalogo", F::Repair, [](TDM &dm, const StepContext &) { dm.resetCatalogo(); }),
    };
}

} // namespace

// The list is built on the first call and shared by later ones; C++ makes this initialisation safe
// when several threads arrive together. The reference stays valid until the static objects are
// destroyed at program exit. It is const, so a caller that wants to filter or reorder the steps
// has to work on a copy.
const std::vector<MaintenanceStep> &maintenanceSteps() {
    static const std::vector<MaintenanceStep> passos = catalogue();
    return passos;
}

} // namespace qz::server
