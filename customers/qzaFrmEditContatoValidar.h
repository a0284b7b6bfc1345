#pragma once
// The payment's customer chooser: the compact contact panel over a working copy of the debt and credit
// check, with the reason the payment cannot be saved yet under it. "Ok" hands the copy back; "Cancelar"
// leaves the caller's check as it was.
#include <memory>

#include "platform/widgets/BaseDialog.h"

class QLabel;
class QPushButton;
class TFrmEditContatoPeq;
class TqzDebCredValidator;

class TFrmEditContatoValidar : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmEditContatoValidar(QWidget *parent = nullptr);
    ~TFrmEditContatoValidar() override;

    // True when confirmed; aValidator then holds the customer chosen here.
    static bool Editar(TqzDebCredValidator &aValidator);
    // The panel's refresh, then the check's message.
    void Atualiza();

    TFrmEditContatoPeq *FContato;
    QLabel *lbMsg;
    QPushButton *btnOk, *btnCancelar;

private:
    std::unique_ptr<TqzDebCredValidator> FVal;
};
