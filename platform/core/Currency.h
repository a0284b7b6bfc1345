#pragma once
// Money: a signed 64-bit count of 1/10000. Sums are exact; every operation that could leave the range throws.
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include <QString>

#include "platform/core/Decimal.h"
#include "platform/core/Rounding.h"

namespace qz {

// Integer types other than std::int64_t (and bool), so that `amount * 3` does not hesitate between int64 and
// double.
template <typename T>
concept OtherInteger = std::integral<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, std::int64_t>;

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { return Currency(raw); }
    static Currency fromInt(std::int64_t units);
    // Nearest 1/10000, ties to even; NaN, infinities and out-of-range values throw.
    static Currency fromDouble(double value);
    // The decimal brought to 1/10000 by the mode.
    static Currency fromDecimal(const Decimal &value, Rounding mode = Rounding::HalfEven);
    // Decimal text: optional sign, digits, "." or "," as decimal point, up to 4 decimals (more are rounded
    // half to even).
    static Currency fromString(const QString &text);
    static std::optional<Currency> tryFromString(const QString &text);
    static constexpr Currency max() { return Currency(INT64_MAX); }
    static constexpr Currency min() { return Currency(INT64_MIN); }

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const;
    Decimal toDecimal() const;
    // Shortest decimal text with "." ("12.5", "-0.0001", "3").
    QString toString() const;
    // Fixed number of decimals (0..4), rounded half to even.
    QString toString(int decimals) const;

    constexpr bool isZero() const { return m_raw == 0; }
    Currency abs() const;
    // Rounded or cut (toward zero) to a number of decimals from 0 to 4.
    Currency rounded(int decimals) const;
    Currency truncated(int decimals) const;
    Currency rounded(int decimals, Rounding mode) const;

    // Products and quotients on the exact decimal values, brought to `decimals` (0..4) by the mode once, at
    // the end. Every caller names the mode its rule gives; half to even is the default for money.
    Currency times(const Decimal &factor, Rounding mode = Rounding::HalfEven, int decimals = 4) const;
    Currency dividedBy(const Decimal &divisor, Rounding mode = Rounding::HalfEven, int decimals = 4) const;
    // this × rate / 100: the rate as a percentage (19.9 is 19.9 %).
    Currency percent(const Decimal &rate, Rounding mode = Rounding::HalfEven, int decimals = 4) const;
    // this × numerator / denominator, with one rounding: the share of an amount that a part of a base takes.
    Currency scaled(Currency numerator, Currency denominator, Rounding mode = Rounding::HalfEven,
                    int decimals = 4) const;
    // The exact product and quotient of two decimal factors applied to this amount: this × a / b.
    Currency scaled(const Decimal &numerator, const Decimal &denominator, Rounding mode = Rounding::HalfEven,
                    int decimals = 4) const;

    // Shares of `amount` in proportion to each weight over `base` (amount × weight / base, brought to
    // `decimals` by the mode). The share at `restIndex` is what the others leave, so that the shares add up
    // to the amount; with restIndex outside the weights no share takes the rest.
    static std::vector<Currency> shareOut(Currency amount, Currency base, std::span<const Currency> weights,
                                          qsizetype restIndex, Rounding mode = Rounding::HalfEven,
                                          int decimals = 4);

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency &operator+=(Currency other);
    Currency &operator-=(Currency other);
    Currency operator*(std::int64_t factor) const;
    // A double factor or divisor counts as its shortest decimal text; the result rounds half to even.
    Currency operator*(double factor) const;
    Currency operator/(std::int64_t divisor) const;
    Currency operator/(double divisor) const;
    // Other integer types (int, qint64, unsigned) take the exact integer path, not the double one.
    template <OtherInteger T> Currency operator*(T factor) const { return *this * toInt64(factor); }
    template <OtherInteger T> Currency operator/(T divisor) const { return *this / toInt64(divisor); }
    // The quotient of two amounts as a plain number (division by zero throws).
    double ratio(Currency divisor) const;

    constexpr auto operator<=>(const Currency &) const = default;

private:
    constexpr explicit Currency(std::int64_t raw) : m_raw(raw) {}
    template <std::integral T> static std::int64_t toInt64(T value) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t))
            if (value > static_cast<std::uint64_t>(INT64_MAX)) throwOverflow();
        return static_cast<std::int64_t>(value);
    }
    [[noreturn]] static void throwOverflow();
    std::int64_t m_raw = 0;
};

} // namespace qz

// The percentage of an amount, rounded half to even to 1/10000: aPerc as money (2.5 is 2.5 %) or as a
// stored double, read as the decimal it prints as.
qz::Currency PercentualDe(qz::Currency aValor, qz::Currency aPerc);
qz::Currency PercentualDe(qz::Currency aValor, double aPerc);
