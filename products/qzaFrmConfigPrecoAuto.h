#pragma once
// The store's automatic price: whether new products take their price from cost and markup, and the markup
// products follow by default. Only an administrator ticks the automatic price.
#include "shell/qzaFrmBaseOpcaoImgTxt.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;

class TFrmConfigPrecoAuto : public TFrmBaseOpcaoImgTxt {
    Q_OBJECT
public:
    explicit TFrmConfigPrecoAuto(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 2; }

    QCheckBox *cbPrecoAuto;
    QLabel *lbMargem;
    QDoubleSpinBox *edMargem;
};
