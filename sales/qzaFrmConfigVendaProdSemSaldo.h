#pragma once
// Whether a sale may take a product beyond its stock, for the whole store.
#include "shell/qzaFrmBaseOpcaoImgTxtCheckBox.h"

class TFrmConfigVendaProdSemSaldo : public TFrmBaseOpcaoImgTxtCheckBox {
    Q_OBJECT
public:
    explicit TFrmConfigVendaProdSemSaldo(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
};
