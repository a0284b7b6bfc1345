/*
 * Asks for one line of text in a small modal dialog. Editar fills the box, runs the dialog and
 * copies the answer back only when there is something new to save, so a caller can take false as
 * "nothing to do", be it a cancel, a blank or an unchanged text.
 */
#include "products/qzaFrmBasicTextEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmBasicTextEdit::TFrmBasicTextEdit(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("TFrmBasicTextEdit"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    lbPrompt = new QLabel(this);
    lbPrompt->setObjectName(QStringLiteral("lbPrompt"));
    edTexto = new QLineEdit(this);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    edTexto->setMinimumWidth(300);
    layout->addWidget(lbPrompt);
    layout->addWidget(edTexto);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
}

bool TFrmBasicTextEdit::Editar(const QString &aTitulo, const QString &aPrompt, QString &aTexto, int aMaxLen,
                               QWidget *AOwner) {
    TFrmBasicTextEdit f(AOwner);
    f.setWindowTitle(aTitulo);
    f.lbPrompt->setText(aPrompt);
    f.edTexto->setMaxLength(aMaxLen);
    f.edTexto->setText(aTexto);
    if (!f.runModal()) return false;
    const QString novo = f.edTexto->text();
    // The comparison uses the text as typed and only the blank test trims: "Kg " in place of "Kg"
    // counts as a change and keeps its space, while three spaces are refused.
    if (novo == aTexto || novo.trimmed().isEmpty()) return false;
    aTexto = novo;
    return true;
}
