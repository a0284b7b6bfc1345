#pragma once
// How many digits the store gives an automatic product code (2 to 6).
#include "shell/qzaFrmBaseOpcaoImgTxt.h"

class QLabel;
class QSpinBox;

class TFrmConfig_TamCodigoAuto : public TFrmBaseOpcaoImgTxt {
    Q_OBJECT
public:
    explicit TFrmConfig_TamCodigoAuto(QWidget *AOwner = nullptr);

    void Ler() override;
    // A length outside 2 to 6 focuses the box and is refused.
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;

    QLabel *lbGerar;
    QSpinBox *edTam;
    QLabel *lbDigitos;
};
