#pragma once
// "O que é Adquirente / Credenciadora?": a note on acquirers, closed with its button.
#include "platform/widgets/BaseDialog.h"

class QPushButton;

class TfrmAvisoCredenciadora : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmAvisoCredenciadora(QWidget *AOwner = nullptr);
    QPushButton *btnOk;
};
