/*
 * Shows the result of a finished sale or order and returns what the user wants next. Editar builds
 * the dialog, Prepara fills it from the transaction, and the buttons and the edit link store their
 * answer in FRes before closing. FPedido, set by Prepara, decides the wording, the shortcut key
 * and whether payment amounts appear. The first focus comes through a posted MsgFoco, sent on
 * showing and again after configuring, so that Enter follows the store's chosen button.
 */
#include "sales/qzaFrmAposVenda.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "platform/ui/MessageTarget.h"
#include "printing/qzaFrmFalhaRecibo.h"
#include "sales/qzaFrmConfigPosVenda.h"

namespace {

// The rule is tied to the object name panTroco, so a frame with another name would not change.
// Naming it also keeps the background off the labels inside, which get just the text colour.
void pintaPainel(QFrame *painel, const QString &fundo, const QString &texto) {
    painel->setStyleSheet(
        QStringLiteral("QFrame#panTroco { background: %1; } QFrame#panTroco QLabel { color: %2; }")
            .arg(fundo, texto));
}

// The text goes into the markup unescaped, so a caller must not pass a raw "<" or "&".
QLabel *link(const QString &texto, const char *nome, QWidget *pai) {
    auto *l = new QLabel(QStringLiteral("<a href=\"#\" style=\"color: gray;\">%1</a>").arg(texto), pai);
    l->setObjectName(QLatin1String(nome));
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

} // namespace

// The new-sale button and the title have no text until Prepara runs, so the dialog must not be
// shown before it.
TFrmAposVenda::TFrmAposVenda(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmAposVenda"));
    setMinimumWidth(460);
    auto *lay = new QVBoxLayout(this);
    lbTitulo = new QLabel(this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont grande = lbTitulo->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    lbTitulo->setFont(grande);
    lbTitulo->setAlignment(Qt::AlignCenter);
    lay->addWidget(lbTitulo);

    auto *valores = new QGridLayout;
    lbTotalCap = new QLabel(QStringLiteral("Total a Pagar"), this);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbPagoCap = new QLabel(QStringLiteral("Valor Pago"), this);
    lbPagoCap->setObjectName(QStringLiteral("lbPagoCap"));
    lbPago = new QLabel(this);
    lbPago->setObjectName(QStringLiteral("lbPago"));
    QFont valor = lbTotal->font();
    valor.setPointSize(valor.pointSize() + 4);
    valor.setBold(true);
    for (QLabel *l : {lbTotal, lbPago}) {
        l->setFont(valor);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    valores->addWidget(lbTotalCap, 0, 0);
    valores->addWidget(lbTotal, 0, 1);
    valores->addWidget(lbPagoCap, 1, 0);
    valores->addWidget(lbPago, 1, 1);
    lay->addLayout(valores);

    panTroco = new QFrame(this);
    panTroco->setObjectName(QStringLiteral("panTroco"));
    auto *troco = new QHBoxLayout(panTroco);
    lbTrocoCap = new QLabel(QStringLiteral("Troco"), panTroco);
    lbTrocoCap->setObjectName(QStringLiteral("lbTrocoCap"));
    lbTroco = new QLabel(panTroco);
    lbTroco->setObjectName(QStringLiteral("lbTroco"));
    lbTroco->setFont(valor);
    lbTroco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    troco->addWidget(lbTrocoCap);
    troco->addWidget(lbTroco);
    lay->addWidget(panTroco);

    auto *botoes = new QHBoxLayout;
    btnNovaVenda = new QPushButton(this);
    btnNovaVenda->setObjectName(QStringLiteral("btnNovaVenda"));
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    botoes->addWidget(btnNovaVenda);
    botoes->addStretch();
    botoes->addWidget(btnOk);
    lay->addLayout(botoes);

    auto *links = new QHBoxLayout;
    lbEditar = link(QStringLiteral("Editar a Venda"), "lbEditar", this);
    lbConfigurar = link(QStringLiteral("Configurar ou desativar essa tela"), "lbConfigurar", this);
    links->addWidget(lbEditar);
    links->addStretch();
    links->addWidget(lbConfigurar);
    lay->addLayout(links);

    // Enter acts only on the button the store chose (message MsgFoco), never on a default button.
    btnNovaVenda->setAutoDefault(false);
    btnOk->setAutoDefault(false);
    connect(btnNovaVenda, &QPushButton::clicked, this, [this] {
        // Answers are 1 for Ok, 2 for a new sale or order and 3 for editing. FRes is set before
        // accept() because Editar reads it once the modal loop ends.
        FRes = 2;
        accept();
    });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        FRes = 1;
        accept();
    });
    connect(lbEditar, &QLabel::linkActivated, this, [this] {
        FRes = 3;
        accept();
    });
    // Unlike the other link, this one leaves the dialog open.
    connect(lbConfigurar, &QLabel::linkActivated, this, [this] { Configurar(); });
    // The dialog itself takes the focus when Enter is to do nothing.
    setFocusPolicy(Qt::StrongFocus);
    FMensagens = new qz::ui::MessageTarget([this](qz::ui::Message &m) { Mensagem(m); }, this);
}

void TFrmAposVenda::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // Posted rather than set here, so the focus is chosen after the show event has been handled
    // and not during it.
    qz::ui::MessageTarget::post(FMensagens->handle(), MsgFoco);
}

// Meant for one call per dialog: a second call with a receipt failure would insert a second panel.
void TFrmAposVenda::Prepara(const TqzMovEst &aME, const QString &aFalhaRecibo) {
    // The answer when the dialog is closed without a button, with Esc for example: the same as Ok.
    FRes = 1;
    if (!aFalhaRecibo.isEmpty()) {
        // The cast relies on the constructor having installed a QVBoxLayout as the dialog's
        // layout.
        auto *lay = static_cast<QVBoxLayout *>(layout());
        panFalhaRecibo = new TPanFalhaRecibo(aME.UID(), aFalhaRecibo, this);
        // Between the amounts and the buttons, where the cashier looks before closing.
        lay->insertWidget(lay->indexOf(panTroco) + 1, panFalhaRecibo);
    }
    // A transaction with payment pending is treated as an order.
    FPedido = aME.PagPend();
    const QString novo =
        FPedido ? QStringLiteral("&Iniciar Novo Pedido (F4)") : QStringLiteral("&Iniciar Nova Venda (F3)");
    btnNovaVenda->setText(novo);
    lbTitulo->setText(FPedido ? QStringLiteral("Pedido Realizado com Sucesso !")
                              : QStringLiteral("Venda Realizada com Sucesso !"));
    lbEditar->setText(
        QStringLiteral("<a href=\"#\" style=\"color: gray;\">%1</a>")
            .arg(FPedido ? QStringLiteral("Editar o Pedido") : QStringLiteral("Editar a Venda")));
    setWindowTitle(FPedido ? QStringLiteral("Pedido Realizado") : QStringLiteral("Venda Realizada"));
    lbTotal->setText(MoedaStr(aME.TotalFinal()));
    // Nothing has been paid yet, so the caption alone says so, and the return keeps the payment
    // figures below from being read.
    if (FPedido) {
        panTroco->hide();
        lbPago->hide();
        lbPagoCap->setText(QStringLiteral("Aguardando Pagamento"));
        return;
    }
    // Credit used counts as paid: 20,00 of credit and 30,00 in Pago show 50,00.
    lbPago->setText(MoedaStr(aME.PagEsp().CreditoUsado() + aME.Pago()));
    // The panel has room for one amount, taken in this order: credit kept, debt, change. With 5,00
    // credited and 2,00 of change, just the 5,00 is shown; with none above zero the panel is
    // hidden.
    if (aME.PagEsp().Credito() > qz::Currency()) {
        pintaPainel(panTroco, QStringLiteral("white"), QStringLiteral("green"));
        lbTrocoCap->setText(QStringLiteral("Creditado em conta"));
        lbTroco->setText(MoedaStr(aME.PagEsp().Credito()));
    } else if (aME.ValorDebitado() > qz::Currency()) {
        pintaPainel(panTroco, QStringLiteral("#d9262c"), QStringLiteral("white"));
        lbTrocoCap->setText(QStringLiteral("Débito"));
        lbTroco->setText(MoedaStr(aME.ValorDebitado()));
    } else if (aME.ValorTroco() <= qz::Currency()) {
        panTroco->hide();
    } else {
        pintaPainel(panTroco, QStringLiteral("#1e9e3a"), QStringLiteral("white"));
        lbTrocoCap->setText(QStringLiteral("Troco"));
        lbTroco->setText(MoedaStr(aME.ValorTroco()));
    }
}

// The dialog lives just for this call; the caller acts on the returned 1, 2 or 3.
std::uint8_t TFrmAposVenda::Editar(const TqzMovEst &aME, const QString &aFalhaRecibo) {
    TFrmAposVenda dlg;
    dlg.Prepara(aME, aFalhaRecibo);
    dlg.runModal();
    return dlg.FRes;
}

void TFrmAposVenda::Mensagem(qz::ui::Message &M) {
    if (M.msg != MsgFoco) return;
    // Read each time the message arrives, so a choice just made in Configurar takes effect at
    // once.
    switch (ConfigGlobal().TelaPosVenda_BtnDef) {
    case 1:
        btnNovaVenda->setFocus();
        break;
    case 2:
        btnOk->setFocus();
        break;
    default:
        // With the focus on the dialog itself, keyPressEvent finds no button and Enter does
        // nothing.
        setFocus();
        break;
    }
}

void TFrmAposVenda::Configurar() {
    TFrmConfigPosVenda::Editar(FPedido);
    // The configuration dialog took the focus and may have changed the preferred button, so the
    // focus is chosen anew.
    qz::ui::MessageTarget::post(FMensagens->handle(), MsgFoco);
}

void TFrmAposVenda::keyPressEvent(QKeyEvent *event) {
    // The key matches the caption Prepara gave the button: F4 for an order, F3 for a sale. The
    // other key, or either one with a modifier such as Ctrl, goes on to the base class.
    const bool atalho = FPedido ? event->key() == Qt::Key_F4 : event->key() == Qt::Key_F3;
    if (atalho && event->modifiers() == Qt::NoModifier) {
        btnNovaVenda->click();
        return;
    }
    // Enter presses the focused button only; with no action chosen it does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The cast gives null when the focus is on a link, on the dialog or nowhere. The return
        // that follows applies even then, so the base dialog never gets Enter and cannot press a
        // default button.
        if (auto *b = qobject_cast<QPushButton *>(focusWidget())) b->click();
        return;
    }
    BaseDialog::keyPressEvent(event);
}
