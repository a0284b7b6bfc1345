/*
 * Option page with one check box that shows, compares and stores ConfirmarDebito inverted, so
 * ticking it stores false.
 */
#include "sales/qzaFrmConfigConfirmaDeb.h"

#include <QCheckBox>

#include "objects/qzConfig.h"

TFrmConfigConfirmaDeb::TFrmConfigConfirmaDeb(QWidget *AOwner) : TFrmBaseOpcaoImgTxtCheckBox(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigConfirmaDeb"));
    setWindowTitle(QStringLiteral("Confirmação de débito"));
    CB->setText(QStringLiteral("Não é necessário confirmação para deixar em débito ."));
}

void TFrmConfigConfirmaDeb::Ler() {
    CB->setChecked(!ConfigGlobal().ConfirmarDebito);
}

void TFrmConfigConfirmaDeb::Salvar() {
    ConfigGlobal().ConfirmarDebito = !CB->isChecked();
}

bool TFrmConfigConfirmaDeb::Alterou() {
    // With the box ticked and ConfirmarDebito true this is true != false, a change.
    return CB->isChecked() != !ConfigGlobal().ConfirmarDebito;
}
