/*
 * Runs a modal box around one multi-line text and hands the text back only when the user accepts.
 * Editar builds the dialog on the stack, fills it, runs it and writes to the caller's string after
 * acceptance, so cancelling leaves that string as it was.
 */
#include "sales/qzaFrmObs.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmObs::TFrmObs(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmObs"));
    setWindowTitle(QStringLiteral("Observações"));
    resize(420, 260);
    auto *lay = new QVBoxLayout(this);
    meObs = new QPlainTextEdit(this);
    meObs->setObjectName(QStringLiteral("meObs"));
    meObs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnSalvar = new QPushButton(QStringLiteral("Salvar - F2"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    lay->addWidget(meObs);
    lay->addLayout(botoes);
    setConfirmButton(btnSalvar);
    connect(btnSalvar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmObs::Editar(QString &Obs, bool aSalvar) {
    TFrmObs dlg;
    dlg.meObs->setPlainText(Obs);
    // A disabled button emits no clicked signal, so the connection to accept made in the
    // constructor cannot fire when saving is not allowed.
    dlg.btnSalvar->setEnabled(aSalvar);
    if (!dlg.runModal()) return false;
    Obs = dlg.meObs->toPlainText();
    return true;
}
