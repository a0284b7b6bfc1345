#pragma once
// The collaborative product registration: a stored flag of the store.
#include "shell/qzaFrmBaseOpcaoImgTxtCheckBox.h"

class TFrmConfigAutoCad : public TFrmBaseOpcaoImgTxtCheckBox {
    Q_OBJECT
public:
    explicit TFrmConfigAutoCad(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
};
