/*
 * Shows one total line of the transaction; the kind given to Init decides its name, amount,
 * visibility and what editing or deleting does. Refresca reads the transaction afresh, reports the
 * text widths to the root and shows or hides the line. A change made here goes into the
 * transaction first, and then the owner's callback and the root's UpdateTotais bring the other
 * lines up to date. Init has to run before the first refresh, since the kind starts as the
 * products total.
 */
#include "sales/qzaFrmIME_Valor.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "objects/CatalogoDireitos.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/widgets/MyPanel.h"
#include "sales/DireitosVenda.h"
#include "sales/GanchosVendas.h"
#include "sales/qzaFrmIME_Prod.h"
#include "sales/qzaFrmIME_Produtos.h"
#include "sales/qzaFrmIME_Root.h"
#include "shell/DialogosDados.h"
#include "shell/MostraExcecao.h"

namespace {
constexpr int EsperaValor = 50;
const qz::Currency Zero;
} // namespace

TFrmIME_Valor::TFrmIME_Valor(TFrmIME_Base *aParentIME) : TFrmIME_Base_Item3(aParentIME) {
    TimerU = new QTimer(this);
    TimerU->setSingleShot(true);
    TimerU->setInterval(EsperaValor);
    connect(TimerU, &QTimer::timeout, this, [this] { Refresca(); });
    connect(btnApagar, &QToolButton::clicked, this, [this] { Apagar(); });
    // The labels cover the panel, so they are filtered as well; a click on the text then works
    // like one beside it. The list's type is spelled out to give the pointers a common base.
    for (QWidget *w : std::initializer_list<QWidget *>{panLinha, lbTextoL, lbTextoR})
        w->installEventFilter(this);
}

void TFrmIME_Valor::Init(std::uint8_t aValor) {
    FValor = aValor;
    static const char *const nomes[] = {"FrmIME_TotalProd", "FrmIME_Desconto", "FrmIME_SubTotal",
                                        "FrmIME_Frete",     "FrmIME_OutDesp",  "FrmIME_Total",
                                        "FrmIME_TotalFinal"};
    // A kind outside the table takes the first name instead of reading past the array.
    panPri->setObjectName(QLatin1String(nomes[aValor <= tvTotalFinal ? aValor : 0]));
    // The same three kinds are named in PaintSel, Editar and Apagar; a new editable kind has to be
    // added in each.
    const bool clicavel = FValor == tvDesconto || FValor == tvFrete || FValor == tvOutDesp;
    if (clicavel) panLinha->setCursor(Qt::PointingHandCursor);
    if (FValor == tvDesconto) {
        lbTextoL->setStyleSheet(QStringLiteral("color:red"));
        lbTextoR->setStyleSheet(QStringLiteral("color:red"));
    } else if (clicavel) {
        lbTextoL->setStyleSheet(QStringLiteral("color:#0066CC"));
        lbTextoR->setStyleSheet(QStringLiteral("color:#0066CC"));
    }
}

QString TFrmIME_Valor::Nome() {
    TqzMovEst *me = MovEst();
    if (!me) return {};
    switch (FValor) {
    case tvTotalProd: {
        // Components of a combo are left out: a combo with two components counts as 1 and reads "1
        // Item". Zero also takes the singular.
        int n = 0;
        for (int i = 0; i < me->Itens().Count(); ++i)
            if (!me->Itens().GetItem(i)->imComboFilho) ++n;
        return QString::number(n) + QLatin1Char(' ') +
               (n < 2 ? QStringLiteral("Item") : QStringLiteral("Itens")) + QStringLiteral(" (") +
               QStringLiteral("Qtd") + QStringLiteral(": ") + NumeroAtivo(me->QuantTot()) + QLatin1Char(')');
    }
    case tvDesconto:
        return QStringLiteral("Desconto") + QStringLiteral(" (") + PercStr(me->calcPercDescRat()) +
               QLatin1Char(')');
    case tvSubTotal:
        return QStringLiteral("SubTotal");
    case tvFrete:
        return QStringLiteral("Frete");
    case tvOutDesp:
        return QStringLiteral("Outras Despesas");
    case tvTotal:
        return QStringLiteral("Total");
    default:
        return QStringLiteral("Total Final");
    }
}

QString TFrmIME_Valor::ValorStr() {
    TqzMovEst *me = MovEst();
    if (!me) return {};
    switch (FValor) {
    case tvTotalProd:
        return MoedaStr(me->TotalMenosDescItens());
    case tvDesconto:
        // Subtracted from zero so that the discount reads as a negative amount: 10 shows as -10.
        return MoedaStr(Zero - me->calcDescRat());
    case tvSubTotal:
        // Products of 100 with a spread discount of 10 give 90; freight and other expenses are not
        // in it yet.
        return MoedaStr(me->TotalMenosDescItens() - me->calcDescRat());
    case tvFrete:
        return MoedaStr(me->Frete());
    case tvOutDesp:
        return MoedaStr(me->OutDesp());
    default:
        // The "Total" line shows what the customer pays: with other expenses and the tax added on top.
        return MoedaStr(me->TotalFinal());
    }
}

// Decided from the amounts at each refresh. The subtotal needs both freight and a discount, and
// the total appears when something separates it from the products: freight, discount, added tax on
// a sale that is not exempt, or other expenses.
bool TFrmIME_Valor::Mostrar() {
    TqzMovEst *me = MovEst();
    if (!me) return false;
    switch (FValor) {
    case tvTotalProd:
        return me->Itens().Count() > 1;
    case tvDesconto:
        return me->DescRat() > Zero;
    case tvSubTotal:
        return me->Frete() > Zero && me->DescRat() > Zero;
    case tvFrete:
        return me->Frete() > Zero && me->Entregar();
    case tvOutDesp:
        return me->OutDesp() > Zero;
    case tvTotal:
        return me->Frete() > Zero || me->DescRat() > Zero || (!me->TaxIsento() && me->tax_incluir() > Zero) ||
               me->OutDesp() > Zero;
    default:
        return false;
    }
}

void TFrmIME_Valor::Refresca() {
    TFrmIME_Root *r = Root();
    if (!MovEst() || !r) return;
    lbTextoR->setText(ValorStr());
    QFont f = r->lbFontS->font();
    lbTextoL->setFont(f);
    lbTextoR->setFont(f);
    // The columns used here are those known so far. If UpdateItemLarg below reports a wider text,
    // the root's timer brings another update with the new width.
    panRight->setFixedWidth(r->WidthPanelRight() + r->DefaultGapSpace());
    lbTextoR->setFixedWidth(r->LargTextoR() + TFrmIME_Root::MargemValor);
    panPri->setFixedHeight(r->DefaultPanelHeight() + 3);
    UpdateItemLarg();
    lbTextoL->setText(Nome());
    panPri->setVisible(Mostrar());
    PaintSel();
}

// Refreshes at once and again 50 ms later, when widths reported by other lines in the meantime can
// be used.
void TFrmIME_Valor::Update() {
    Refresca();
    TimerU->start();
}

void TFrmIME_Valor::UpdateOutDesp() {
    Refresca();
}

void TFrmIME_Valor::UpdateItemLarg() {
    TFrmIME_Root *r = Root();
    if (!r) return;
    r->UpdateLargTextoL(r->LarguraTexto(Nome(), r->lbFontN));
    r->UpdateLargTextoR(r->LarguraTexto(ValorStr(), r->lbFontB));
}

// Apagar tests this button's visibility, so the rule here also decides whether the Delete key
// works.
void TFrmIME_Valor::PaintSel() {
    TFrmIME_Base_Item3::PaintSel();
    const bool apaga = FValor == tvDesconto || FValor == tvFrete || FValor == tvOutDesp;
    btnApagar->setVisible(apaga && IsSelected());
}

// The discount is edited here, while freight and other expenses are left to the owner's FOnEditar.
// The remaining kinds do nothing.
void TFrmIME_Valor::Editar() {
    if (FValor == tvDesconto)
        EditDesc();
    else if ((FValor == tvFrete || FValor == tvOutDesp) && FOnEditar)
        FOnEditar();
}

// A false result from the dialog leaves without storing or telling anyone. Otherwise the discount
// is stored before FOnAlterou, whose receiver reads it from the transaction.
void TFrmIME_Valor::EditDesc() {
    TqzMovEst *me = MovEst();
    if (!me) return;
    if (!Dialogo(GanchosVendas().TFrmEditDesc_Editar, "TFrmEditDesc.Editar")(*me)) return;
    me->SalvaDescPago();
    if (FOnAlterou) FOnAlterou();
    if (TFrmIME_Root *r = Root()) r->UpdateTotais();
}

void TFrmIME_Valor::Apagar() {
    TqzMovEst *me = MovEst();
    TFrmIME_Root *r = Root();
    // isVisibleTo looks at the button within its own line, so a line that is not selected or
    // cannot be deleted ignores the request.
    if (!me || !r || !btnApagar->isVisibleTo(panPri)) return;
    switch (FValor) {
    case tvDesconto:
        // A removed percentage must not come back with the next item.
        me->SetDescRat(Zero);
        me->SetDescPerc(0);
        me->SetDescPorPerc(false);
        me->SalvaDescPago();
        r->UpdateTotais();
        if (FOnAlterou) FOnAlterou();
        // The discount line is about to disappear, so the focus moves to the last item whose line
        // is visible; items without a line are passed over.
        for (int i = me->Itens().Count() - 1; i >= 0; --i)
            if (auto *l = qobject_cast<TFrmIME_Prod *>(me->Itens().GetItem(i)->_Ref.get());
                l && l->Visible()) {
                l->FocusThis();
                break;
            }
        break;
    case tvFrete:
        // Removing the freight takes the same right as giving discounts; without it nothing
        // changes.
        if (!TemDireitoVenda(drDarDescontos)) return;
        me->SetFrete(Zero);
        if (FOnAlterou) FOnAlterou();
        r->UpdateTotais();
        break;
    case tvOutDesp:
        me->SetOutDesp(Zero);
        if (FOnAlterou) FOnAlterou();
        r->UpdateTotais();
        break;
    default:
        break;
    }
}

// Errors are shown here and the key still counts as handled. False leaves other keys to the
// caller.
bool TFrmIME_Valor::TeclaLinha(int aKey) {
    try {
        if (aKey == Qt::Key_Return || aKey == Qt::Key_Enter) {
            Editar();
            return true;
        }
        if (aKey == Qt::Key_Delete) {
            Apagar();
            return true;
        }
    } catch (const std::exception &e) {
        MostraExcecao(panPri, QStringLiteral("TFrmIME_Valor"), e);
        return true;
    }
    return false;
}

// A press of any mouse button focuses the line before editing, and is consumed even if editing
// fails.
bool TFrmIME_Valor::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress) {
        FocusThis();
        try {
            Editar();
        } catch (const std::exception &e) {
            MostraExcecao(panPri, QStringLiteral("TFrmIME_Valor"), e);
        }
        return true;
    }
    return TFrmIME_Base_Item3::eventFilter(watched, event);
}
