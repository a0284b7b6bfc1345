#pragma once
// How an exact decimal result is brought to a number of decimals.

namespace qz {

enum class Rounding {
    HalfEven,         // the default for money: a tie goes to the even neighbour
    HalfAwayFromZero, // a tie goes away from zero (Delphi's FloatToStrF, SimpleRoundTo)
    TowardZero,       // plain truncation
    Cut,              // rounded to 10 decimals, halves away from zero, then truncated
};

} // namespace qz
