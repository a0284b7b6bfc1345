/*
 * Connects the cash and customer dialogs to callers that know only slots and frame names. One call
 * fills the function slots of the shared dialog table and the sales hooks, and registers the
 * frames by class name. Slots that need the store's data look it up when they are called, not when
 * they are filled, so registration itself needs no open store. Callers have to run after
 * RegistraCaixa, since before it these slots are not set here.
 */
#include "customers/RegistraCaixa.h"

#include "customers/OpcoesCaixa.h"
#include "customers/qzaFrmAbrirCaixa.h"
#include "customers/qzaFrmCadCli.h"
#include "customers/qzaFrmCaixa.h"
#include "customers/qzaFrmCliPesq2.h"
#include "customers/qzaFrmEditContato.h"
#include "customers/qzaFrmEditContatoValidar.h"
#include "customers/qzaFrmEditarCaixa.h"
#include "customers/qzaFrmEndereco.h"
#include "customers/qzaFrmFecharCaixa.h"
#include "customers/qzaFrmLancExtra.h"
#include "customers/qzafbCaixa.h"
#include "customers/qzafbCaixasA.h"
#include "customers/qzafbClientes.h"
#include "customers/qzafbMoneyCounter.h"
#include "customers/qzafbTran.h"
#include "customers/qzafbTranCaixa.h"
#include "engine/qzDMCaixa.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzMovEst.h"
#include "platform/db/Query.h"
#include "sales/GanchosVendas.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"

namespace {

// The program's cash statement module; throws when no store is open.
TdmCaixa &dmCaixa() {
    // Asked for on each call and not kept, so the slots follow whichever data module is current.
    TDados *d = TDados::Dados();
    if (!d) throw std::runtime_error("O banco de dados da loja não está aberto");
    return d->DmCaixa();
}

} // namespace

void RegistraCaixa() {
    auto &dd = DialogosDados();
    dd.TFrmAbrirCaixa_Abrir = &TFrmAbrirCaixa::Abrir;
    dd.TFrmEditarCaixa_editar = &TFrmEditarCaixa::editarAtual;
    dd.TFrmCaixa_Editar = &TFrmCaixa::Editar;
    dd.EditaOpcoesCaixa = &EditaOpcoesCaixa;
    dd.TdmCaixa_getUltCaixa = [] { return dmCaixa().getUltCaixa(); };
    // The store's row, not this program's copy: another terminal may have changed it.
    dd.TdmCaixa_ExpCSV = [] {
        // Without an open store this answers false, where the slots that go through dmCaixa throw.
        TDados *d = TDados::Dados();
        if (!d) return false;
        qz::db::Query q(d->Db(), QStringLiteral("SELECT ExpCSV FROM Config"));
        q.open();
        // A Config table without rows also counts as false.
        return !q.isEmpty() && q.field(0).asBool();
    };
    dd.TdmCaixa_exportaSH = [](std::int32_t aCaixa, std::int32_t &idIni, std::int32_t &idFim) {
        return dmCaixa().exportaSH(aCaixa, idIni, idFim);
    };
    dd.TdmCaixa_Processa = [](std::int32_t aCaixa) { return dmCaixa().Processa(aCaixa, nullptr); };
    // Copies just the two dates into the plain type of the slot, so its callers need not know
    // TqzCaixas.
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
    // A name that is already registered keeps its class; the same test guards TfbMoneyCounter and
    // TfbClientes. TfbTran, TfbTranCaixa and TfbCaixa are registered without it.
    if (!FramesPri::Classe(QStringLiteral("TfbCaixasA")))
        FramesPri::Registra(QStringLiteral("TfbCaixasA"), ClasseFrm<TfbCaixasA>());
    if (!FramesPri::Classe(QStringLiteral("TfbMoneyCounter")))
        FramesPri::Registra(QStringLiteral("TfbMoneyCounter"), ClasseFrm<TfbMoneyCounter>());
    FramesPri::Registra(QStringLiteral("TfbTran"), ClasseFrm<TfbTran>());
    FramesPri::Registra(QStringLiteral("TfbTranCaixa"), ClasseFrm<TfbTranCaixa>());
    FramesPri::Registra(QStringLiteral("TfbCaixa"), ClasseFrm<TfbCaixa>());
    dd.TfbCaixa_AbriuFechouCx = [] {
        // When there is no cash frame instance, there is nothing to refresh and the call does
        // nothing.
        if (TfbCaixa *c = TfbCaixa::Instancia()) c->AbriuFechouCx();
    };
    if (!FramesPri::Classe(QStringLiteral("TfbClientes")))
        FramesPri::Registra(QStringLiteral("TfbClientes"), ClasseFrm<TfbClientes>());
    dd.TFrmCliPesq2_Pesquisar = [](std::int32_t &aID, QString &aNome, double &aFidPontos,
                                   qz::Currency &aCredito, qz::Currency &aDebito) {
        // The captures by reference let the search write its results straight into the caller's
        // variables.
        return TFrmCliPesq2List::Usa(
            [&](TFrmCliPesq2 &f) { return f.Pesquisar(aID, aNome, aFidPontos, aCredito, aDebito); });
    };
    dd.TFrmCadCli_Editar = [](qz::db::Table &aTab, bool aValidarNFe) {
        return TFrmCadCli::Editar(&aTab, nullptr, aValidarNFe);
    };
    // CadCliNovo gives access to a slot of the search dialog itself, through which it can open the
    // form for a new customer.
    TFrmCliPesq2::CadCliNovo() = [](qz::db::Table &aTab) { return TFrmCadCli::Novo(&aTab, nullptr); };
    // The contact line's search: suppliers for purchases, customers otherwise.
    GanchosVendas().TFrmEditContato_Pesquisa = [](TqzMovEst &aME, std::int32_t &aCliente) {
        TFrmEditContato contato;
        contato.SetTipo(aME.Tipo() == ttCompra ? TFrmEditContato::tcFornecedor : TFrmEditContato::tcCliente);
        // aCliente goes in as the contact to start from and is overwritten only when the search
        // succeeds; after a false return it still holds the old number.
        contato.SetID(aCliente);
        if (!contato.Pesquisa()) return false;
        aCliente = contato.ID();
        return true;
    };
    GanchosVendas().TFrmEditContatoValidar_Editar = &TFrmEditContatoValidar::Editar;
}
