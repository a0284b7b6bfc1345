/*
 * Hosts the product list and its related lists as tabs of one page control. The constructor takes
 * the other page classes from GanchosProdutos, registers them with FM, creates the tabs and then
 * hides those that rights, country or content rule out. After that, refreshes, keys, rights and
 * grid requests go to the active page. Pages are looked up by class through Instancia, and an
 * empty slot stays nullptr and gets no tab. HideShowRej runs again after page changes and
 * refreshes to keep the rejected list's tab current.
 */
#include "products/qzafbProdEst.h"

#include <QLayout>
#include <QTimer>

#include "base/qzDebugLog.h"
#include "objects/CatalogoDireitos.h"
#include "objects/qzConfig.h"
#include "platform/widgets/PageControl.h"
#include "products/GanchosProdutos.h"
#include "products/qzafbProdutos.h"
#include "shell/Dados.h"
#include "shell/FormManager.h"

namespace {

// The class a slot names, or nullptr with one debug line when the slot is empty.
const TFrmBaseClass *classeDoGancho(const std::function<const TFrmBaseClass *()> &aGancho,
                                    const char *aNome) {
    if (aGancho) return aGancho();
    LogDebugClass(QStringLiteral("TfbProdEst"), QStringLiteral("Gancho vazio: ") + QLatin1String(aNome));
    return nullptr;
}

bool temDireito(int aDireito) {
    TDados *d = TDados::Dados();
    return d && d->TemDireitoAtual(aDireito);
}

} // namespace

TfbProdEst::TfbProdEst(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbProdEst"));
    // The hosted lists carry their own commands.
    dxBarDockControl1->setVisible(false);
    Paginas = new qz::widgets::PageControl(panPri);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    Paginas->setIconSize(QSize(16, 16));
    Paginas->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: 32px; }"));
    panPri->layout()->addWidget(Paginas);
    FM = new TFormManager(this);
    FM->SetPageControl(Paginas);

    const TGanchosProdutos &g = GanchosProdutos();
    FTran = classeDoGancho(g.TranProdEst, "TranProdEst");
    FRej = classeDoGancho(g.Rejeitados, "Rejeitados");
    FForn = classeDoGancho(g.Fornecedores, "Fornecedores");
    const TFrmBaseClass *validades = classeDoGancho(g.Validades, "Validades");
    const TFrmBaseClass *inventarios = classeDoGancho(g.Inventarios, "Inventarios");
    FTribBR = classeDoGancho(g.TributacaoBR, "TributacaoBR");
    FTaxas = classeDoGancho(g.Taxas, "Taxas");
    FM->RegistraForm(ClasseFrm<TfbProdutos>());
    const std::vector<const TFrmBaseClass *> outras{FTran,       FRej,    FForn, validades,
                                                    inventarios, FTribBR, FTaxas};
    // All classes are registered before the first tab is shown; null entries come from empty
    // slots.
    for (const TFrmBaseClass *c : outras)
        if (c) FM->RegistraForm(*c);
    FM->MostrarTabSemAtivar(ClasseFrm<TfbProdutos>());
    for (const TFrmBaseClass *c : outras)
        if (c) FM->MostrarTabSemAtivar(*c);
    AjustaTaxas();
    FM->Mostrar(ClasseFrm<TfbProdutos>());
    if (TFrmBase *rej = Instancia(FRej); rej && rej->TabSheet())
        Paginas->setTabIcon(Paginas->indexOf(rej->TabSheet()),
                            style()->standardIcon(QStyle::SP_MessageBoxWarning));
    if (!temDireito(drListaFornecedores)) MostraAba(FForn, false);
    // Installed after the first page is shown, so building the tabs does not trigger this
    // filtering.
    FM->OnChange = [this](QObject *) {
        if (TFrmBase *f = FM->FormAtivo()) f->FiltraDados();
        HideShowRej(true);
    };
    // HideShowRej returns at once until this is set, so it does nothing while pages are still
    // being created.
    FLoaded = true;
    HideShowRej(false);
}

TfbProdEst::~TfbProdEst() {
    // Removed first, because the handler uses this object and the pages that Clear is about to
    // take down.
    FM->OnChange = nullptr;
    FM->Clear();
}

// Null for an empty slot, an unregistered class or a page without an instance; callers test for
// it.
TFrmBase *TfbProdEst::Instancia(const TFrmBaseClass *aClasse) const {
    if (!aClasse) return nullptr;
    TfmFormInfo *fi = FM->FormByClass(*aClasse);
    return fi ? fi->fiInstance.data() : nullptr;
}

TfbProdutos *TfbProdEst::Lista() const {
    return qobject_cast<TfbProdutos *>(Instancia(&ClasseFrm<TfbProdutos>()));
}

void TfbProdEst::MostraAba(const TFrmBaseClass *aClasse, bool aVisivel) {
    TFrmBase *f = Instancia(aClasse);
    if (f && f->TabSheet()) Paginas->setPageVisible(f->TabSheet(), aVisivel);
}

void TfbProdEst::AjustaTaxas() {
    const bool brasil = ConfigGlobal().PaisBrasil();
    // The two tax pages exclude each other: FTribBR shows for Brazil, FTaxas elsewhere.
    MostraAba(FTribBR, brasil);
    MostraAba(FTaxas, !brasil);
}

void TfbProdEst::HideShowRej(bool aRefresh) {
    if (!FLoaded) return;
    // This tab follows the user's current right on each call, even when there is no rejected page.
    MostraAba(FTran, temDireito(drVerTranEstoque));
    TFrmBase *rej = Instancia(FRej);
    if (!rej) return;
    // The list is read once when the container opens, and again when asked to.
    if (aRefresh || !FRejLido) rej->Refresh();
    FRejLido = true;
    // Without a RejeitadosVazio hook the list counts as not empty and its tab stays visible.
    const bool vazio = GanchosProdutos().RejeitadosVazio && GanchosProdutos().RejeitadosVazio(*rej);
    if (vazio) {
        if (FM->FormAtivo() == rej && Paginas->count() > 1) Paginas->setCurrentIndex(1);
        MostraAba(FRej, false);
    } else {
        MostraAba(FRej, true);
    }
}

void TfbProdEst::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    AjustaTaxas();
    // Rights are passed to the active page, so the product list is brought up when there is none.
    if (!FM->FormAtivo()) FM->Mostrar(ClasseFrm<TfbProdutos>());
    if (TFrmBase *f = FM->FormAtivo()) f->AtualizaDireitos();
}

void TfbProdEst::Refresh() {
    TFrmBase *f = FM->FormAtivo();
    if (!f) return;
    AjustaTaxas();
    f->Refresh();
    HideShowRej(true);
}

void TfbProdEst::FiltraDados() {
    FFiltrou = true;
    TFrmBase *f = FM->FormAtivo();
    if (!f) return;
    // While the rejected page is active, it is neither read again nor hidden from here.
    if (f != Instancia(FRej)) HideShowRej(true);
    AjustaTaxas();
}

void TfbProdEst::ParentChanged() {
    TFrmBase::ParentChanged();
    for (int i = 0; i < FM->GetCount(); ++i)
        if (TFrmBase *f = FM->GetForm(i)->fiInstance) f->ParentChanged();
}

qz::widgets::DataGrid *TfbProdEst::GetGrid() {
    TFrmBase *f = FM->FormAtivo();
    return f ? f->GetGridPrincipal() : nullptr;
}

void TfbProdEst::processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) {
    // Key goes on by reference, so a change the page makes to it reaches the caller.
    if (TFrmBase *f = FM->FormAtivo()) f->processKeyDown(Sender, Key, Shift);
}

void TfbProdEst::AtivaTimerBusca() {
    TfbProdutos *l = Lista();
    if (l && FM->FormAtivo() == l) l->AtivaTimerFoco();
}

void TfbProdEst::GerarEtq(int aTran) {
    // The product page is brought up first, as it does the label work.
    FM->Mostrar(ClasseFrm<TfbProdutos>(), 0, false, qz::Variant(0));
    if (TfbProdutos *l = Lista()) l->GerarEtq(aTran);
}

void TfbProdEst::RefreshTran() {
    // Reloads the transactions, then the products, then the rejected list, whichever page is
    // active.
    if (TFrmBase *t = Instancia(FTran)) t->Refresh();
    // The stock the sale left shows in the list at once.
    if (TfbProdutos *l = Lista()) l->Refresh();
    HideShowRej(true);
}
