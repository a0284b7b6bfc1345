#pragma once
// The store's default commission for salespeople: a percentage, on the sale price or on the profit.
#include "shell/qzaFrmBaseOpcaoImgTxt.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;

class TFrmConfigComissao : public TFrmBaseOpcaoImgTxt {
    Q_OBJECT
public:
    explicit TFrmConfigComissao(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;

    QLabel *lbComissao;
    QDoubleSpinBox *edComissao;
    QLabel *lbSobre;
    QComboBox *cbSobre;

private:
    double Percentual() const;
};
