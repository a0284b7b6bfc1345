#pragma once
// A percentage of an amount at the money scale, on the exact decimal values and rounded half to even.
#include "platform/core/Currency.h"

// aValor × aPerc / 100, aPerc held as money (2.5 is 2.5 %).
qz::Currency PercentualDe(qz::Currency aValor, qz::Currency aPerc);
// The same for a percentage stored as a double, read as its decimal text to ten places.
qz::Currency PercentualDe(qz::Currency aValor, double aPerc);
