/*
 * Asks for the counted balance when a cash register is closed and, for users allowed to see it,
 * compares it with the system's total. The total is calculated once, shortly after the dialog
 * appears or at the latest when the user confirms. Typing and the finished calculation both go
 * through AtualizaDif, which sets FDif and lets Refresh show the result. Fechar only collects the
 * answers; closing the register is left to its caller.
 */
#include "customers/qzaFrmFecharCaixa.h"

#include <optional>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "customers/OpcoesCaixa.h"
#include "engine/qzDMCaixa.h"
#include "objects/CatalogoDireitos.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/ValorDigitado.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

namespace {

// TextoDif treats differences below this amount as none.
const qz::Currency kUmCentavo = qz::Currency::fromRaw(100);

qz::Currency absoluto(qz::Currency v) {
    return v < qz::Currency() ? qz::Currency() - v : v;
}

} // namespace

TFrmFecharCaixa::TFrmFecharCaixa(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmFecharCaixa"));
    setWindowTitle(QStringLiteral("Fechar Caixa"));
    auto *raiz = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    lbSaldoF = new QLabel(QStringLiteral("Informe o saldo final em caixa"), this);
    edSaldoF = new QLineEdit(this);
    edSaldoF->setObjectName(QStringLiteral("edSaldoF"));
    edSaldoF->setAlignment(Qt::AlignRight);
    form->addRow(lbSaldoF, edSaldoF);
    lbObs = new QLabel(QStringLiteral("Observações"), this);
    meObs = new QPlainTextEdit(this);
    meObs->setObjectName(QStringLiteral("meObs"));
    // Tab moves on to the next field instead of being typed into the notes.
    meObs->setTabChangesFocus(true);
    meObs->setMaximumHeight(80);
    form->addRow(lbObs, meObs);
    lbIDLoja = new QLabel(QStringLiteral("Identificação extra (opcional)"), this);
    edIDLoja = new QLineEdit(this);
    edIDLoja->setObjectName(QStringLiteral("edIDLoja"));
    form->addRow(lbIDLoja, edIDLoja);
    raiz->addLayout(form);

    panTotal = new QWidget(this);
    panTotal->setObjectName(QStringLiteral("panTotal"));
    auto *tot = new QFormLayout(panTotal);
    tot->setContentsMargins(0, 0, 0, 0);
    lbTotSis = new QLabel(QStringLiteral("Totalização do sistema"), panTotal);
    edTotSis = new QLineEdit(panTotal);
    edTotSis->setObjectName(QStringLiteral("edTotSis"));
    edTotSis->setReadOnly(true);
    edTotSis->setAlignment(Qt::AlignRight);
    tot->addRow(lbTotSis, edTotSis);
    lbCalculando = new QLabel(QStringLiteral("  Calculando ..."), panTotal);
    lbCalculando->setObjectName(QStringLiteral("lbCalculando"));
    tot->addRow(lbCalculando);
    lbDif = new QLabel(panTotal);
    lbDif->setObjectName(QStringLiteral("lbDif"));
    QFont negrito = lbDif->font();
    negrito.setBold(true);
    lbDif->setFont(negrito);
    tot->addRow(lbDif);
    raiz->addWidget(panTotal);

    auto *botoes = new QHBoxLayout;
    btnEmail = new QPushButton(QStringLiteral("Enviar por E-mail"), this);
    btnEmail->setObjectName(QStringLiteral("btnEmail"));
    btnCfg = new QPushButton(QStringLiteral("Configurações"), this);
    btnCfg->setObjectName(QStringLiteral("btnCfg"));
    btnCfg->hide();
    btnFechar = new QPushButton(QStringLiteral("Fechar Caixa"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnEmail);
    botoes->addWidget(btnCfg);
    botoes->addStretch();
    botoes->addWidget(btnFechar);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);
    setConfirmButton(btnFechar);

    // The total is calculated from the event loop a moment after the dialog is shown, so the
    // window can appear with its "Calculando ..." label first.
    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    Timer->setInterval(200);
    connect(Timer, &QTimer::timeout, this, [this] {
        try {
            CalculaTotal();
        } catch (const std::exception &e) {
            // Slots must not let exceptions out into Qt's event loop, so a failed calculation is
            // shown here. The user can still confirm, which tries the calculation again.
            MostraExcecao(this, QStringLiteral("TFrmFecharCaixa.Timer"), e);
        }
    });
    // textEdited fires for typing but not for setText, so FDigitou records that the user entered
    // something. Refresh keeps the difference hidden until then.
    connect(edSaldoF, &QLineEdit::textEdited, this, [this] { FDigitou = true; });
    connect(edSaldoF, &QLineEdit::textChanged, this, [this] { AtualizaDif(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] {
        try {
            btnFecharClick();
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("TFrmFecharCaixa.Fechar"), e);
        }
    });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnEmail, &QPushButton::clicked, this, [this] { EditaFechamentoEmailCaixa(this); });
    // Sets the visibility of the totals panel before the dialog is first shown.
    Refresh();
}

// Needs the setting, an open database and the user's right together. The timer, the panel and the
// question on closing all depend on this one answer, so a user without the right learns nothing
// about the system's total.
bool TFrmFecharCaixa::MostraTotal() const {
    TDados *d = TDados::Dados();
    return ConfigGlobal().PedirSaldoF && d && d->TemDireitoAtual(drVerTotalCaixa);
}

// An empty result means that the balance matches, and callers test for that. The sign is dropped,
// so the side has to be taken from FDif.
QString TFrmFecharCaixa::TextoDif() const {
    const qz::Currency dif = absoluto(FDif);
    return dif < kUmCentavo ? QString() : MoedaStr(dif);
}

void TFrmFecharCaixa::Refresh() {
    const bool mostra = MostraTotal();
    panTotal->setVisible(mostra);
    if (!mostra) return;
    const QString texto = TextoDif();
    // With 95 counted and 100 in the system FDif is -5, and the label says that 5 is missing.
    lbDif->setVisible(!texto.isEmpty() && FDigitou);
    lbDif->setText(
        (FDif > qz::Currency() ? QStringLiteral("Está sobrando") : QStringLiteral("Está faltando")) + u' ' +
        texto);
}

void TFrmFecharCaixa::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // A dialog can receive several show events; the flag keeps the timer from being started again.
    if (!FTimerIniciado && MostraTotal()) {
        FTimerIniciado = true;
        Timer->start();
    }
}

// Called by the timer and by btnFecharClick, whichever comes first. Stopping the timer drops a
// pending run, and FCalculado makes a later call return at once.
void TFrmFecharCaixa::CalculaTotal() {
    Timer->stop();
    if (FCalculado) return;
    TDados *d = TDados::Dados();
    if (!d) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto"));
    FTotSis = d->DmCaixa().Processa(d->Estado.CaixaAberto, nullptr);
    // Set only after Processa has succeeded, so a calculation that threw can be repeated.
    FCalculado = true;
    edTotSis->setText(MoedaStr(FTotSis));
    lbCalculando->hide();
    AtualizaDif();
}

void TFrmFecharCaixa::AtualizaDif() {
    // An empty or unreadable balance counts as 0 until it is confirmed.
    FDif = LeValorDigitado(edSaldoF->text()) - FTotSis;
    Refresh();
}

// The balance must be readable first, then a difference is confirmed, then the closing itself.
// Answering no at either question returns to the open dialog with the input kept.
void TFrmFecharCaixa::btnFecharClick() {
    // Stricter than AtualizaDif, which tolerates half-typed text: here an unreadable value must
    // not pass as 0.
    if (!LeValorDigitadoEstrito(edSaldoF->text())) {
        MsgInfo(MsgValorIlegivel(edSaldoF->text()));
        edSaldoF->setFocus();
        return;
    }
    if (MostraTotal()) {
        // Confirmed before the timer ran: the question needs the system's total.
        CalculaTotal();
        const QString texto = TextoDif();
        if (!texto.isEmpty()) {
            const QString lado = FDif > qz::Currency()
                                     ? QStringLiteral("Seu caixa não está batendo. Está sobrando ")
                                     : QStringLiteral("Seu caixa não está batendo. Está faltando ");
            if (!SimNao(lado + texto + QStringLiteral(". Deseja realmente fechar com essa diferença?")))
                return;
        }
    }
    if (SimNao(QStringLiteral("Deseja realmente fechar o caixa?"))) accept();
}

// The three outputs are left untouched when the user cancels. The tolerant reading is enough here,
// because btnFecharClick has already checked the text strictly before accepting.
bool TFrmFecharCaixa::Fechar(qz::Currency &Saldo, QString &Obs, QString &IDLoja) {
    TFrmFecharCaixa dlg;
    dlg.edSaldoF->setFocus();
    if (!dlg.runModal()) return false;
    Saldo = LeValorDigitado(dlg.edSaldoF->text());
    Obs = dlg.meObs->toPlainText();
    IDLoja = dlg.edIDLoja->text();
    return true;
}
