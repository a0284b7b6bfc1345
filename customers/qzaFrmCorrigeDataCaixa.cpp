/*
 * Lets the user correct the times, balances, remarks and identifier of one cash session, passed in
 * and out through the reference arguments of Editar. Editar first decides whether the session is
 * closed, which settles what is filled in, what can be edited and what is written back. Saving
 * goes through btnSalvarClick, which turns the balance texts into FSaldoI and FSaldoF before it
 * accepts the dialog. Editar then reads those two fields instead of the texts, so it has to seed
 * them before the dialog runs.
 */
#include "customers/qzaFrmCorrigeDataCaixa.h"

#include <optional>

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "customers/SaldoCaixaTexto.h"
#include "objects/qzConfig.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/ValorDigitado.h"

namespace {

// Closing times before day 10 are the empty value of old stores.
bool corrigeCxTemFechamento(const qz::DateTime &d) {
    // The value counts days: 0 or 9.99 means no closing time, 10.0 and above is a real one.
    return d.value() >= 10.0;
}

QDateTimeEdit *corrigeCxData(QWidget *dono, const char *nome) {
    auto *ed = new QDateTimeEdit(dono);
    ed->setObjectName(QLatin1String(nome));
    ed->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    ed->setCalendarPopup(true);
    return ed;
}

} // namespace

TFrmCorrigeDataCaixa::TFrmCorrigeDataCaixa(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmCorrigeDataCaixa"));
    setWindowTitle(QStringLiteral("Correção de dados do caixa"));
    auto *lay = new QGridLayout(this);
    edAbert = corrigeCxData(this, "edAbert");
    edFecha = corrigeCxData(this, "edFecha");
    edSaldoI = new QLineEdit(this);
    edSaldoI->setObjectName(QStringLiteral("edSaldoI"));
    edSaldoI->setAlignment(Qt::AlignRight);
    edSaldoF = new QLineEdit(this);
    edSaldoF->setObjectName(QStringLiteral("edSaldoF"));
    edSaldoF->setAlignment(Qt::AlignRight);
    edObs = new QPlainTextEdit(this);
    edObs->setObjectName(QStringLiteral("edObs"));
    // Tab moves on to the next field; by default a QPlainTextEdit would insert a tab character and
    // keep the focus.
    edObs->setTabChangesFocus(true);
    edIDLoja = new QLineEdit(this);
    edIDLoja->setObjectName(QStringLiteral("edIDLoja"));
    lbSaldoI = new QLabel(QStringLiteral("Saldo inicial do caixa"), this);
    lbSaldoF = new QLabel(QStringLiteral("Saldo final do caixa"), this);
    lay->addWidget(new QLabel(QStringLiteral("Abertura"), this), 0, 0);
    lay->addWidget(edAbert, 0, 1);
    lay->addWidget(new QLabel(QStringLiteral("Fechamento"), this), 1, 0);
    lay->addWidget(edFecha, 1, 1);
    lay->addWidget(lbSaldoI, 2, 0);
    lay->addWidget(edSaldoI, 2, 1);
    lay->addWidget(lbSaldoF, 3, 0);
    lay->addWidget(edSaldoF, 3, 1);
    lay->addWidget(new QLabel(QStringLiteral("Observações"), this), 4, 0, 1, 2);
    lay->addWidget(edObs, 5, 0, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("Identificação extra para o caixa (opcional)"), this), 6, 0, 1,
                   2);
    lay->addWidget(edIDLoja, 7, 0, 1, 2);
    btnSalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes, 8, 0, 1, 2);
    setConfirmButton(btnSalvar);
    // Not wired straight to accept: the balances have to be parsed before the dialog may close.
    connect(btnSalvar, &QPushButton::clicked, this, &TFrmCorrigeDataCaixa::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Ctrl with either Enter key saves by the same route as the button, so the balances are checked
// here too. The modifier is tested with & because the keypad's Enter also carries KeypadModifier,
// which an equality test would reject.
void TFrmCorrigeDataCaixa::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ControlModifier)) {
        btnSalvarClick();
        return;
    }
    BaseDialog::keyPressEvent(event);
}

// Parses the balances in order and stops at the first unreadable one, leaving the dialog open with
// that text selected for retyping. If the first was readable and the second not, FSaldoI is
// already updated; Editar reads it only after acceptance, and the next attempt parses both again.
void TFrmCorrigeDataCaixa::btnSalvarClick() {
    for (QLineEdit *ed : {edSaldoI, edSaldoF}) {
        // A disabled balance keeps the value Editar seeded, so its text is not parsed; for an open
        // session edSaldoF was never filled in.
        if (!ed->isEnabled()) continue;
        const std::optional<qz::Currency> v = SaldoCaixaDigitado(ed->text());
        if (!v) {
            MsgInfo(MsgValorIlegivel(ed->text()));
            ed->setFocus();
            ed->selectAll();
            return;
        }
        (ed == edSaldoI ? FSaldoI : FSaldoF) = *v;
    }
    accept();
}

bool TFrmCorrigeDataCaixa::Editar(std::int32_t aCaixa, qz::DateTime &aAbertura, QString &aIDLivre,
                                  QString &aObs, qz::Currency &aSaldoF, qz::Currency &aSaldoI,
                                  qz::DateTime &aFechamento, QWidget *aDono) {
    TFrmCorrigeDataCaixa dlg(aDono);
    // Session 12 gives "Correção de dados do caixa 12"; zero or a negative number leaves the
    // caption bare.
    if (aCaixa > 0) dlg.setWindowTitle(dlg.windowTitle() + QStringLiteral(" %1").arg(aCaixa));
    const TqzConfig &cfg = ConfigGlobal();
    // Taken once from the incoming value. The same answer governs the write-back below, so nothing
    // typed in the dialog can turn an open session into a closed one.
    const bool fechado = corrigeCxTemFechamento(aFechamento);
    // Seeded so that a balance the configuration does not let the user edit comes back unchanged.
    dlg.FSaldoI = aSaldoI;
    dlg.FSaldoF = aSaldoF;
    dlg.edAbert->setDateTime(aAbertura.toQDateTime());
    dlg.edSaldoI->setText(SaldoCaixaTexto(aSaldoI));
    dlg.edSaldoI->setEnabled(cfg.PedirSaldoI);
    dlg.lbSaldoI->setEnabled(cfg.PedirSaldoI);
    if (fechado) {
        dlg.edFecha->setDateTime(aFechamento.toQDateTime());
        dlg.edObs->setPlainText(aObs);
        dlg.edIDLoja->setText(aIDLivre);
        dlg.edSaldoF->setText(SaldoCaixaTexto(aSaldoF));
    }
    dlg.edFecha->setEnabled(fechado);
    dlg.edObs->setEnabled(fechado);
    dlg.edSaldoF->setEnabled(fechado && cfg.PedirSaldoF);
    dlg.lbSaldoF->setEnabled(fechado && cfg.PedirSaldoF);
    dlg.edAbert->setFocus();
    // The arguments are written only below this point, so cancelling leaves them all as they came.
    if (!dlg.runModal()) return false;
    aAbertura = qz::DateTime::fromDateTime(dlg.edAbert->dateTime());
    if (fechado) {
        aFechamento = qz::DateTime::fromDateTime(dlg.edFecha->dateTime());
        aSaldoI = dlg.FSaldoI;
        aSaldoF = dlg.FSaldoF;
        aObs = dlg.edObs->toPlainText();
        aIDLivre = dlg.edIDLoja->text();
    }
    return true;
}
