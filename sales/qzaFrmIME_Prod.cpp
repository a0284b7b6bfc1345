/*
 * Shows one transaction item as a line and carries the user's edits and removals back to the
 * transaction. Each refresh reads the item again, and the text widths go to the root, which hands
 * back column widths shared between lines. The item owns its line, not the reverse, so a removal
 * must take the line away from the item before the item is freed. Keys, clicks and the delete
 * button lead to the same edit and removal methods, which do nothing once the line has lost its
 * item.
 */
#include "sales/qzaFrmIME_Prod.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/FormatSettings.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/widgets/MyPanel.h"
#include "sales/DireitosVenda.h"
#include "sales/GanchosVendas.h"
#include "sales/TotalLinha.h"
#include "sales/qzaFrmIME_Produtos.h"
#include "sales/qzaFrmIME_Root.h"
#include "shell/DialogosDados.h"
#include "shell/MostraExcecao.h"

namespace {
constexpr int EsperaDel = 50;
constexpr int DistanciaTopo = 3;
constexpr int FolgaLinha = 6;
// Discounts below this count as none: 0.00 hides the discount label, 0.01 shows it.
const qz::Currency DescMinimo = qz::Currency::fromString(QStringLiteral("0.001"));
} // namespace

TFrmIME_Prod::TFrmIME_Prod(TFrmIME_Base *aParentIME) : TFrmIME_Base_Item2(aParentIME) {
    panPri->setObjectName(QStringLiteral("FrmIME_Prod"));
    lbItemPos = new QLabel(panLeft);
    lbItemPos->setObjectName(QStringLiteral("lbItemPos"));
    lbItemPos->setMinimumWidth(28);
    panLeft->layout()->addWidget(lbItemPos);
    lbProd = new QLabel(panCenter);
    lbProd->setObjectName(QStringLiteral("lbProd"));
    imgPromo = new QLabel(QStringLiteral("%"), panCenter);
    imgPromo->setObjectName(QStringLiteral("imgPromo"));
    imgPromo->setStyleSheet(QStringLiteral("color:#C00000; font-weight:bold"));
    imgPromo->setVisible(false);
    panCenter->layout()->addWidget(lbProd);
    panCenter->layout()->addWidget(imgPromo);
    static_cast<QHBoxLayout *>(panCenter->layout())->addStretch();
    // The complement and the discount sit 3 pixels below the top row.
    auto *baixo = new QHBoxLayout;
    baixo->setContentsMargins(32, DistanciaTopo, 0, 0);
    lbObs = new QLabel(panItem);
    lbObs->setObjectName(QStringLiteral("lbObs"));
    lbObs->setWordWrap(true);
    lbObs->setStyleSheet(QStringLiteral("color:#606060"));
    lbObs->setVisible(false);
    lbDescItem = new QLabel(panItem);
    lbDescItem->setObjectName(QStringLiteral("lbDescItem"));
    lbDescItem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbDescItem->setStyleSheet(QStringLiteral("color:#C00000"));
    lbDescItem->setVisible(false);
    baixo->addWidget(lbObs, 1);
    baixo->addWidget(lbDescItem);
    // The cast relies on the base layout having given panItem a vertical box; another layout there
    // would make it invalid.
    static_cast<QVBoxLayout *>(panItem->layout())->addLayout(baixo);
    pmPop = new QMenu(panPri);
    pmPop->setObjectName(QStringLiteral("pmPop"));
    cmEditar = pmPop->addAction(QStringLiteral("Editar dados cadastrais do produto"));
    cmEditar->setObjectName(QStringLiteral("cmEditar"));
    cmRemover = pmPop->addAction(QStringLiteral("Remover este item"));
    cmRemover->setObjectName(QStringLiteral("cmRemover"));
    TimerDel = new QTimer(this);
    TimerDel->setSingleShot(true);
    TimerDel->setInterval(EsperaDel);
    // The menu's remove action goes through this timer, so the removal runs 50 ms later from the
    // event loop and not inside the menu's own signal.
    connect(TimerDel, &QTimer::timeout, this, [this] { Remover(); });
    connect(cmRemover, &QAction::triggered, this, [this] { TimerDel->start(); });
    connect(cmEditar, &QAction::triggered, this, [this] {
        try {
            if (FIME) Dialogo(GanchosVendas().TFrmProduto_Editar, "TFrmProduto.Editar")(FIME->imProduto);
        } catch (const std::exception &e) {
            MostraExcecao(panPri, QStringLiteral("TFrmIME_Prod.cmEditar"), e);
        }
    });
    connect(btnApagar, &QToolButton::clicked, this, [this] { Remover(); });
    for (QWidget *w : std::initializer_list<QWidget *>{panItem, panTopo, lbItemPos, panCenter, lbProd,
                                                       lbTextoL, lbObs, lbDescItem})
        w->installEventFilter(this);
}

void TFrmIME_Prod::SetIME(TqzItemMovEst *aIME) {
    FIME = aIME;
    Update();
}

// Gives -1 without an item. The index counts from zero, so the line shows it plus one.
int TFrmIME_Prod::ItemIndex() const {
    return FIME ? FIME->ItemIndex() : -1;
}

// A fractional 1.5 is written with three decimals as 1.500, then the point becomes the program's
// separator, which gives 1,500 where that is a comma.
QString TFrmIME_Prod::QuantStr(double aQuant, bool aFracao) {
    if (!aFracao) return NumeroAtivo(aQuant);
    QString t = StrDecPonto(aQuant, 3);
    return t.replace(u'.', qz::programFormat().decimalSeparator);
}

void TFrmIME_Prod::SetTexto(QLabel *aLabel, const QString &aTexto) {
    if (aLabel->text() != aTexto) aLabel->setText(aTexto);
}

void TFrmIME_Prod::Update() {
    if (!FIME) return;
    TFrmIME_Root *r = Root();
    const int alturaTopo = r ? r->DefaultPanelHeight() : 30;
    panTopo->setFixedHeight(alturaTopo);
    SetTexto(lbObs, FIME->imObs);
    lbObs->setVisible(!FIME->imObs.isEmpty());
    if (FIME->imDescItem >= DescMinimo) {
        SetTexto(lbDescItem, FIME->SubtotalStr() + QStringLiteral(" - ") + FIME->DescItemStr());
        lbDescItem->setVisible(true);
    } else {
        SetTexto(lbDescItem, QString());
        lbDescItem->setVisible(false);
    }
    int altura = alturaTopo;
    // Complement and discount share one row, so only one height is added, the complement's when
    // both show. With a top row of 30 and a complement 16 high the item takes 30 + 16 + 6 = 52 and
    // the panel 55. The test is against panItem because a plain visibility test would fail while a
    // parent is still hidden.
    if (lbObs->isVisibleTo(panItem))
        altura += lbObs->sizeHint().height() + FolgaLinha;
    else if (lbDescItem->isVisibleTo(panItem))
        altura += lbDescItem->sizeHint().height() + FolgaLinha;
    if (r) {
        lbProd->setFont(r->lbFontN->font());
        lbTextoL->setFont(r->lbFontS->font());
        lbTextoR->setFont(r->lbFontB->font());
        lbItemPos->setFont(r->lbFontN->font());
        panRight->setFixedWidth(r->WidthPanelRight());
        // Quantity × price keeps its column with the gap; the total takes the rest.
        panRLeft->setFixedWidth(r->DefaultGapSpace() + r->LargTextoL());
    }
    SetTexto(lbProd, FIME->imProdutoDescr);
    SetTexto(lbTextoR, FIME->TotalStr());
    SetTexto(lbTextoL,
             QuantStr(FIME->imQuant, FIME->imFracao) + QStringLiteral("  x  ") + FIME->UnitarioStr());
    SetTexto(lbItemPos, QString::number(ItemIndex() + 1) + QLatin1Char('.'));
    panItem->setFixedHeight(altura);
    panPri->setFixedHeight(altura + 3);
    PaintSel();
    imgPromo->setVisible(FIME->imPromo);
    // Lines of a kit's children exist like the others but stay hidden.
    panPri->setVisible(!FIME->imComboFilho);
}

void TFrmIME_Prod::UpdateItemLarg() {
    TFrmIME_Root *r = Root();
    if (!r) return;
    // The root gathers these widths, and Update reads them back for its fixed columns, so widths
    // have to be reported before the lines are refreshed.
    r->UpdateLargTextoL(r->LarguraTexto(lbTextoL->text(), r->lbFontN));
    r->UpdateLargTextoR(r->LarguraTexto(lbTextoR->text(), r->lbFontB));
}

void TFrmIME_Prod::PaintSel() {
    TFrmIME_Base_Item2::PaintSel();
    btnApagar->setVisible(IsSelected());
}

bool TFrmIME_Prod::TeclaLinha(int aKey) {
    try {
        if (aKey == Qt::Key_Return || aKey == Qt::Key_Enter) {
            EditObsQtd(0);
            return true;
        }
        if (aKey == Qt::Key_Delete) {
            Remover();
            return true;
        }
    } catch (const std::exception &e) {
        MostraExcecao(panPri, QStringLiteral("TFrmIME_Prod"), e);
        return true;
    }
    return false;
}

// A press on a watched widget ends here, whether or not it opened anything. A removal inside the
// edit only schedules the deletion of this line, so its members can still be used afterwards.
bool TFrmIME_Prod::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::MouseButtonPress) return TFrmIME_Base_Item2::eventFilter(watched, event);
    auto *m = static_cast<QMouseEvent *>(event);
    FocusThis();
    try {
        if (m->button() == Qt::RightButton && (watched == panCenter || watched == lbProd)) {
            cmEditar->setEnabled(TemDireitoVenda(drProdutos));
            pmPop->popup(m->globalPosition().toPoint());
        } else if (watched == lbTextoL) {
            EditObsQtd(0);
        } else if (watched == lbObs) {
            EditObsQtd(1);
        } else if (watched == lbDescItem) {
            EditObsQtd(2);
        }
    } catch (const std::exception &e) {
        MostraExcecao(panPri, QStringLiteral("TFrmIME_Prod"), e);
    }
    return true;
}

void TFrmIME_Prod::EditObsQtd(int aFoco) {
    TqzMovEst *me = MovEst();
    if (!FIME || !me) return;
    // The exception leaves this method; the key handler and the event filter catch it and show the
    // message.
    if (me->Tipo() == ttDevFornecedor)
        throw EVeltrin(QStringLiteral("A edição do item não é permitido para esse tipo de transação."));
    // Stored before the dialog can change the quantity, as TiraQuant does before it lowers it.
    FIME->imQuantAntPai = FIME->imQuant;
    if (!Dialogo(GanchosVendas().TFrmObsItem_Editar, "TFrmObsItem.Editar")(*FIME, aFoco)) return;
    // An accepted quantity of zero means that the item goes.
    if (FIME->imQuant != 0)
        Update();
    else
        Remover();
}

void TFrmIME_Prod::Alterou() {
    TFrmIME_Root *r = Root();
    if (!r || !FIME) return;
    r->ItemAlterado(*FIME);
    r->UpdateItemLarg();
    r->Update();
}

// Gives the quantity really taken: asking 5 of a line that holds 3 removes the line and returns 3,
// while zero or less returns 0 and changes nothing.
double TFrmIME_Prod::TiraQuant(double aQuant, bool aSAT) {
    TqzMovEst *me = MovEst();
    if (!FIME || !me || aQuant <= 0) return 0;
    const double antes = FIME->imQuant;
    if (aQuant >= antes) {
        // The old quantity was copied above because the removal frees the item.
        Remover();
        return antes;
    }
    const double resto = antes - aQuant;
    const qz::Currency descAnt = FIME->imDescItem;
    FIME->imQuantAntPai = antes;
    FIME->imQuant = resto;
    FIME->imTotalSemDesc = TotalLinha(FIME->imTipoTran, aSAT, resto, FIME->imUnitario);
    // Cut, so that what is left of the discount never passes what is left of the line.
    FIME->imDescItem =
        FIME->imDescPorPerc
            ? FIME->imTotalSemDesc.percent(qz::Decimal::fromDouble(FIME->imDescPerc), qz::Rounding::Cut, 2)
            : descAnt.scaled(qz::Decimal::fromDouble(resto), qz::Decimal::fromDouble(antes),
                             qz::Rounding::Cut, 2);
    // Swaps the old share for the new one, so the transaction's sum of item discounts goes down by
    // 0.34 in that example.
    me->SetDescItens(me->DescItens() - descAnt + FIME->imDescItem);
    Update();
    Alterou();
    return aQuant;
}

void TFrmIME_Prod::Remover() {
    TqzMovEst *me = MovEst();
    TFrmIME_Root *r = Root();
    if (!FIME || !me || !r) return;
    if (IsSelected()) r->SetSelected(nullptr);
    me->SetDescItens(me->DescItens() - FIME->imDescItem);
    // The lines next to this one; the focus goes to one of them once the totals show what is left.
    QPointer<TFrmIME_Base> prox = FindNextItemVisible();
    QPointer<TFrmIME_Base> ant = FindPriorItemVisible();
    TqzItensMovEst &itens = me->Itens();
    std::unique_ptr<TqzItemMovEst> item = itens.Remove(FIME);
    // Lines of removed items go on the event loop: this one may be running its own key handler.
    const auto solta = [this](TqzItemMovEst &it) {
        // Release takes the line from its item, which would otherwise delete it at once on being
        // freed. This line keeps its parent for now because the steps below still need it.
        if (QObject *l = it._Ref.release()) {
            if (auto *f = qobject_cast<TFrmIME_Base *>(l)) {
                if (f->panPri) f->panPri->hide();
                if (f != this) f->Desliga();
            }
            l->deleteLater();
        }
    };
    if (item->imComboPai) {
        // Walking backwards keeps the indexes still to be visited valid: with children at 2 and 3,
        // deleting 3 leaves 2 in place.
        for (int i = itens.Count() - 1; i >= 0; --i) {
            TqzItemMovEst *filho = itens.GetItem(i);
            if (!filho->Filho(*item)) continue;
            std::unique_ptr<TqzItemMovEst> f = itens.Delete(i);
            // Compared before the line is released, as the reference is empty afterwards. A
            // neighbour that goes with the kit must not get the focus, which then falls to the
            // line before.
            if (prox == f->_Ref.get()) prox = nullptr;
            solta(*f);
            r->ItemRemovido(*f);
        }
    }
    solta(*item);
    // Timers, clicks or keys that still reach this line before it is deleted now stop at the null
    // test.
    FIME = nullptr;
    if (auto *prod = qobject_cast<TFrmIME_Produtos *>(FParentIME)) prod->Update();
    r->ItemRemovido(*item);
    if (prox && prox->Visible())
        prox->FocusThis();
    else if (ant && ant->Visible())
        ant->FocusThis();
    // Comes last because the parent was needed to refresh the list.
    Desliga();
}
