#pragma once
// Money in a QDoubleSpinBox: the box holds a binary double, so an amount of 2 decimals is read back at them.
#include <QDoubleSpinBox>

#include "platform/core/Currency.h"
#include "platform/core/Decimal.h"

namespace qz::widgets {

inline Currency spinBoxMoney(const QDoubleSpinBox *ed) {
    return Currency::fromDecimal(Decimal::fromDouble(ed->value())).rounded(2);
}

} // namespace qz::widgets
