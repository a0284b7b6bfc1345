/*
 * Converts a value tagged with its kind into the other types and compares values of different
 * kinds. Most conversions pass through a Number, which keeps integers and money amounts exact and
 * uses double for the rest; text reaches it by way of parseNumber(). In the conversions Empty
 * gives a zero, false or empty result, while Null throws VariantError. m_kind decides which
 * alternative of m_value may be read, so the two must be set together.
 */
#include "platform/core/Variant.h"

#include <climits>
#include <cmath>
#include <optional>

namespace qz {

namespace {

[[noreturn]] void throwNull() {
    throw VariantError("Variante nula não pode ser convertida");
}

[[noreturn]] void throwNotNumber(const QString &text) {
    throw VariantError(QStringLiteral("\"%1\" não é um número válido").arg(text).toStdString());
}

// A number as compared and converted: an exact integer, an exact amount or a double.
struct Number {
    // The order of these kinds matters: equalNumbers() swaps its arguments by it.
    enum class Kind { Integer, Money, Real } kind = Kind::Integer;
    std::int64_t integer = 0;
    Currency money;
    double real = 0;
};

Number integerNumber(std::int64_t v) {
    return {Number::Kind::Integer, v, {}, 0};
}
Number moneyNumber(Currency v) {
    return {Number::Kind::Money, 0, v, 0};
}
Number realNumber(double v) {
    return {Number::Kind::Real, 0, {}, v};
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Optional sign, digits with one "." or "," and an optional exponent; integers stay exact.
std::optional<Number> parseNumber(const QString &text) {
    QString s = text.trimmed();
    qsizetype i = 0;
    // i walks over the text and has to end at its end, so anything left over rejects the whole
    // text. "1,5" is read as 1.5, but "1.234,5" is refused because the second separator is not a
    // digit.
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    int digits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i)
        ++digits;
    bool integral = true;
    if (i < s.size() && (s[i] == u'.' || s[i] == u',')) {
        integral = false;
        s[i] = u'.';
        for (++i; i < s.size() && isDigit(s[i]); ++i)
            ++digits;
    }
    // Digits are counted on both sides of the separator, so ".5" passes while "-" and "." do not.
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        integral = false;
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
        int expDigits = 0;
        for (; i < s.size() && isDigit(s[i]); ++i)
            ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    bool ok = false;
    // Whole numbers beyond 64 bits fail toLongLong() and fall through to double, losing exactness
    // rather than being refused.
    if (integral) {
        const qlonglong v = s.toLongLong(&ok);
        if (ok) return integerNumber(v);
    }
    const double d = s.toDouble(&ok);
    // A text whose value overflows double, such as "1e999", is not a number here.
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return realNumber(d);
}

std::optional<bool> parseBoolText(const QString &text) {
    const QString s = text.trimmed();
    if (s.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (s.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

bool equalNumbers(const Number &a, const Number &b) {
    using K = Number::Kind;
    // Ordering the pair by kind leaves the cases below to handle b of the same or a later kind
    // only.
    if (a.kind > b.kind) return equalNumbers(b, a);
    switch (a.kind) {
    case K::Integer:
        if (b.kind == K::Integer) return a.integer == b.integer;
        // The integer is scaled up to the raw amount instead of dividing the amount, so no
        // fraction is lost; 128 bits keep the product from overflowing.
        if (b.kind == K::Money) return static_cast<__int128>(a.integer) * Currency::Scale == b.money.raw();
        // The range tests must come before the cast, which is undefined for a double outside
        // int64. The upper bound is exclusive because 2^63 is a valid double but one more than the
        // largest int64. NaN fails the first test.
        return std::trunc(b.real) == b.real && b.real >= -0x1p63 && b.real < 0x1p63 &&
               static_cast<std::int64_t>(b.real) == a.integer;
    case K::Money:
        if (b.kind == K::Money) return a.money == b.money;
        return a.money.toDouble() == b.real;
    case K::Real:
        return a.real == b.real;
    }
    return false;
}

std::int64_t roundToInt64(double d) {
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding, on the value that is cast.
    const double r = std::nearbyint(d); // the default rounding mode: half to even
    if (!std::isfinite(r) || r < -0x1p63 || r >= 0x1p63)
        throw VariantError(
            QStringLiteral("Valor fora do limite de inteiro: %1").arg(d, 0, 'g', 17).toStdString());
    return static_cast<std::int64_t>(r);
}

std::int64_t roundMoney(Currency c) {
    // Integer division cuts toward zero and the remainder takes the sign of the amount, hence the
    // two mirrored branches. For 2.5, q is 2 and even, so it stays 2; for 3.5, q is 3 and becomes
    // 4; for -3.5, q is -3 and becomes -4.
    std::int64_t q = c.raw() / Currency::Scale;
    const std::int64_t r = c.raw() % Currency::Scale;
    const std::int64_t half = Currency::Scale / 2;
    if (r > half || (r == half && (q & 1) != 0))
        ++q;
    else if (r < -half || (r == -half && (q & 1) != 0))
        --q;
    return q;
}

QString doubleText(double d) {
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
    return QString::number(d, 'g', 15);
}

} // namespace

Variant Variant::null() {
    Variant v;
    v.m_kind = Kind::Null;
    return v;
}

// An int is stored as int64, so Integer and Int64 share one alternative of m_value and are read
// with the same std::get.
Variant::Variant(int value) : m_kind(Kind::Integer), m_value(std::int64_t(value)) {}
Variant::Variant(std::int64_t value) : m_kind(Kind::Int64), m_value(value) {}
Variant::Variant(double value) : m_kind(Kind::Double), m_value(value) {}
Variant::Variant(qz::Currency value) : m_kind(Kind::Currency), m_value(value) {}
Variant::Variant(qz::DateTime value) : m_kind(Kind::Date), m_value(value) {}
Variant::Variant(const QString &value) : m_kind(Kind::String), m_value(value) {}
Variant::Variant(const char *value) : Variant(QString::fromUtf8(value)) {}
Variant::Variant(bool value) : m_kind(Kind::Boolean), m_value(value) {}

bool Variant::isNumeric() const {
    // Dates and Booleans are not numeric here, although numberOf() gives both a number for
    // conversion and comparison.
    return m_kind == Kind::Integer || m_kind == Kind::Int64 || m_kind == Kind::Double ||
           m_kind == Kind::Currency;
}

namespace {

// The numeric value of a variant for comparison; nullopt for Empty, Null and text that is not a number.
std::optional<Number> numberOf(Variant::Kind kind, const auto &value) {
    using K = Variant::Kind;
    switch (kind) {
    case K::Integer:
    case K::Int64:
        return integerNumber(std::get<std::int64_t>(value));
    case K::Double:
        return realNumber(std::get<double>(value));
    case K::Currency:
        return moneyNumber(std::get<Currency>(value));
    case K::Date:
        return realNumber(std::get<DateTime>(value).value());
    case K::Boolean:
        // True counts as -1, so a Boolean converts to -1 in toInt64() and equals the number -1,
        // not 1.
        return integerNumber(std::get<bool>(value) ? -1 : 0);
    case K::String:
        return parseNumber(std::get<QString>(value));
    case K::Empty:
    case K::Null:
        break;
    }
    return std::nullopt;
}

} // namespace

int Variant::toInt() const {
    // All the rounding and text rules are those of toInt64(); this only narrows the result, and
    // throws instead of wrapping.
    const std::int64_t v = toInt64();
    if (v < INT_MIN || v > INT_MAX)
        throw VariantError(QStringLiteral("Valor fora do limite de inteiro: %1").arg(v).toStdString());
    return static_cast<int>(v);
}

std::int64_t Variant::toInt64() const {
    switch (m_kind) {
    case Kind::Empty:
        return 0;
    case Kind::Null:
        throwNull();
    // Money is taken out before the default branch, which knows only integers and doubles and
    // would read the unused real field of a money Number.
    case Kind::Currency:
        return roundMoney(std::get<Currency>(m_value));
    case Kind::String:
        // parseNumber() yields an integer or a double and no money, so the two-way choice below is
        // complete. The text "2,5" therefore gives 2.
        if (const auto n = parseNumber(std::get<QString>(m_value)))
            return n->kind == Number::Kind::Integer ? n->integer : roundToInt64(n->real);
        throwNotNumber(std::get<QString>(m_value));
    default: {
        // The dereference holds because the kinds left here (Integer, Int64, Double, Date and
        // Boolean) have a number in numberOf(). A new kind without one needs its own case above.
        const Number n = *numberOf(m_kind, m_value);
        return n.kind == Number::Kind::Integer ? n.integer : roundToInt64(n.real);
    }
    }
}

double Variant::toDouble() const {
    switch (m_kind) {
    case Kind::Empty:
        return 0;
    case Kind::Null:
        throwNull();
    default:
        if (const auto n = numberOf(m_kind, m_value)) {
            switch (n->kind) {
            case Number::Kind::Integer:
                return static_cast<double>(n->integer);
            case Number::Kind::Money:
                return n->money.toDouble();
            case Number::Kind::Real:
                return n->real;
            }
        }
        // Only text can arrive here without a number, as Empty and Null were handled above, so
        // reading the QString is valid.
        throwNotNumber(std::get<QString>(m_value));
    }
}

qz::Decimal Variant::toDecimal() const {
    switch (m_kind) {
    case Kind::Empty:
        return {};
    case Kind::Null:
        throwNull();
    case Kind::String:
        // The text is tried as a decimal first, so that its digits do not pass through double.
        if (const auto d = qz::Decimal::tryFromString(std::get<QString>(m_value))) return *d;
        return qz::Decimal::fromDouble(toDouble()); // other number texts ("1e3") go the general way
    default:
        if (const auto n = numberOf(m_kind, m_value)) {
            switch (n->kind) {
            case Number::Kind::Integer:
                return qz::Decimal::fromInt(n->integer);
            case Number::Kind::Money:
                return n->money.toDecimal();
            case Number::Kind::Real:
                return qz::Decimal::fromDouble(n->real);
            }
        }
        throwNotNumber(std::get<QString>(m_value));
    }
}

qz::Currency Variant::toCurrency() const {
    // The try spans the whole conversion so that a CurrencyError from any of the calls below
    // reaches callers as VariantError, the type the other conversions throw.
    try {
        switch (m_kind) {
        case Kind::Empty:
            return {};
        case Kind::Null:
            throwNull();
        case Kind::String: {
            const QString &text = std::get<QString>(m_value);
            // Plain decimal text converts exactly, without a trip through double.
            if (const auto c = Currency::tryFromString(text)) return *c;
            // Text that Currency does not take may still be a number, such as "1e3", and goes on
            // to the general route below.
            break;
        }
        default:
            break;
        }
        if (const auto n = numberOf(m_kind, m_value)) {
            switch (n->kind) {
            case Number::Kind::Integer:
                return Currency::fromInt(n->integer);
            case Number::Kind::Money:
                return n->money;
            case Number::Kind::Real:
                return Currency::fromDouble(n->real);
            }
        }
        throwNotNumber(std::get<QString>(m_value));
    } catch (const CurrencyError &e) {
        throw VariantError(e.what());
    }
}

qz::DateTime Variant::toDateTime() const {
    switch (m_kind) {
    case Kind::Empty:
        return {};
    case Kind::Null:
        throwNull();
    case Kind::Date:
        return std::get<DateTime>(m_value);
    case Kind::String: {
        const QString &text = std::get<QString>(m_value);
        // Text that reads as a number is taken as a date value before any pattern is tried, so
        // "45000" is never matched against the date forms.
        if (parseNumber(text)) return DateTime(toDouble());
        static const char *const patterns[] = {
            "d/m/yyyy h:n:s.z", "d/m/yyyy h:n:s", "d/m/yyyy h:n", "d/m/yyyy", "h:n:s.z", "h:n:s", "h:n"};
        // The patterns are tried in order and the first that parses wins. A DateTimeError only
        // means that the next one gets its turn; the error after the loop reports the text itself.
        for (const char *pattern : patterns) {
            try {
                return DateTime::parse(text, QString::fromLatin1(pattern));
            } catch (const DateTimeError &) {
            }
        }
        throw VariantError(QStringLiteral("\"%1\" não é uma data válida").arg(text).toStdString());
    }
    default:
        // The remaining kinds go through their number, so an integer 2 and a double 2.0 give the
        // same date.
        return DateTime(toDouble());
    }
}

QString Variant::toString() const {
    switch (m_kind) {
    case Kind::Empty:
        return {};
    case Kind::Null:
        throwNull();
    case Kind::Integer:
    case Kind::Int64:
        return QString::number(std::get<std::int64_t>(m_value));
    case Kind::Double:
        return doubleText(std::get<double>(m_value));
    case Kind::Currency:
        return std::get<Currency>(m_value).toString();
    case Kind::Date: {
        const DateTime d = std::get<DateTime>(m_value);
        // A date that format() refuses is reported as VariantError, like other failed conversions.
        try {
            // Midnight shows the date alone.
            return d.format(d.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                    : QStringLiteral("dd/mm/yyyy hh:nn:ss"));
        } catch (const DateTimeError &e) {
            throw VariantError(e.what());
        }
    }
    case Kind::String:
        return std::get<QString>(m_value);
    case Kind::Boolean:
        return std::get<bool>(m_value) ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

bool Variant::toBool() const {
    switch (m_kind) {
    case Kind::Empty:
        return false;
    case Kind::Null:
        throwNull();
    case Kind::Boolean:
        return std::get<bool>(m_value);
    case Kind::String: {
        const QString &text = std::get<QString>(m_value);
        // The words are tried before numbers. Numeric text is true unless it is zero, so "0,0"
        // gives false and "2" gives true; other text, the empty one included, throws.
        if (const auto b = parseBoolText(text)) return *b;
        if (const auto n = parseNumber(text))
            return n->kind == Number::Kind::Integer ? n->integer != 0 : n->real != 0;
        throw VariantError(QStringLiteral("\"%1\" não é um valor lógico válido").arg(text).toStdString());
    }
    default: {
        // As in toInt64(), the kinds that get here have a number, so the optional is not empty.
        const Number n = *numberOf(m_kind, m_value);
        switch (n.kind) {
        case Number::Kind::Integer:
            return n.integer != 0;
        case Number::Kind::Money:
            return !n.money.isZero();
        case Number::Kind::Real:
            return n.real != 0;
        }
        return false;
    }
    }
}

bool Variant::operator==(const Variant &other) const {
    // Empty equals only Empty and Null only Null; neither equals 0 or an empty text, and comparing
    // them does not throw.
    if (m_kind == Kind::Empty || m_kind == Kind::Null || other.m_kind == Kind::Empty ||
        other.m_kind == Kind::Null)
        return m_kind == other.m_kind;
    // Two texts compare character by character, with case, and not as numbers: "1" differs from
    // "1,0", though each equals the integer 1.
    if (m_kind == Kind::String && other.m_kind == Kind::String)
        return std::get<QString>(m_value) == std::get<QString>(other.m_value);
    if (m_kind == Kind::Boolean && other.m_kind == Kind::Boolean)
        return std::get<bool>(m_value) == std::get<bool>(other.m_value);
    // "True" / "False" against a Boolean compare as booleans; any other text goes through its numeric value.
    if (m_kind == Kind::Boolean && other.m_kind == Kind::String)
        if (const auto b = parseBoolText(std::get<QString>(other.m_value)))
            return *b == std::get<bool>(m_value);
    // Swapping the sides reuses the Boolean-first branch above. It recurses once at most, since
    // the left side is then a Boolean.
    if (m_kind == Kind::String && other.m_kind == Kind::Boolean) return other == *this;
    const auto a = numberOf(m_kind, m_value);
    const auto b = numberOf(other.m_kind, other.m_value);
    // A text that is not a number has no value here and so equals no number, date or Boolean; the
    // result is false, not an exception.
    return a && b && equalNumbers(*a, *b);
}

} // namespace qz
