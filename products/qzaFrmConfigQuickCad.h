#pragma once
// The quick registration of products from the sale screen: on or off for the store; only an administrator
// ticks it.
#include "shell/qzaFrmBaseOpcaoImgTxtCheckBox.h"

class TFrmConfigQuickCad : public TFrmBaseOpcaoImgTxtCheckBox {
    Q_OBJECT
public:
    explicit TFrmConfigQuickCad(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
};
