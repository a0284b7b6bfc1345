/*
 * Puts a form layout on panPri and applies the white focus style to the editors placed there.
 */
#include "shell/frmBaseNewLayoutControl.h"

#include <QFormLayout>

TfrmBaseNewLayoutControl::TfrmBaseNewLayoutControl(QWidget *AOwner) : TfrmBaseNewSalvarCancelar(AOwner) {
    setObjectName(QStringLiteral("frmBaseNewLayoutControl"));
    LayoutControl = new QFormLayout(panPri);
    panPri->setStyleSheet(EstiloBranco());
}
