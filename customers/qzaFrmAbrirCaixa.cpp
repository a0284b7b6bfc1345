/*
 * Asks for an opening balance and hands it back only after it has been parsed, found not negative
 * and confirmed. Abrir copies the proposal into FSaldo and into the edit box, runs the dialog and
 * copies FSaldo back only when the dialog was accepted, so cancelling leaves the caller's value
 * unchanged. In between, btnAbrirClick replaces FSaldo with the confirmed balance.
 */
#include "customers/qzaFrmAbrirCaixa.h"

#include <optional>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "customers/SaldoCaixaTexto.h"
#include "objects/FormatSettings.h"
#include "objects/qzConfig.h"
#include "platform/widgets/MessageBoxes.h"

namespace {

// The balance as typed, empty being 0. With a comma as the store's decimal point a lone "." (the keypad's)
// is a decimal point too, and "." is the thousands separator beside a comma; with a point, commas are
// thousands separators. Anything else is unreadable.
std::optional<qz::Currency> saldoDigitado(QString texto) {
    // The symbol and the spaces go first: where the symbol is R$, "R$ 1.234,50" becomes
    // "1.234,50".
    texto = texto.trimmed();
    if (!qz::programFormat().currencySymbol.isEmpty()) texto.remove(qz::programFormat().currencySymbol);
    texto.remove(u' ');
    if (texto.isEmpty()) return qz::Currency();
    if (qz::programFormat().decimalSeparator == u',') {
        // "1.234,50" loses its dot and then becomes "1234.50"; the dots must go before the comma
        // turns into one. "12.5" has no comma and is left as it is.
        if (texto.contains(u',')) texto = texto.remove(u'.').replace(u',', u'.');
    } else {
        // "1,234.50" becomes "1234.50".
        texto.remove(u',');
    }
    return qz::Currency::tryFromString(texto);
}

} // namespace

TFrmAbrirCaixa::TFrmAbrirCaixa(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmAbrirCaixa"));
    setWindowTitle(QStringLiteral("Abrir o Caixa"));
    auto *lay = new QGridLayout(this);
    lbSaldoI = new QLabel(QStringLiteral("Saldo Inicial:"), this);
    edSaldoI = new QLineEdit(this);
    edSaldoI->setObjectName(QStringLiteral("edSaldoI"));
    edSaldoI->setAlignment(Qt::AlignRight);
    edSaldoI->setMinimumWidth(160);
    lbSaldoI->setBuddy(edSaldoI);
    btnAbrir = new QPushButton(QStringLiteral("Abrir o Caixa"), this);
    btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
    btnAbrir->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    lay->addWidget(lbSaldoI, 0, 0);
    lay->addWidget(edSaldoI, 0, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnAbrir);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes, 1, 0, 1, 2);
    setConfirmButton(btnAbrir);
    connect(btnAbrir, &QPushButton::clicked, this, &TFrmAbrirCaixa::btnAbrirClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmAbrirCaixa::btnAbrirClick() {
    // A proposal that cannot be changed is taken as it is, not as its rounded text.
    const std::optional<qz::Currency> saldo =
        edSaldoI->isEnabled() ? saldoDigitado(edSaldoI->text()) : std::optional<qz::Currency>(FSaldo);
    // Refused input keeps the dialog open with the text selected, ready to be typed over.
    if (!saldo) {
        MsgInfo(QStringLiteral("O saldo inicial informado não é um valor válido."));
        edSaldoI->setFocus();
        edSaldoI->selectAll();
        return;
    }
    // Currency() is zero, so a zero balance, which an empty box also gives, is accepted.
    if (*saldo < qz::Currency()) {
        MsgInfo(QStringLiteral("Este campo não permite que seja aplicado valor negativo."));
        edSaldoI->setFocus();
        edSaldoI->selectAll();
        return;
    }
    // Answering no goes back to the open dialog, with FSaldo still holding the proposal.
    if (!SimNao(QStringLiteral("Deseja realmente abrir o caixa?"))) return;
    FSaldo = *saldo;
    accept();
}

bool TFrmAbrirCaixa::Abrir(qz::Currency &Saldo) {
    TFrmAbrirCaixa dlg;
    dlg.FSaldo = Saldo;
    dlg.edSaldoI->setText(SaldoCaixaTexto(Saldo));
    const TqzConfig &cfg = ConfigGlobal();
    const bool podeAlterar = !cfg.ManterSaldoCaixa && cfg.PedirSaldoI;
    // Besides locking the box, this state tells btnAbrirClick where to take the balance from: the
    // typed text when enabled, FSaldo when not.
    dlg.edSaldoI->setEnabled(podeAlterar);
    dlg.lbSaldoI->setEnabled(podeAlterar);
    if (podeAlterar) {
        dlg.edSaldoI->setFocus();
        dlg.edSaldoI->selectAll();
    } else {
        // With the box locked only the confirmation is left, so the focus starts on the button.
        dlg.btnAbrir->setFocus();
    }
    if (!dlg.runModal()) return false;
    Saldo = dlg.FSaldo;
    return true;
}
