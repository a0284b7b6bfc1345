#pragma once
// "Quantidade": how many labels of one product, and whether they show its promotional price. The switch
// starts from the last confirmed choice of the run.
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TFrmQuantEtq : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmQuantEtq(QWidget *AOwner = nullptr);

    // The number of labels; 0 when cancelled.
    static int ObtemQuant(const QString &aDescricao, QWidget *AOwner = nullptr);
    // The promotional choice of the last "Ok" in this run.
    static bool UltimoPromo();
    static void SetUltimoPromo(bool aValor);

    QLabel *lbProduto;
    QSpinBox *edQuant;
    QCheckBox *cbPromo;
    QPushButton *btnOk, *btnCancelar;
};
