#pragma once
// The store's default reading of scale labels: the weight as the quantity, or the price with quantity 1.
#include "shell/qzaFrmBaseOpcaoImgTxt.h"

class QLabel;
class QRadioButton;

class TFrmConfig_BalPreco : public TFrmBaseOpcaoImgTxt {
    Q_OBJECT
public:
    explicit TFrmConfig_BalPreco(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;

    QLabel *lbOpcao;
    QRadioButton *rbPeso;
    QRadioButton *rbPreco;
};
