/*
 * Hosts the cash frames as tabs of its own and passes the main window's calls on to them. FM
 * registers the frame classes, puts up their tabs in Paginas and knows which one is active. Two
 * frames are looked up by name and may be absent, and the payment frame depends on a right, so
 * each is tested before use. Grid, key and rights requests go to the active frame.
 */
#include "customers/qzafbCaixa.h"

#include <QLayout>

#include "customers/qzafbCaixaExtratoTran.h"
#include "customers/qzafbPagEsp.h"
#include "objects/CatalogoDireitos.h"
#include "platform/widgets/PageControl.h"
#include "shell/Dados.h"
#include "shell/FormManager.h"
#include "shell/GanchosPri.h"

namespace {

// QPointer turns null when the tab is destroyed, so Instancia never returns a dead one.
QPointer<TfbCaixa> &caixaInstancia() {
    static QPointer<TfbCaixa> i;
    return i;
}

bool caixaDireito(int aDireito) {
    TDados *d = TDados::Dados();
    // Without a data object the right counts as missing.
    return d && d->TemDireitoAtual(aDireito);
}

} // namespace

TfbCaixa::TfbCaixa(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbCaixa"));
    // The hosted frames carry their own commands.
    dxBarDockControl1->setVisible(false);
    Paginas = new qz::widgets::PageControl(panPri);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    panPri->layout()->addWidget(Paginas);
    FM = new TFormManager(this);
    FM->SetPageControl(Paginas);
    FM->RegistraForm(ClasseFrm<TfbCaixaExtratoTran>());
    const TFrmBaseClass *anteriores = FramesPri::Classe(QStringLiteral("TfbCaixasA"));
    if (anteriores) FM->RegistraForm(*anteriores);
    RegistraPagEsp();
    const TFrmBaseClass *contador = FramesPri::Classe(QStringLiteral("TfbMoneyCounter"));
    if (contador) FM->RegistraForm(*contador);
    FM->MostrarTabSemAtivar(ClasseFrm<TfbCaixaExtratoTran>());
    if (anteriores) FM->MostrarTabSemAtivar(*anteriores);
    // Tells whether RegistraPagEsp found the right and registered the frame.
    if (FM->FormByClass(ClasseFrm<TfbPagEsp>())) FM->MostrarTabSemAtivar(ClasseFrm<TfbPagEsp>());
    if (contador) FM->MostrarTabSemAtivar(*contador);
    FM->Mostrar(ClasseFrm<TfbCaixaExtratoTran>(), 0, false, qz::Variant(0));
    caixaInstancia() = this;
}

TfbCaixa::~TfbCaixa() {
    // Cleared here because Paginas, a child widget, is destroyed only after this body.
    FM->Clear();
}

TfbCaixa *TfbCaixa::Instancia() {
    return caixaInstancia();
}

void TfbCaixa::RegistraPagEsp() {
    if (caixaDireito(drVerValoresCaixa)) FM->RegistraForm(ClasseFrm<TfbPagEsp>());
}

qz::widgets::DataGrid *TfbCaixa::GetGrid() {
    TFrmBase *f = FM->FormAtivo();
    return f ? f->GetGrid() : nullptr;
}

void TfbCaixa::ParentChanged() {
    TFrmBase::ParentChanged();
    FM->AllParentChanged();
}

void TfbCaixa::processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) {
    TFrmBase::processKeyDown(Sender, Key, Shift);
    // The tab handles the key first; Key is a reference, so the active frame sees any change made
    // to it.
    if (TFrmBase *f = FM->FormAtivo()) f->processKeyDown(Sender, Key, Shift);
}

void TfbCaixa::MostrarAtual() {
    FM->Mostrar(ClasseFrm<TfbCaixaExtratoTran>(), 0, false, qz::Variant(0));
}

void TfbCaixa::MostrarAnteriores() {
    if (const TFrmBaseClass *a = FramesPri::Classe(QStringLiteral("TfbCaixasA")); a && FM->FormByClass(*a))
        FM->Mostrar(*a);
}

void TfbCaixa::RefreshTran() {
    // The cast gives null when another frame is active, and then nothing is refreshed.
    if (auto *f = qobject_cast<TfbCaixaExtratoTran *>(FM->FormAtivo())) f->FiltraDados();
}

void TfbCaixa::AbriuFechouCx() {
    // The session's frame is brought up first. ModoDaConfig then picks its page and FiltraDados
    // fills that page, so these two must keep their order.
    MostrarAtual();
    if (auto *f = FM->Form<TfbCaixaExtratoTran>()) {
        f->FechaTran();
        f->ModoDaConfig();
        f->FiltraDados();
    }
}

void TfbCaixa::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    if (const TFrmBaseClass *a = FramesPri::Classe(QStringLiteral("TfbCaixasA"));
        a && FM->FormByClass(*a) && !caixaDireito(drVerCaixasAnteriores)) {
        // Moves to the current session before hiding the other tab, so the user is not left on a
        // frame that is going away.
        FM->MostrarTab(ClasseFrm<TfbCaixaExtratoTran>());
        FM->Esconder(*a);
    }
    if (TFrmBase *f = FM->FormAtivo()) f->AtualizaDireitos();
}
