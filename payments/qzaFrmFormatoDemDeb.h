#pragma once
// Asks whether the debt statement goes on an A4 sheet or on the roll.
#include "platform/widgets/BaseDialog.h"

class QPushButton;

class TFrmFormatoDemDeb : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmFormatoDemDeb(QWidget *parent = nullptr);

    // 1 for "Folha A4 ", 2 for "Bobina", 0 when cancelled.
    static int ObtemFormato();

    QPushButton *btnFolha;
    QPushButton *btnBobina;
    QPushButton *btnCancelar;

private:
    int FFormato = 0;
};
