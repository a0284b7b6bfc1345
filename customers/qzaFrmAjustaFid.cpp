/*
 * Takes a points correction as an amount that is not negative plus a direction. Editar fills the
 * dialog through Carrega, runs it and writes to its reference arguments only when it was accepted.
 * The zeroing box derives both direction and amount from FSaldo and locks the amount; choosing a
 * direction by hand undoes that. Nothing is stored here: the caller receives the amount, the note
 * and the factor.
 */
#include "customers/qzaFrmAjustaFid.h"

#include <cmath>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "objects/FormatSettings.h"
#include "objects/qzErros.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "shell/Protegido.h"

namespace {

// The balance as the store writes numbers, without trailing zeros.
QString textoPontos(double v) {
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 is shown as 0.3.
    return QString::number(v, 'g', 15).replace(u'.', qz::programFormat().decimalSeparator);
}

} // namespace

TFrmAjustaFid::TFrmAjustaFid(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmAjustaFid"));
    setWindowTitle(QStringLiteral("Ajuste de Pontos Fidelidade"));
    auto *lay = new QGridLayout(this);
    lbNome = new QLabel(this);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    rbAdicionar = new QRadioButton(QStringLiteral("Adicionar pontos"), this);
    rbAdicionar->setObjectName(QStringLiteral("rbAdicionar"));
    rbRemover = new QRadioButton(QStringLiteral("Remover pontos"), this);
    rbRemover->setObjectName(QStringLiteral("rbRemover"));
    cbZerar = new QCheckBox(this);
    cbZerar->setObjectName(QStringLiteral("cbZerar"));
    edPontos = new qz::widgets::DecimalSpinBox(qz::programFormat().decimalSeparator, this);
    edPontos->setObjectName(QStringLiteral("edPontos"));
    edPontos->setDecimals(5);
    // The range starts at zero because the radio buttons, not the number, give the direction.
    edPontos->setRange(0, 1e12);
    edObs = new QPlainTextEdit(this);
    edObs->setObjectName(QStringLiteral("edObs"));
    btnSalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    lay->addWidget(lbNome, 0, 0, 1, 2);
    lay->addWidget(rbAdicionar, 1, 0);
    lay->addWidget(rbRemover, 1, 1);
    lay->addWidget(cbZerar, 2, 0, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("Pontos:"), this), 3, 0);
    lay->addWidget(edPontos, 3, 1);
    lay->addWidget(new QLabel(QStringLiteral("Observações:"), this), 4, 0, 1, 2);
    lay->addWidget(edObs, 5, 0, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes, 6, 0, 1, 2);
    setConfirmButton(btnSalvar);
    // These handlers hang on clicked, which setChecked does not emit. Otherwise cbZerarClick, by
    // choosing a direction, would run DirecaoClick, which clears the zeroing box again.
    connect(cbZerar, &QCheckBox::clicked, this, [this] { cbZerarClick(); });
    connect(rbAdicionar, &QRadioButton::clicked, this, [this] { DirecaoClick(); });
    connect(rbRemover, &QRadioButton::clicked, this, [this] { DirecaoClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { protegido([this] { btnSalvarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    // Plain Enter starts a new line in the note, so saving from there takes Ctrl. Return and Enter
    // are the main and the keypad key.
    for (auto tecla : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(tecla), this), &QShortcut::activated, this,
                [this] { btnSalvar->click(); });
}

// A factor other than 1 selects removal, so a caller that passes 0 gets "Remover pontos" as the
// starting choice.
void TFrmAjustaFid::Carrega(bool aSalvar, const QString &aNomeCli, double aPontos, const QString &aObs,
                            std::int8_t aFator, double aSaldo) {
    FSaldo = aSaldo;
    btnSalvar->setEnabled(aSalvar);
    lbNome->setText(aNomeCli);
    (aFator == 1 ? rbAdicionar : rbRemover)->setChecked(true);
    edPontos->setValue(aPontos);
    edObs->setPlainText(aObs);
    cbZerar->setText(QStringLiteral("Zerar Pontos (") + textoPontos(aSaldo) + QStringLiteral(")"));
    // A balance within 0.0001 of zero counts as zero and leaves nothing to clear.
    cbZerar->setVisible(std::fabs(aSaldo) >= 0.0001);
}

// The correction is the opposite of the balance: -30 is cleared by adding 30, and 30 by removing
// 30. Unticking only unlocks the amount; the figure and the direction stay as they were set.
void TFrmAjustaFid::cbZerarClick() {
    if (!cbZerar->isChecked()) {
        edPontos->setEnabled(true);
        return;
    }
    (FSaldo < 0 ? rbAdicionar : rbRemover)->setChecked(true);
    edPontos->setValue(std::fabs(FSaldo));
    edPontos->setEnabled(false);
}

void TFrmAjustaFid::DirecaoClick() {
    cbZerar->setChecked(false);
    edPontos->setEnabled(true);
    edPontos->setFocus();
}

void TFrmAjustaFid::btnSalvarClick() {
    // Covers a call that reaches the handler while Carrega has saving switched off.
    if (!btnSalvar->isEnabled()) return;
    // With five decimals 0.00001 is the smallest amount that can be entered, so anything below it
    // is zero. The exception leaves before accept, and the dialog stays open.
    if (edPontos->value() < 0.00001)
        throw EVeltrin(QStringLiteral("É necessário informar a quantidade de pontos"));
    accept();
}

bool TFrmAjustaFid::Editar(bool aSalvar, bool aNovo, const QString &aNomeCli, double &Pontos, QString &Obs,
                           std::int8_t &Fator, double aSaldo) {
    (void)aNovo;
    TFrmAjustaFid f;
    f.Carrega(aSalvar, aNomeCli, Pontos, Obs, Fator, aSaldo);
    if (!f.runModal()) return false;
    Pontos = f.edPontos->value();
    Obs = f.edObs->toPlainText();
    Fator = f.rbAdicionar->isChecked() ? 1 : -1;
    return true;
}
