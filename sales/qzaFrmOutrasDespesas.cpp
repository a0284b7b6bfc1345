/*
 * Asks for one amount in a modal dialog and hands it back through the caller's variable, which a
 * cancelled dialog leaves untouched.
 */
#include "sales/qzaFrmOutrasDespesas.h"

#include "platform/core/Currency.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "sales/CampoValor.h"

TfrmOutrasDespesas::TfrmOutrasDespesas(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmOutrasDespesas"));
    setWindowTitle(QStringLiteral("Outras Entradas"));
    setSwallowEnter(true);
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edValor = new TCampoValor(4, this);
    edValor->setObjectName(QStringLiteral("edValor"));
    form->addRow(QStringLiteral("Outras Despesas"), edValor);
    lbInfo =
        new QLabel(QStringLiteral("O valor de outras despesas será rateado proporcionalmente entre todos os "
                                  "itens dessa transação."),
                   this);
    lbInfo->setWordWrap(true);
    QHBoxLayout *botoes = TCampoValor::LinhaSalvarCancelar(*this, btnSalvar, btnCancelar);
    lay->addLayout(form);
    lay->addWidget(lbInfo);
    lay->addLayout(botoes);
    setConfirmButton(btnSalvar);
    connect(btnSalvar, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in the amount moves on to the save button instead of saving, so the typed value can
    // still be checked before it is confirmed.
    connect(edValor, &QLineEdit::returnPressed, this, [this] { btnSalvar->setFocus(); });
    resize(360, sizeHint().height());
}

bool TfrmOutrasDespesas::Editar(qz::Currency &aValor) {
    TfrmOutrasDespesas dlg;
    // A zero or negative amount is not shown: the field then opens as it was created.
    if (aValor > qz::Currency()) dlg.edValor->SetValor(aValor);
    if (!dlg.runModal()) return false;
    // Written after the cancel check, to four decimals as in the field.
    aValor = dlg.edValor->Valor().rounded(4);
    return true;
}
