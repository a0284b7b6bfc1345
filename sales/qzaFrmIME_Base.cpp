/*
 * Builds a tree of frames for the lines of a list and moves focus and selection through it. Each
 * frame knows its parent, and the walks forward and back use only that link, GetChild and
 * ChildrenCount. The root at the top holds the one selected line, and item frames report to it
 * when their panel gains focus. A short timer then repaints the lines concerned. The last two
 * classes only arrange the panels inside a line.
 */
#include "sales/qzaFrmIME_Base.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/widgets/MyPanel.h"
#include "sales/qzaFrmIME_Root.h"

namespace {

// Milliseconds between a focus change and the repaint of the line.
constexpr int EsperaSel = 50;
constexpr int CorFoco = 14680063;
constexpr int CorSelecionado = 16250871;
constexpr int CorBordaSel = 10789024;

void semMargem(QLayout *l) {
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
}

QFrame *painel(QWidget *pai, const char *nome) {
    auto *f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    return f;
}

QLabel *valor(QWidget *pai, const char *nome) {
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QToolButton *botaoApagar(QWidget *pai) {
    auto *b = new QToolButton(pai);
    b->setObjectName(QStringLiteral("btnApagar"));
    b->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    b->setText(QStringLiteral("X"));
    b->setAutoRaise(true);
    // Clicking the button must not take the focus from the line it belongs to.
    b->setFocusPolicy(Qt::NoFocus);
    b->setVisible(false);
    // The columns stay where they are whether or not the line shows its delete image.
    QSizePolicy fixo = b->sizePolicy();
    fixo.setRetainSizeWhenHidden(true);
    b->setSizePolicy(fixo);
    return b;
}

} // namespace

// The low byte is red, then green, then blue. CorFoco, 14680063, is hexadecimal DFFFFF and so
// gives red 255, green 255, blue 223.
QColor CorSistema(int aCor) {
    return QColor(aCor & 0xFF, (aCor >> 8) & 0xFF, (aCor >> 16) & 0xFF);
}

// --- TFrmIME_Base ---

TFrmIME_Base::TFrmIME_Base(TFrmIME_Base *aParentIME) : FParentIME(aParentIME) {
    // Created without a parent; until a window takes it in, this frame alone answers for freeing
    // it.
    panPri = new QFrame;
    panPri->setObjectName(QStringLiteral("panPri"));
    panPri->setAutoFillBackground(true);
}

TFrmIME_Base::~TFrmIME_Base() {
    // If the window was destroyed first it took the panel along, the pointer is null by now and
    // the delete does nothing.
    delete panPri.data();
}

// The default is a leaf. A frame with children has to supply this together with ChildrenCount, for
// indexes from 0 to the count less one; callers skip a null child.
TFrmIME_Base *TFrmIME_Base::GetChild(int) {
    return nullptr;
}

bool TFrmIME_Base::GetHasFocus() {
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TFrmIME_Base *c = GetChild(i); c && c->GetHasFocus()) return true;
    return false;
}

int TFrmIME_Base::GetZoom() {
    TFrmIME_Root *r = Root();
    // The test against this keeps a root that relies on this default from calling itself without
    // end.
    return r && r != this ? r->GetZoom() : 0;
}

void TFrmIME_Base::UpdateChildren() {
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TFrmIME_Base *c = GetChild(i)) c->Update();
}

bool TFrmIME_Base::HasChildren() {
    return ChildrenCount() > 0;
}

int TFrmIME_Base::ChildrenCount() {
    return 0;
}

bool TFrmIME_Base::CanFocus() {
    return false;
}

TqzMovEst *TFrmIME_Base::MovEst() {
    TFrmIME_Root *r = Root();
    return r && r != this ? r->MovEst() : nullptr;
}

bool TFrmIME_Base::IsItem() {
    return true;
}

bool TFrmIME_Base::Visible() {
    // Hidden by its own choice, whether or not the window is shown yet.
    return panPri && !panPri->isHidden();
}

void TFrmIME_Base::Update() {
    UpdateChildren();
}

void TFrmIME_Base::FocusThis() {}

void TFrmIME_Base::UpdateItemLarg() {
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TFrmIME_Base *c = GetChild(i)) c->UpdateItemLarg();
}

int TFrmIME_Base::ChildrenIndex(TFrmIME_Base *aChild) {
    for (int i = 0; i < ChildrenCount(); ++i)
        if (GetChild(i) == aChild) return i;
    return -1;
}

// Searched for in the parent at each call, so it stays right when lines are added or removed; -1
// without a parent.
int TFrmIME_Base::Index() {
    return FParentIME ? FParentIME->ChildrenIndex(this) : -1;
}

TFrmIME_Root *TFrmIME_Base::Root() {
    TFrmIME_Base *f = this;
    while (f->FParentIME)
        f = f->FParentIME;
    // Null when the topmost frame is not a root, so callers check the result.
    return qobject_cast<TFrmIME_Root *>(f);
}

// Visits a frame before its children. With A holding a1 and a2, and B after A, the walk goes A,
// a1, a2, B and then ends with null.
TFrmIME_Base *TFrmIME_Base::FindNext() {
    if (ChildrenCount() > 0)
        if (TFrmIME_Base *c = GetChild(0)) return c;
    return FindNextSibling();
}

TFrmIME_Base *TFrmIME_Base::FindNextSibling() {
    if (!FParentIME) return nullptr;
    const int i = Index();
    if (i >= 0 && i + 1 < FParentIME->ChildrenCount())
        if (TFrmIME_Base *c = FParentIME->GetChild(i + 1)) return c;
    // After the last child the search climbs: from a2 it asks A for its next sibling and gets B.
    return FParentIME->FindNextSibling();
}

// From B this gives a2, the last node under A. From a first child it continues with whatever comes
// before the parent, so a frame with children is not itself a stop on the way back.
TFrmIME_Base *TFrmIME_Base::FindPrior() {
    if (!FParentIME) return nullptr;
    const int i = Index();
    if (i <= 0) return FParentIME->FindPrior();
    TFrmIME_Base *anterior = FParentIME->GetChild(i - 1);
    return anterior ? anterior->LastNode() : nullptr;
}

TFrmIME_Base *TFrmIME_Base::LastNode() {
    TFrmIME_Base *f = this;
    while (f->ChildrenCount() > 0) {
        TFrmIME_Base *c = f->GetChild(f->ChildrenCount() - 1);
        if (!c) break;
        f = c;
    }
    return f;
}

// The search starts after this frame and, unlike FocusNext, accepts a line that cannot take the
// focus.
TFrmIME_Base *TFrmIME_Base::FindNextItemVisible() {
    for (TFrmIME_Base *f = FindNext(); f; f = f->FindNext())
        if (f->IsItem() && f->Visible()) return f;
    return nullptr;
}

TFrmIME_Base *TFrmIME_Base::FindPriorItemVisible() {
    for (TFrmIME_Base *f = FindPrior(); f; f = f->FindPrior())
        if (f->IsItem() && f->Visible()) return f;
    return nullptr;
}

// Goes down the first children to a leaf without looking at visibility; a leaf with the default
// FocusThis ignores the request.
void TFrmIME_Base::FocusFirst() {
    TFrmIME_Base *f = this;
    while (f->ChildrenCount() > 0 && f->GetChild(0))
        f = f->GetChild(0);
    f->FocusThis();
}

void TFrmIME_Base::FocusLast() {
    LastNode()->FocusThis();
}

// With no later line that fits, the focus stays where it is.
void TFrmIME_Base::FocusNext() {
    for (TFrmIME_Base *f = FindNext(); f; f = f->FindNext())
        if (f->IsItem() && f->Visible() && f->CanFocus()) {
            f->FocusThis();
            return;
        }
}

void TFrmIME_Base::FocusPrior() {
    for (TFrmIME_Base *f = FindPrior(); f; f = f->FindPrior())
        if (f->IsItem() && f->Visible() && f->CanFocus()) {
            f->FocusThis();
            return;
        }
}

// Only leaves answer for themselves; a frame with children passes on what it finds below.
TFrmIME_Base *TFrmIME_Base::FocusedItem() {
    if (ChildrenCount() == 0) return IsItem() && GetHasFocus() ? this : nullptr;
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TFrmIME_Base *c = GetChild(i))
            if (TFrmIME_Base *f = c->FocusedItem()) return f;
    return nullptr;
}

// --- TFrmIME_Base_Item ---

TFrmIME_Base_Item::TFrmIME_Base_Item(TFrmIME_Base *aParentIME) : TFrmIME_Base(aParentIME) {
    auto *lay = new QVBoxLayout(panPri);
    semMargem(lay);
    panItem = new TMyPanel(panPri);
    panItem->setObjectName(QStringLiteral("panItem"));
    panItem->setColorNormal(Qt::white);
    panItem->setColorFocus(CorSistema(CorFoco));
    panItem->setColorSelected(CorSistema(CorSelecionado));
    panItem->setFocusPolicy(Qt::StrongFocus);
    panBottom = painel(panPri, "panBottom");
    panBottom->setFixedHeight(1);
    panBottom->setStyleSheet(QStringLiteral("background:#E4E4E4"));
    lay->addWidget(panItem);
    lay->addWidget(panBottom);
    FTimerSel = new QTimer(this);
    FTimerSel->setSingleShot(true);
    FTimerSel->setInterval(EsperaSel);
    connect(FTimerSel, &QTimer::timeout, this, [this] { ClearSel(); });
    // Gaining the focus selects the line at once, but both gain and loss only start the timer.
    // When the focus moves between lines, the old one repaints after the new one is selected, so
    // it is not drawn as selected without focus in between.
    connect(panItem, &TMyPanel::OnFocusChange, this, [this](TMyPanel *p) {
        if (p->hasFocusState())
            if (TFrmIME_Root *r = Root()) r->SetSelected(this);
        IniciaTimerSel();
    });
    // Setting key to 0 marks it as used in the caller's variable; a key nobody handles keeps its
    // value. Derived lines add their own keys through TeclaLinha.
    panItem->OnKeyDown = [this](TMyPanel &, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Up) {
            FocusPrior();
            key = 0;
        } else if (key == Qt::Key_Down) {
            FocusNext();
            key = 0;
        } else if (TeclaLinha(key)) {
            key = 0;
        }
    };
}

TFrmIME_Base_Item::~TFrmIME_Base_Item() {
    FTimerSel->stop();
    // The panel goes after this part of the frame: its last focus change must not reach it. When the window
    // went first, the panels went with it.
    if (panPri) {
        panItem->disconnect(this);
        panItem->OnKeyDown = nullptr;
    }
    // The root may still hold this line as the selected one, so it is told before the line is
    // gone.
    if (TFrmIME_Root *r = Root(); r && r != static_cast<TFrmIME_Base *>(this)) r->Esquece(this);
}

bool TFrmIME_Base_Item::CanFocus() {
    return true;
}

void TFrmIME_Base_Item::FocusThis() {
    if (CanFocus()) panItem->setFocus(Qt::OtherFocusReason);
}

bool TFrmIME_Base_Item::GetHasFocus() {
    // panItem is a child of panPri and dies with it, so panPri is tested first.
    return panPri && panItem->hasFocus();
}

bool TFrmIME_Base_Item::IsItem() {
    return true;
}

void TFrmIME_Base_Item::IniciaTimerSel() {
    // Starting a running timer restarts it, so a burst of focus changes ends in one repaint.
    FTimerSel->start();
}

// Leaves the selection itself alone: it only drops a pending repaint and paints now, from what the
// root has selected.
void TFrmIME_Base_Item::ClearSel() {
    FTimerSel->stop();
    PaintSel();
}

bool TFrmIME_Base_Item::IsSelected() {
    TFrmIME_Root *r = Root();
    return r && r->Selected() == this;
}

QFrame *TFrmIME_Base_Item::PainelBorda() {
    return panPri;
}

// A selected line without the focus gets a visible border and loses its bottom rule. Otherwise the
// border takes the background's colour, so it cannot be seen but still takes its pixel and the
// content does not shift.
void TFrmIME_Base_Item::PaintSel() {
    panItem->setSelected(IsSelected());
    const QColor cor = panItem->currentColor();
    QFrame *borda = PainelBorda();
    const bool selSemFoco = IsSelected() && !panItem->hasFocus();
    // The selector names the frame, so the border does not spread to the frames inside it;
    // whatever PainelBorda returns needs an object name.
    borda->setStyleSheet(
        QStringLiteral("QFrame#%1 { background:%2; border:1px solid %3 }")
            .arg(borda->objectName(), cor.name(), selSemFoco ? CorSistema(CorBordaSel).name() : cor.name()));
    panBottom->setVisible(!selSemFoco);
}

// Selects the line without asking for the focus.
void TFrmIME_Base_Item::SelectThis() {
    if (CanFocus())
        if (TFrmIME_Root *r = Root()) r->SetSelected(this);
}

bool TFrmIME_Base_Item::TeclaLinha(int) {
    return false;
}

// --- layouts ---

TFrmIME_Base_Item2::TFrmIME_Base_Item2(TFrmIME_Base *aParentIME) : TFrmIME_Base_Item(aParentIME) {
    auto *lay = new QVBoxLayout(panItem);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->setSpacing(0);
    panTopo = painel(panItem, "panTopo");
    auto *topo = new QHBoxLayout(panTopo);
    semMargem(topo);
    panLeft = painel(panTopo, "panLeft");
    panCenter = painel(panTopo, "panCenter");
    panRight = painel(panTopo, "panRight");
    panRLeft = painel(panRight, "panRLeft");
    panRRight = painel(panRight, "panRRight");
    lbTextoL = valor(panRLeft, "lbTextoL");
    lbTextoR = valor(panRRight, "lbTextoR");
    btnApagar = botaoApagar(panTopo);
    // These panels need their layouts first, because the labels are added through layout() just
    // below.
    for (QFrame *p : {panLeft, panCenter, panRLeft, panRRight}) {
        auto *l = new QHBoxLayout(p);
        semMargem(l);
    }
    panRLeft->layout()->addWidget(lbTextoL);
    panRRight->layout()->addWidget(lbTextoR);
    auto *direita = new QHBoxLayout(panRight);
    semMargem(direita);
    direita->addWidget(panRLeft);
    direita->addWidget(panRRight, 1);
    topo->addWidget(panLeft);
    // The centre takes the spare width, so the values and the delete button keep to the right
    // edge.
    topo->addWidget(panCenter, 1);
    topo->addWidget(panRight);
    topo->addWidget(btnApagar);
    lay->addWidget(panTopo);
}

TFrmIME_Base_Item3::TFrmIME_Base_Item3(TFrmIME_Base *aParentIME) : TFrmIME_Base_Item(aParentIME) {
    auto *lay = new QVBoxLayout(panItem);
    semMargem(lay);
    panLinha = painel(panItem, "panLinha");
    auto *linha = new QHBoxLayout(panLinha);
    linha->setContentsMargins(4, 0, 4, 0);
    linha->setSpacing(0);
    panCenter = painel(panLinha, "panCenter");
    panLeft = painel(panLinha, "panLeft");
    panRight = painel(panLinha, "panRight");
    panRLeft = painel(panRight, "panRLeft");
    lbTextoL = valor(panRLeft, "lbTextoL");
    lbTextoR = valor(panRight, "lbTextoR");
    btnApagar = botaoApagar(panLinha);
    auto *rl = new QHBoxLayout(panRLeft);
    semMargem(rl);
    rl->addWidget(lbTextoL);
    auto *direita = new QHBoxLayout(panRight);
    semMargem(direita);
    direita->addWidget(panRLeft, 1);
    direita->addWidget(lbTextoR);
    // Here the centre comes first and panLeft sits between it and the values. Neither gets a
    // layout here, so a derived line that fills them has to supply one.
    linha->addWidget(panCenter, 1);
    linha->addWidget(panLeft);
    linha->addWidget(panRight);
    linha->addWidget(btnApagar);
    lay->addWidget(panLinha);
}

void TFrmIME_Base_Item3::PaintSel() {
    TFrmIME_Base_Item::PaintSel();
    // Has to follow the base call, which shows the bottom rule again whenever the line is not
    // selected without focus.
    panBottom->setVisible(false);
}
