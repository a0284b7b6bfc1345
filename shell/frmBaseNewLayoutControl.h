#pragma once
// The newer save/cancel dialog whose content is laid out in a form layout inside panPri.
#include "shell/frmBaseNewSalvarCancelar.h"

class QFormLayout;

class TfrmBaseNewLayoutControl : public TfrmBaseNewSalvarCancelar {
    Q_OBJECT
public:
    explicit TfrmBaseNewLayoutControl(QWidget *AOwner = nullptr);

    QFormLayout *LayoutControl;
};
