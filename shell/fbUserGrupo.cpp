/*
 * Registers two frame classes with a form manager of its own, opens both as tabs and leaves the
 * first in front. Later calls ask FM for the active frame and pass the work on; without one they
 * do nothing, or return null for the grid.
 */
#include "shell/fbUserGrupo.h"

#include <QLayout>
#include <QToolButton>

#include "platform/widgets/PageControl.h"
#include "shell/FormManager.h"
#include "shell/fbGrupoUsuarios.h"
#include "shell/fbUsuarios.h"

TfbUserGrupo::TfbUserGrupo(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbUserGrupo"));
    // The hosted lists carry their own commands.
    dxBarDockControl1->setVisible(false);
    Paginas = new qz::widgets::PageControl(panPri);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    panPri->layout()->addWidget(Paginas);
    FM = new TFormManager(this);
    FM->SetPageControl(Paginas);
    FM->RegistraForm(ClasseFrm<TfbUsuarios>());
    FM->RegistraForm(ClasseFrm<TfbGrupoUsuarios>());
    FM->Mostrar(ClasseFrm<TfbUsuarios>());
    FM->MostrarTabSemAtivar(ClasseFrm<TfbGrupoUsuarios>());
    Paginas->setCurrentIndex(0);
}

TfbUserGrupo::~TfbUserGrupo() {
    // Done in the destructor's body, while Paginas still exists; Qt deletes the child widgets only
    // after it.
    FM->Clear();
}

void TfbUserGrupo::FiltraDados() {
    if (TFrmBase *f = FM->FormAtivo()) f->FiltraDados();
}

void TfbUserGrupo::Refresh() {
    if (TFrmBase *f = FM->FormAtivo()) f->Refresh();
}

qz::widgets::DataGrid *TfbUserGrupo::GetGridPrincipal() {
    TFrmBase *f = FM->FormAtivo();
    return f ? f->GetGridPrincipal() : nullptr;
}
