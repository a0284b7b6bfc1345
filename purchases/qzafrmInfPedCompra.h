#pragma once
// "Informarções Pedido de Compra": the customer's purchase order number and the item's number in it.
#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLineEdit;
class QPushButton;

class TfrmInfPedCompra : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmInfPedCompra(QWidget *AOwner = nullptr);

    // True when confirmed; an empty item number or "0" is no item number.
    bool ObtemDados(QString &xPedido, int &iItem);

    QLineEdit *edPedido, *edItem;
    QPushButton *btnOk, *btnCancelar;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
