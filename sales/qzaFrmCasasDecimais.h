#pragma once
// The store's number of decimals of the quantity field (0 to 4); an unchanged value sends nothing.
#include "platform/widgets/BaseDialog.h"

class QPushButton;
class QSpinBox;

class TfrmCasasDecimais : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmCasasDecimais(QWidget *parent = nullptr);

    static void Mostrar(QWidget *parent = nullptr);
    // "Ok - F2": checks the value, saves it when it changed and closes; a refusal raises and keeps it open.
    void Confirma();

    QSpinBox *edQtdDec;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

protected:
    void showEvent(QShowEvent *event) override;
};
