/*
 * Asks for a customer's new credit balance in a modal dialog and hands the answer back to the
 * caller, storing nothing itself. Editar fills the dialog from the current balance, runs it and
 * decides whether the entry counts as a change. The constructor only lays out the widgets, so the
 * amounts are blank until Editar sets them. The spin box and the comparison in Editar both use the
 * currency decimals of qz::programFormat() and have to keep agreeing on them.
 */
#include "customers/qzaFrmCorrigeCredito.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "objects/FormatSettings.h"
#include "objects/qzBaseNumeros.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "platform/widgets/SpinBoxMoney.h"

TFrmCorrigeCredito::TFrmCorrigeCredito(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmCorrigeCredito"));
    setWindowTitle(QStringLiteral("Corrigir Crédito do Cliente"));
    setSwallowEnter(true);
    auto *lay = new QGridLayout(this);
    lbNome = new QLabel(this);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    edAtual = new QLineEdit(this);
    edAtual->setObjectName(QStringLiteral("edAtual"));
    // Display only: Editar compares against VAtual itself, not against this text.
    edAtual->setReadOnly(true);
    edAtual->setAlignment(Qt::AlignRight);
    edNovo = new qz::widgets::DecimalSpinBox(qz::programFormat().decimalSeparator, this);
    edNovo->setObjectName(QStringLiteral("edNovo"));
    edNovo->setDecimals(qz::programFormat().currencyDecimals);
    // A credit is what the store owes: never below zero.
    edNovo->setRange(0, 1e12);
    edObs = new QPlainTextEdit(this);
    edObs->setObjectName(QStringLiteral("edObs"));
    btnSalvar = new QPushButton(QStringLiteral("&Salvar - F2"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    lay->addWidget(lbNome, 0, 0, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("Crédito Atual:"), this), 1, 0);
    lay->addWidget(edAtual, 1, 1);
    lay->addWidget(new QLabel(QStringLiteral("Alterar crédito para:"), this), 2, 0);
    lay->addWidget(edNovo, 2, 1);
    lay->addWidget(new QLabel(QStringLiteral("Observações"), this), 3, 0, 1, 2);
    lay->addWidget(edObs, 4, 0, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes, 5, 0, 1, 2);
    setConfirmButton(btnSalvar);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
}

bool TFrmCorrigeCredito::Editar(const QString &aNomeCli, qz::Currency VAtual, qz::Currency &VNovo,
                                QString &Obs) {
    TFrmCorrigeCredito f;
    f.lbNome->setText(aNomeCli);
    f.edAtual->setText(MoedaStr(VAtual));
    f.edNovo->setValue(VAtual.toDouble());
    if (!f.runModal()) return false;
    // With two decimals, a balance of 10.1234 is offered as 10.12. Saved untouched, it equals the
    // rounded VAtual, so the result is false and the caller keeps 10.1234.
    const qz::Currency novo = qz::widgets::spinBoxMoney(f.edNovo);
    // The box shows the balance at the store's decimals: left as shown, it is no change.
    if (novo == VAtual.rounded(qz::programFormat().currencyDecimals) || novo == VAtual) return false;
    // Reached only with a new amount: a remark typed beside an unchanged balance is dropped, and
    // VNovo and Obs keep what the caller had in them.
    VNovo = novo;
    Obs = f.edObs->toPlainText();
    return true;
}
