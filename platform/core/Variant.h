#pragma once
// The variant kinds the system stores and streams, with its equality: Null equals Null, numbers compare by
// value across kinds, a string compares with a number through its numeric value, strings compare
// case-sensitively.
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

namespace qz {

class VariantError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The other signed 64-bit type (long long or long, whichever std::int64_t is not).
template <typename T>
concept OtherInt64 = std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8 &&
                     !std::is_same_v<T, std::int64_t>;

class Variant {
public:
    enum class Kind { Empty, Null, Integer, Int64, Double, Currency, Date, String, Boolean };

    Variant() = default;
    static Variant null();
    Variant(int value);
    Variant(std::int64_t value);
    // qint64 is long long, which is not std::int64_t on every platform; it is a 64-bit value all the same.
    template <OtherInt64 T> Variant(T value) : Variant(static_cast<std::int64_t>(value)) {}
    Variant(double value);
    Variant(qz::Currency value);
    Variant(qz::DateTime value);
    Variant(const QString &value);
    Variant(const char *value);
    Variant(bool value);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isEmptyOrNull() const { return isEmpty() || isNull(); }
    // Integer, Int64, Double and Currency (not Date, Boolean or a numeric string).
    bool isNumeric() const;

    // Conversions follow the system's rules; a value that cannot convert (Null to a number, "abc" to a
    // number) throws VariantError. Empty converts to 0 / "" / false. Numbers convert to integers rounding
    // half to even; True is -1 as a number; text numbers take "." or "," as decimal point.
    int toInt() const;
    std::int64_t toInt64() const;
    double toDouble() const;
    qz::Currency toCurrency() const;
    // The exact decimal: a double as its shortest decimal text, a decimal string as written.
    qz::Decimal toDecimal() const;
    qz::DateTime toDateTime() const;
    QString toString() const;
    bool toBool() const;

    // Empty equals only Empty and Null only Null; a Boolean compares with a number as -1 / 0; a string that
    // is not a number equals no number.
    bool operator==(const Variant &other) const;

private:
    Kind m_kind = Kind::Empty;
    std::variant<std::monostate, std::int64_t, double, qz::Currency, qz::DateTime, QString, bool> m_value;
};

} // namespace qz
