/*
 * Keeps one line for each item of the transaction, in the order of the items. There is no separate
 * list of children: count and access go straight to the transaction's items, and each item owns
 * its line. Refreshing and reordering wait on short single-shot timers, so a burst of changes
 * leads to one pass.
 */
#include "sales/qzaFrmIME_Produtos.h"

#include <QFrame>
#include <QTimer>
#include <QVBoxLayout>

#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "sales/qzaFrmIME_Prod.h"
#include "sales/qzaFrmIME_Root.h"

namespace {
constexpr int EsperaProd = 50;
} // namespace

TFrmIME_Produtos::TFrmIME_Produtos(TFrmIME_Base *aParentIME) : TFrmIME_Base(aParentIME) {
    panPri->setObjectName(QStringLiteral("panPriProdutos"));
    auto *lay = new QVBoxLayout(panPri);
    lay->setContentsMargins(0, 0, 0, 0);
    panProd = new QWidget(panPri);
    panProd->setObjectName(QStringLiteral("panProd"));
    FLayProd = new QVBoxLayout(panProd);
    FLayProd->setContentsMargins(0, 0, 0, 0);
    FLayProd->setSpacing(0);
    lay->addWidget(panProd);
    TimerU = new QTimer(this);
    TimerU->setSingleShot(true);
    TimerU->setInterval(EsperaProd);
    connect(TimerU, &QTimer::timeout, this, [this] {
        // An item may have no line yet, so the child can be null.
        for (int i = 0; i < ChildrenCount(); ++i)
            if (TFrmIME_Base *c = GetChild(i)) c->Update();
    });
    TimerPosHeight = new QTimer(this);
    TimerPosHeight->setSingleShot(true);
    TimerPosHeight->setInterval(EsperaProd);
    connect(TimerPosHeight, &QTimer::timeout, this, [this] { Reordena(); });
}

// The lines belong to the items and would outlive this frame with a dead parent, so they are freed
// here. The transaction given to Init must therefore still exist at this point.
TFrmIME_Produtos::~TFrmIME_Produtos() {
    if (!FME) return;
    for (int i = 0; i < FME->Itens().Count(); ++i)
        FME->Itens().GetItem(i)->_Ref.reset();
}

void TFrmIME_Produtos::Init(TqzMovEst *aME) {
    FME = aME;
    FPosHeight = 0;
    if (FME)
        for (int i = 0; i < FME->Itens().Count(); ++i)
            UpdateItem(*FME->Itens().GetItem(i), false);
    // The lines were refreshed while being built, so a pending refresh is dropped.
    TimerU->stop();
}

void TFrmIME_Produtos::UpdateItem(TqzItemMovEst &aItem, bool aUpdateLarg) {
    auto *linha = qobject_cast<TFrmIME_Prod *>(aItem._Ref.get());
    if (linha && linha->ParentIME() != this) {
        // A line of an earlier editor on the same transaction.
        aItem._Ref.reset();
        linha = nullptr;
    }
    if (linha) {
        linha->Update();
    } else {
        auto nova = std::make_unique<TFrmIME_Prod>(this);
        linha = nova.get();
        aItem._Ref = std::move(nova);
        // In its place before it is shown: a line without a parent would show as a window of its own.
        FLayProd->addWidget(linha->panPri);
        linha->SetIME(&aItem);
        FPosHeight += linha->panPri->sizeHint().height();
        // The new line was added at the end; the timer moves it to its item's position.
        TimerPosHeight->start();
        // Only a newly made line is selected; Init passes false and so selects none.
        if (aUpdateLarg) linha->SelectThis();
    }
    if (aUpdateLarg) linha->UpdateItemLarg();
}

void TFrmIME_Produtos::Reordena() {
    if (!FME) return;
    // Places before i are already right. For items A, B, C laid out as A, C, B, step 1 moves B to
    // place 1 and the order is right.
    for (int i = 0; i < FME->Itens().Count(); ++i)
        if (auto *l = qobject_cast<TFrmIME_Prod *>(FME->Itens().GetItem(i)->_Ref.get())) {
            FLayProd->removeWidget(l->panPri);
            FLayProd->insertWidget(i, l->panPri);
        }
}

TFrmIME_Prod *TFrmIME_Produtos::GetSelected() {
    TFrmIME_Root *r = Root();
    // Null also when the selected line is of another kind, such as the contact line.
    return r ? qobject_cast<TFrmIME_Prod *>(r->Selected()) : nullptr;
}

void TFrmIME_Produtos::SetSelected(TFrmIME_Prod *aLinha) {
    if (TFrmIME_Root *r = Root()) r->SetSelected(aLinha);
}

int TFrmIME_Produtos::ChildrenCount() {
    return FME ? FME->Itens().Count() : 0;
}

TFrmIME_Base *TFrmIME_Produtos::GetChild(int aIndex) {
    if (!FME || aIndex < 0 || aIndex >= FME->Itens().Count()) return nullptr;
    return qobject_cast<TFrmIME_Base *>(FME->Itens().GetItem(aIndex)->_Ref.get());
}

bool TFrmIME_Produtos::IsItem() {
    return false;
}

void TFrmIME_Produtos::Update() {
    // Starting again while it runs restarts the 50 ms wait.
    TimerU->start();
}
