#pragma once
// The warning shown when a product's code is already another product's: back to the editor, or (for an
// administrator) switch on duplicate codes for the store.
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QPushButton;

class TFrmChecarCodProdutoDuplicado : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmChecarCodProdutoDuplicado(QWidget *AOwner = nullptr);

    static void Mostrar(QWidget *AOwner = nullptr);

    QLabel *lbTexto;
    QPushButton *btnOk;
    QPushButton *btnAtivar;
};
