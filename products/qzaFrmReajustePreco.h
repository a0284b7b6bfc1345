#pragma once
// "Atualizar preço de venda": the percentage and direction of a price raise or cut of the listed products.
// Only an administrator may confirm it.
namespace qz {
class Currency;
}
#include "platform/widgets/BaseDialog.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TFrmReajustePreco : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmReajustePreco(QWidget *parent = nullptr);
    // The signed percentage (positive raises, negative lowers); 0 when not confirmed.
    static qz::Currency ObtemPerc(QWidget *parent = nullptr);
    // The percentage the dialog holds, with its sign.
    qz::Currency Percentual() const;

    QDoubleSpinBox *edMargem;
    QLabel *lbPerc;
    QRadioButton *cxAumentar;
    QRadioButton *cxDiminuir;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OkClick();
};
