#pragma once
// The change limit: a change above the store's maximum is refused unless the user raises the maximum on the
// spot through the payment-kind page.
#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QPushButton;

class TFrmTrocoMax : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmTrocoMax(QWidget *AOwner = nullptr);

    // True when the change is within the maximum, asking the user only when it is not.
    static bool TrocoOk(qz::Currency aTroco);
    void Mostrar(qz::Currency aTroco);

    QLabel *lbTroco;
    QLabel *lbMax;
    QPushButton *btnOk;
    QPushButton *lkAumentar;

private:
    void MostraMax();
    void Aumentar();

    qz::Currency FTroco;
    QString sTroco;
    QString sMax;
};
