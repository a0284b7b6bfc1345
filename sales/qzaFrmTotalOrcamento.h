#pragma once
// The quote editor's totals panel: the sale editor's panel (subtotal, discount, tax rows and their box,
// total, observation) on a quote, which has no payment to take.
#include <QObject>

#include "sales/qzaFrmTotal3.h"

class TFrmTotalOrcamento : public TFrmTotal3 {
    Q_OBJECT
public:
    TFrmTotalOrcamento();

    // A quote takes no payment.
    void EditarPagEsp() {}
};
