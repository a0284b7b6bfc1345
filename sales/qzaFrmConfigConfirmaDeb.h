#pragma once
// Whether a sale may be left in debt without the cashier ticking "Deixar em débito", for the whole store.
#include "shell/qzaFrmBaseOpcaoImgTxtCheckBox.h"

class TFrmConfigConfirmaDeb : public TFrmBaseOpcaoImgTxtCheckBox {
    Q_OBJECT
public:
    explicit TFrmConfigConfirmaDeb(QWidget *AOwner = nullptr);

    // The box is the negation of the store's ConfirmarDebito.
    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
};
