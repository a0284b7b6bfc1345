#pragma once
// The 128-bit arithmetic behind Currency and Decimal: exact quotients brought to a step by a Rounding.
#include <cstdint>
#include <optional>

#include "platform/core/Rounding.h"

namespace qz::detail {

using U128 = unsigned __int128;

constexpr int MaxPow10 = 38; // 10^38 is the largest power of ten below 2^128

U128 pow10(int n);
// a × b, or nullopt past 128 bits.
std::optional<U128> mulChecked(U128 a, U128 b);
// n / d as a whole count, rounded by mode (d > 0, n ≥ 0). Cut pre-rounds at cutScale: the count of n / d
// in units of 1/cutScale, halves away from zero, is then truncated to whole units.
U128 divideRounded(U128 n, U128 d, Rounding mode, U128 cutScale);

} // namespace qz::detail
