/*
 * Connects the product screens and tools to the rest of the program by storing lambdas and frame
 * classes in hook tables. Registration itself opens no screen and needs no store connection: the
 * hooks look up the data module when they are called. Hooks that receive a general frame cast it
 * first and do nothing, or answer false, when it is of another class.
 */
#include "products/RegistraProdutos.h"

#include "objects/qzErros.h"
#include "platform/widgets/ScrollKeeper.h"
#include "products/FerramentasProdutos.h"
#include "products/GanchosProdutos.h"
#include "products/TxItens.h"
#include "products/fbTranEst.h"
#include "products/fbTranRej.h"
#include "products/frmInventario.h"
#include "products/frmProdutoValidade.h"
#include "products/frmSugestaoCompra.h"
#include "products/qzaDMPesquisa.h"
#include "products/qzaEtiquetas.h"
#include "products/qzafbProdEst.h"
#include "products/qzafbProdutos.h"
#include "shell/Dados.h"
#include "shell/GanchosDados.h"
#include "shell/GanchosPri.h"

namespace {

// The tools call this at the moment of use, so a hook registered before the store was opened works
// later. The exception stops the tool before it touches a table.
TDados &dadosAbertos() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("Não há conexão com a loja"));
    return *d;
}

} // namespace

void RegistraProdutos() {
    FramesPri::Registra(QStringLiteral("TfbProdEst"), ClasseFrm<TfbProdEst>());
    // The price lookup's lists, on the user's own session.
    TDados::GanchosPadrao().CriaDmPES = [] { TdmPES::CriaDmPES(); };
    // A data module that already exists gets the hook here as well, next to the defaults.
    if (TDados *d = TDados::Dados()) d->Ganchos.CriaDmPES = TDados::GanchosPadrao().CriaDmPES;
    GanchosDados().RefreshTranProdEst = [](TFrmBase &aAtivo) {
        if (auto *c = qobject_cast<TfbProdEst *>(&aAtivo)) c->RefreshTran();
    };
    GanchosDados().RefreshProdutos = [](TFrmBase &aAtivo) {
        auto *c = qobject_cast<TfbProdEst *>(&aAtivo);
        // Lista() can be null, and then there is nothing to refresh.
        if (TfbProdutos *lista = c ? c->Lista() : nullptr) {
            // Has to be created before the refresh and to live past it, hence the named local in
            // this block.
            qz::widgets::ScrollKeeper fica(*lista);
            lista->Refresh();
        }
    };

    // The stock tools of the product list and the container's tabs.
    TGanchosProdutos &g = GanchosProdutos();
    g.GerarTXITENS = [](QWidget *) { TxItens::Executa(dadosAbertos().Db()); };
    g.SugestaoCompra = [](QWidget *aOwner) { TfrmSugestaoCompra::Mostrar(aOwner); };
    g.ReajustarPreco = [](qz::db::Table &aTab) {
        TFerramentasProdutos::cmReajustarPreco(dadosAbertos(), aTab);
    };
    g.EstornarPreco = [](qz::db::Table &aTab) {
        TFerramentasProdutos::cmEstornarPreco(dadosAbertos(), aTab);
    };
    g.ReprocessarEstoque = [](qz::db::Table &aTab) {
        TFerramentasProdutos::cmReprocessarEstoque(dadosAbertos(), aTab);
    };
    g.ZerarEstoque = [](qz::db::Table &aTab) { TFerramentasProdutos::cmZerarEstoque(dadosAbertos(), aTab); };
    g.TranProdEst = [] { return &ClasseFrm<TfbTranEst>(); };
    // A purchase's labels come from the product list of the container the stock list is a tab of.
    TfbTranEst::GerarEtq() = [](QWidget *aDe, std::int32_t aTran) {
        // The search starts at the widget itself and climbs through its parents, so the nearest
        // enclosing container gets the labels.
        for (QWidget *w = aDe; w; w = w->parentWidget())
            if (auto *c = qobject_cast<TfbProdEst *>(w)) {
                c->GerarEtq(aTran);
                return;
            }
        throw EVeltrin(QString::fromUtf8("A lista de produtos não está aberta."));
    };
    g.Rejeitados = [] { return &ClasseFrm<TfbTranRej>(); };
    g.RejeitadosVazio = [](TFrmBase &aRej) {
        auto *r = qobject_cast<TfbTranRej *>(&aRej);
        // A frame of another class counts as not empty.
        return r && r->Vazia();
    };
    // Without a data module the answer is false, the same as for a cancellation that did not
    // happen; no exception is thrown here.
    TfbTranRej::CancelaTran() = [](std::int32_t aTran, bool aPergunta) {
        TDados *d = TDados::Dados();
        return d && d->CancelaTran(aTran, aPergunta);
    };
    g.Validades = [] { return &ClasseFrm<TfrmProdutoValidade>(); };
    g.Inventarios = [] { return &ClasseFrm<TfrmInventario>(); };
    RegistraEtiquetas();
}
