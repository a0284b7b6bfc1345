/*
 * Asks for the precision of weights read from scale labels and explains the rounding rule in a
 * label that follows the typed digits. Load copies the stored values in, and rejecting the dialog
 * runs it again. Nothing here writes to the configuration: after OK the values stay in the two
 * boxes for the caller to read. The constructor does not call Load, so the caller does it before
 * the first showing.
 */
#include "products/qzaFrmConfig_CodBar_Precisao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "objects/qzConfig.h"

TFrmConfig_CodBar_Precisao::TFrmConfig_CodBar_Precisao(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("TFrmConfig_CodBar_Precisao"));
    setWindowTitle(QStringLiteral("Precisão do peso"));
    auto *layout = new QVBoxLayout(this);
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Peso com"), this), 0, 0);
    edMaxQtdDig = new QSpinBox(this);
    edMaxQtdDig->setObjectName(QStringLiteral("edMaxQtdDig"));
    edMaxQtdDig->setRange(0, 10);
    grade->addWidget(edMaxQtdDig, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("dígitos de fração"), this), 0, 2);
    lbArredondar = new QLabel(this);
    lbArredondar->setObjectName(QStringLiteral("lbArredondar"));
    grade->addWidget(lbArredondar, 1, 0, 1, 2);
    edCodBarArredondar = new QSpinBox(this);
    edCodBarArredondar->setObjectName(QStringLiteral("edCodBarArredondar"));
    edCodBarArredondar->setRange(0, 9);
    // Qt shows this text in place of the minimum, so 0 reads as no rounding and 1 to 9 are real
    // thresholds.
    edCodBarArredondar->setSpecialValueText(QStringLiteral("(não arredondar)"));
    // The special text is wider than any digit; the extra 40 pixels leave room for the frame and
    // arrows.
    edCodBarArredondar->setMinimumWidth(
        edCodBarArredondar->fontMetrics().horizontalAdvance(QStringLiteral("(não arredondar)")) + 40);
    grade->addWidget(edCodBarArredondar, 1, 2);
    layout->addLayout(grade);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btnOk);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Esc and Cancel both come back here: the stored values return.
    connect(this, &QDialog::rejected, this, &TFrmConfig_CodBar_Precisao::Load);
    connect(edMaxQtdDig, &QSpinBox::valueChanged, this, &TFrmConfig_CodBar_Precisao::AtualizaLabel);
    connect(edCodBarArredondar, &QSpinBox::valueChanged, this, &TFrmConfig_CodBar_Precisao::AtualizaLabel);
    AtualizaLabel();
}

void TFrmConfig_CodBar_Precisao::Load() {
    const TqzConfig &c = ConfigGlobal();
    edMaxQtdDig->setValue(c.CodBarMaxQtdDig);
    edCodBarArredondar->setValue(c.CodBarArredondar);
    // setValue emits nothing when the value stays the same, so the label is refreshed explicitly.
    AtualizaLabel();
}

// The digit that decides is the first one dropped: with 3 fraction digits kept the label names the
// 4th, with 0 kept the 1st.
void TFrmConfig_CodBar_Precisao::AtualizaLabel() {
    lbArredondar->setText(QStringLiteral("Arredondar para cima se o ") + u' ' +
                          QString::number(edMaxQtdDig->value() + 1) + QStringLiteral("o. ") +
                          QStringLiteral("dígito da fração de peso for igual ou maior que:"));
}
