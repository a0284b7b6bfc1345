#pragma once
// "Precisão do peso": how many fraction digits a weight derived from a scale label's value keeps, and from
// which following digit it is rounded up. OK keeps the typed values for the page's save; Cancel goes back to
// the stored ones.
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QPushButton;
class QSpinBox;

class TFrmConfig_CodBar_Precisao : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmConfig_CodBar_Precisao(QWidget *parent = nullptr);
    // The two values of the store configuration into the dialog.
    void Load();

    QSpinBox *edMaxQtdDig;
    QLabel *lbArredondar;
    QSpinBox *edCodBarArredondar;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

private:
    void AtualizaLabel();
};
