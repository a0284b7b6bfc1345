/*
 * Fills the hook slots through which the shell, the product code and the transaction editor reach
 * the sales screens, so those callers need not name the screen classes. RegistraVendas stores
 * function pointers and small lambdas; the work happens when a hook is called. Lambdas that need
 * the main data module look it up at that moment, so registration does not depend on a store being
 * open. What happens without a module differs by hook: a fixed answer, no action, or an exception.
 */
#include "sales/RegistraVendas.h"

#include <QApplication>

#include "objects/CatalogoDireitos.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/widgets/ScrollKeeper.h"
#include "printing/ModulosDoc.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "products/fbTranEst.h"
#include "products/qzaFrmProduto.h"
#include "sales/DireitosVenda.h"
#include "sales/GanchosVendas.h"
#include "sales/GravaME2.h"
#include "sales/OpcoesTranEst.h"
#include "sales/qzaDmOrc.h"
#include "sales/qzaFProdutoPesquisa.h"
#include "sales/qzaFrmEditDesc.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmObsItem.h"
#include "sales/qzaFrmPagEspecie.h"
#include "sales/qzaPanVendaProd3.h"
#include "sales/qzafbOrcamento.h"
#include "sales/qzafbVendas2.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/FormManager.h"
#include "shell/GanchosDados.h"
#include "shell/GanchosPri.h"
#include "shell/TabelasDados.h"

namespace {

// The transaction's discount through the discount dialog. The tax function spreads each proposed discount
// over the items, so a cancelled dialog puts the discount it found back.
bool editaDescontoTransacao(TqzMovEst &aME) {
    // Kept apart from valor, which the dialog edits, because GetTax may change the transaction's
    // discount while the dialog is still open.
    const qz::Currency antes = aME.DescRat();
    qz::Currency valor = antes;
    double perc = aME.DescPerc();
    bool porPerc = aME.DescPorPerc();
    bool consultou = false;
    // Records that a proposed discount reached the transaction. It holds references to aME and to
    // a local of this call, so it must not be kept after the dialog returns.
    const auto tax = [&aME, &consultou](TFrmEditDesc &, qz::Currency aDesconto) {
        consultou = true;
        return aME.GetTax(nullptr, aDesconto);
    };
    const bool ok = TFrmEditDesc::Editar(ArredondaDecimais(-1, aME.TotalMenosDescItens()), aME.Frete(), valor,
                                         perc, porPerc, tax);
    if (!ok) {
        // If the tax function never ran, the transaction was not touched and there is nothing to
        // put back. The percentage and its flag need no restoring here, as they are set on the
        // transaction after an accepted dialog.
        if (consultou) {
            aME.SetDescRat(antes);
            aME.SalvaDescPago();
        }
        return false;
    }
    aME.SetDescRat(valor);
    aME.SetDescPerc(perc);
    aME.SetDescPorPerc(porPerc);
    return true;
}

// The product editor on an item's product, found in the shared product table.
void editaProdutoDoItem(std::uint32_t aProduto) {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto"));
    // The menu is enabled by the right; the editor asks again for every other road here.
    if (!TemDireitoVenda(drProdutos))
        throw EVeltrin(QStringLiteral("Seu usuário não tem acesso a essa operação"));
    // This is the module's own table object, not a copy: it is opened if needed, refreshed before
    // the search, and handed to the editor positioned on the product. A failed search throws
    // first, so the editor does not open on some other row.
    qz::db::Table &pro = d->Tab().tbPro;
    if (!pro.isOpen()) pro.open();
    pro.refresh();
    if (!pro.findKey({qz::Variant(std::int64_t(aProduto))}))
        throw EVeltrin(QStringLiteral("Produto não encontrado no cadastro."));
    TFrmProduto::Editar(pro, false, false, QApplication::activeWindow());
}

// The editor's keys and menu reach the item panel the program builds.
template <typename F> auto noPainel(F aAcao) {
    // Wraps an action on the concrete panel as a hook that takes the base panel. Another kind of
    // panel fails the cast and the call does nothing. The argument pack lets the same wrapper
    // serve hooks with no extra argument and the automatic search hook, which also passes a bool.
    return [aAcao](TFrmPanVendaProdBase &aPainel, auto... aArgs) {
        if (auto *p = qobject_cast<TFrmPanVendaProd3 *>(&aPainel)) aAcao(*p, aArgs...);
    };
}

} // namespace

void RegistraVendas() {
    GanchosGravaME2().TDados_ClienteOkNFE = [](std::int32_t aCliente) -> std::uint8_t {
        TDados *d = TDados::Dados();
        // Without a data module the answer is 1.
        return d ? d->ClienteOkNFE(aCliente) : 1;
    };
    GanchosGravaME2().EditEnd = [](std::int32_t aCliente) {
        if (TDados *d = TDados::Dados()) d->EditEndPrincipal(aCliente, true);
    };
    GanchosGravaME2().EditCli = [](std::int32_t aCliente) {
        TDados *d = TDados::Dados();
        // Unlike the address hook above, which does nothing without a data module, this one raises
        // an exception that names the unavailable dialog.
        if (!d) throw EDialogoIndisponivel(QStringLiteral("TFrmCadCli.Editar"));
        d->EditCli(aCliente);
    };
    DialogosDados().TFrmME2_Editar = &TFrmME2::EditarTran;
    TfbTranEst::EditaOpcoes() = &EditaOpcoesTranEst;
    TfbTranEst::CancelaTran() = [](std::int32_t aTran, bool aPergunta) {
        TDados *d = TDados::Dados();
        // Without a data module the answer is false, the same as for a cancellation that was not
        // done.
        return d && d->CancelaTran(aTran, aPergunta);
    };
    GanchosVendas().TFrmObsItem_Editar = [](TqzItemMovEst &aItem, int aFoco) {
        return TFrmObsItem::Editar(aItem, std::uint8_t(aFoco), true);
    };
    GanchosVendas().TFrmEditDesc_Editar = &editaDescontoTransacao;
    // An adapter between two signatures: the slot passes the validator by reference and the dialog
    // takes a pointer. The discount, print and debit arguments are references, so what the dialog
    // sets in them reaches the caller directly.
    DialogosDados().TFrmPagEspecie_Editar =
        [](const QString &aUID, bool aNovo, TqzPagEspecies &aPagEsp, TqzDebCredValidator &aValidator,
           qz::Currency aProdutos, qz::Currency aFrete, bool aPodeDesconto, qz::Currency &aDescRat,
           double &aDescPerc, bool &aDescPorPerc, bool &aImprimir, const TGetTaxEvent &aOnGetTax, bool &aLP,
           bool &aPagDebito, bool aPodeSalvar, bool aPodeDebito, bool aPodeCredito, bool aPedido,
           const TDescontoAlteradoEvent &aOnDesconto) {
            return TFrmPagEspecie::Editar(aUID, aNovo, aPagEsp, &aValidator, aProdutos, aFrete, aPodeDesconto,
                                          aDescRat, aDescPerc, aDescPorPerc, aImprimir, aOnGetTax, aLP,
                                          aPagDebito, aPodeSalvar, aPodeDebito, aPodeCredito, aPedido,
                                          aOnDesconto);
        };
    GanchosVendas().PanVendaProd_FocaQuant = noPainel([](TFrmPanVendaProd3 &p) { p.FocaQuant(); });
    GanchosVendas().PanVendaProd_CalcPeso = noPainel([](TFrmPanVendaProd3 &p) { p.getCalcPeso(); });
    GanchosVendas().PanVendaProd_BuscaAuto =
        noPainel([](TFrmPanVendaProd3 &p, bool aLigada) { p.SetBuscaAuto(aLigada); });
    GanchosVendas().TFrmProduto_Editar = &editaProdutoDoItem;
    // The panel is built on the module's database, so without a module there is no panel and the
    // caller gets a null pointer. Otherwise the caller owns the result.
    GanchosVendas().CriaPanVendaProd = [](QWidget *aParent) -> std::unique_ptr<TFrmPanVendaProdBase> {
        TDados *d = TDados::Dados();
        if (!d) return nullptr;
        return std::make_unique<TFrmPanVendaProd3>(d->Db(), aParent);
    };
    DialogosDados().TdmComp_Imprime = [](const QString &aTran, bool aVisualiza) {
        if (TdmComp *c = dmComp()) c->Imprime(aTran, aVisualiza);
    };
    DialogosDados().TqzConfigRecibo_ImprimeAuto = [](int aTipoDoc) {
        const auto tipo = std::uint8_t(aTipoDoc);
        // Automatic printing counts only while printing is on for that document type.
        return gRecibo().Imprimir(tipo) && gRecibo().ImpAuto(tipo);
    };
    // The lookup keeps a repeated call from registering the class twice.
    if (!FramesPri::Classe(QStringLiteral("TfbVendas2")))
        FramesPri::Registra(QStringLiteral("TfbVendas2"), ClasseFrm<TfbVendas2>());
    GanchosDados().RefreshVendas = [](TFrmBase &aAtivo) {
        if (auto *v = qobject_cast<TfbVendas2 *>(&aAtivo)) {
            // Must stay a named local declared before Refresh: its lifetime has to span the
            // reload, and a temporary would be destroyed before it.
            qz::widgets::ScrollKeeper fica(*v);
            v->Refresh();
        }
    };
    GanchosVendas().cmGravarClick = [](TFrmME2 &aEditor) { GravaME2(aEditor); };
    // The price lookup: Alt+F10 in the editor, F10 in the main window.
    GanchosVendas().TFProdutoPesquisa = [](TFrmME2 &aEditor) { TFProdutoPesquisa::Mostrar(&aEditor); };
    // There is no editor on this road, so the active window is passed in its place.
    GanchosPri().ProcuraProduto = [] { TFProdutoPesquisa::Mostrar(QApplication::activeWindow()); };
    if (!FramesPri::Classe(QStringLiteral("TfbOrcamento")))
        FramesPri::Registra(QStringLiteral("TfbOrcamento"), ClasseFrm<TfbOrcamento>());
    GanchosDados().RefreshOrcamento = [](TFrmBase &aAtivo) {
        if (auto *o = qobject_cast<TfbOrcamento *>(&aAtivo)) o->Refresh();
    };
    TDados::GanchosPadrao().LiberaDmOrc = [] { LiberaDmOrc(); };
    // The line above sets the default hooks; a data module that already exists is given the same
    // hook directly.
    if (TDados *d = TDados::Dados()) d->Ganchos.LiberaDmOrc = TDados::GanchosPadrao().LiberaDmOrc;
    // The template manager's view of quote templates.
    TModuloDoc &orc = ModuloDoc(TipoDocRecibo::Orcamento);
    orc.ObtemParams = [](const QString &aArq) { return TdmOrc::ObtemParams(aArq); };
    orc.CreateReport = [](const QString &aArq) {
        TDados *d = TDados::Dados();
        // Building the report needs an open store, unlike reading the template's parameters above,
        // which takes just the file name.
        if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto"));
        return CriaDmOrc(d->Db()).CreateReport(aArq);
    };
}
