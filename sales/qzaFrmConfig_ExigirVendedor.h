#pragma once
// Whether every sale must name its salesperson, for the whole store.
#include "shell/qzaFrmBaseOpcaoImgTxtCheckBox.h"

class TFrmConfig_ExigirVendedor : public TFrmBaseOpcaoImgTxtCheckBox {
    Q_OBJECT
public:
    explicit TFrmConfig_ExigirVendedor(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
};
