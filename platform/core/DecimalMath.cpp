#include "platform/core/DecimalMath.h"

#include <utility>

namespace qz::detail {

namespace {

U128 gcd(U128 a, U128 b) {
    while (b != 0)
        a = std::exchange(b, a % b);
    return a;
}

} // namespace

U128 pow10(int n) {
    U128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

std::optional<U128> mulChecked(U128 a, U128 b) {
    U128 r;
    if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
    return r;
}

U128 divideRounded(U128 n, U128 d, Rounding mode, U128 cutScale) {
    if (mode == Rounding::Cut && cutScale > 1) {
        const U128 g = gcd(n, d);
        const U128 nr = g > 1 ? n / g : n;
        const U128 dr = g > 1 ? d / g : d;
        // A numerator too large for the finer count is already so far from the next unit that the
        // pre-rounding cannot reach it within 128 bits: truncate directly.
        if (const auto fine = mulChecked(nr, cutScale))
            return divideRounded(*fine, dr, Rounding::HalfAwayFromZero, 1) / cutScale;
        return nr / dr;
    }
    const U128 q = n / d;
    const U128 r = n % d;
    const U128 rest = d - r; // r < d, so rest > 0 and r ⋛ rest compares 2r with d without overflow
    switch (mode) {
    case Rounding::HalfEven:
        return (r > rest || (r == rest && (q & 1) != 0)) ? q + 1 : q;
    case Rounding::HalfAwayFromZero:
        return r >= rest && r != 0 ? q + 1 : q;
    case Rounding::TowardZero:
    case Rounding::Cut:
        return q;
    }
    return q;
}

} // namespace qz::detail
