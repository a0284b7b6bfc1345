#pragma once
// Whether more than one product may carry the same code.
#include "shell/qzaFrmBaseOpcaoImgTxtCheckBox.h"

class TFrmConfigCodProdutoDuplicado : public TFrmBaseOpcaoImgTxtCheckBox {
    Q_OBJECT
public:
    explicit TFrmConfigCodProdutoDuplicado(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
};
