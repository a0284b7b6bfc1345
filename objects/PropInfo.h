#pragma once
// One published property of a transferable class: its name, kind, stored flag and accessors. A class lists
// its properties once, in declaration order, in a TPropTable (see PropTable.h); the stream, row, JSON,
// snapshot and Assign code read and write properties only through these records.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>
#include <variant>

#include <QString>

#include "objects/Extended80.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

class TClasseCS;

// The kinds the engine handles; any other kind of field is simply not declared as a property.
enum TTypeKind : std::uint8_t { tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkVariant, tkInt64 };
// Width and sign of an integer, character or enumeration property.
enum TOrdType : std::uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType : std::uint8_t { ftSingle, ftDouble, ftDateTime, ftCurr };

// A property value as the engine holds it: the 32-bit ordinal (integer, character, enumeration; a 32-bit
// unsigned value as its bit pattern), the extended value (float; money as its decimal value, a date as its
// day count), the text, the variant or the 64-bit integer.
using TPropValor = std::variant<std::int32_t, qz::Extended80, QString, qz::Variant, std::int64_t>;

struct TPropInfo {
    QString Nome;
    TTypeKind Kind = tkInteger;
    TOrdType OrdType = otSLong;
    TFloatType FloatType = ftDouble;
    bool Booleano = false;
    bool Armazenado = true;
    // Its position in the table of its class, the same in every descendant's table (set by TPropTable).
    int Indice = -1;
    // The value in the alternative of its kind. The setter converts back to the field's own type and throws
    // when the value does not fit (an extended beyond the range of money, for example).
    std::function<TPropValor(const TClasseCS &)> Le;
    std::function<void(TClasseCS &, const TPropValor &)> Grava;

    // A property whose stored specifier is false: every operation of the engine skips it.
    TPropInfo &&Stored(bool armazenado) && {
        Armazenado = armazenado;
        return std::move(*this);
    }
};

class EPropValor : public std::runtime_error {
public:
    explicit EPropValor(const QString &message) : std::runtime_error(message.toStdString()) {}
};

namespace qz::props {

// How each field type maps to a kind and to the engine's value.
template <typename T, typename = void> struct Traits;

// True while a request from outside is read (TLeituraEstrita): a value that its field cannot hold is refused
// there instead of cut, and a float that is no number is refused.
bool leituraEstrita();
QString textoFaixa(const char *tipo);

template <typename T> struct IntTraits {
    static constexpr TTypeKind Kind = tkInteger;
    static TPropValor para(T v) { return std::int32_t(v); }
    static T de(const TPropValor &v) {
        const std::int32_t i = std::get<std::int32_t>(v);
        // A 32-bit unsigned field travels as its bit pattern; the narrower ones must fit.
        if constexpr (sizeof(T) < sizeof(std::int32_t)) {
            if ((i < std::int32_t(std::numeric_limits<T>::min()) ||
                 i > std::int32_t(std::numeric_limits<T>::max())) &&
                leituraEstrita())
                throw EPropValor(textoFaixa(sizeof(T) == 1 ? "Byte" : "Word"));
        }
        return T(i);
    }
};
template <> struct Traits<std::int8_t> : IntTraits<std::int8_t> { static constexpr TOrdType Ord = otSByte; };
template <> struct Traits<std::uint8_t> : IntTraits<std::uint8_t> {
    static constexpr TOrdType Ord = otUByte;
};
template <> struct Traits<std::int16_t> : IntTraits<std::int16_t> {
    static constexpr TOrdType Ord = otSWord;
};
template <> struct Traits<std::uint16_t> : IntTraits<std::uint16_t> {
    static constexpr TOrdType Ord = otUWord;
};
template <> struct Traits<std::int32_t> : IntTraits<std::int32_t> {
    static constexpr TOrdType Ord = otSLong;
};
template <> struct Traits<std::uint32_t> : IntTraits<std::uint32_t> {
    static constexpr TOrdType Ord = otULong;
};

// A one-byte character (its ordinal in the system code page).
template <> struct Traits<char> {
    static constexpr TTypeKind Kind = tkChar;
    static constexpr TOrdType Ord = otUByte;
    static TPropValor para(char v) { return std::int32_t(std::uint8_t(v)); }
    static char de(const TPropValor &v) { return char(std::uint8_t(std::get<std::int32_t>(v))); }
};

template <> struct Traits<bool> {
    static constexpr TTypeKind Kind = tkEnumeration;
    static constexpr TOrdType Ord = otUByte;
    static TPropValor para(bool v) { return std::int32_t(v ? 1 : 0); }
    static bool de(const TPropValor &v) { return std::get<std::int32_t>(v) != 0; }
};

// Enumerations must have a fixed underlying type, so that any ordinal read is a valid value.
template <typename E> struct Traits<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static constexpr TTypeKind Kind = tkEnumeration;
    static constexpr TOrdType Ord = sizeof(U) == 1 ? otUByte : sizeof(U) == 2 ? otUWord : otSLong;
    static TPropValor para(E v) { return std::int32_t(U(v)); }
    static E de(const TPropValor &v) { return E(U(std::get<std::int32_t>(v))); }
};

template <typename T>
struct Traits<T, std::enable_if_t<std::is_same_v<T, long> || std::is_same_v<T, long long>>> {
    static constexpr TTypeKind Kind = tkInt64;
    static constexpr TOrdType Ord = otSLong;
    static TPropValor para(T v) { return std::int64_t(v); }
    static T de(const TPropValor &v) { return T(std::get<std::int64_t>(v)); }
};

template <> struct Traits<double> {
    static constexpr TTypeKind Kind = tkFloat;
    static constexpr TFloatType Float = ftDouble;
    static TPropValor para(double v) { return qz::Extended80::fromDouble(v); }
    static double de(const TPropValor &v) {
        const auto d = std::get<qz::Extended80>(v).toDouble();
        if (d && (std::isfinite(*d) || !leituraEstrita())) return *d;
        throw EPropValor(textoFaixa("Double"));
    }
};
template <> struct Traits<float> {
    static constexpr TTypeKind Kind = tkFloat;
    static constexpr TFloatType Float = ftSingle;
    static TPropValor para(float v) { return qz::Extended80::fromFloat(v); }
    static float de(const TPropValor &v) {
        const auto f = std::get<qz::Extended80>(v).toFloat();
        if (f && (std::isfinite(*f) || !leituraEstrita())) return *f;
        throw EPropValor(textoFaixa("Single"));
    }
};
template <> struct Traits<qz::DateTime> {
    static constexpr TTypeKind Kind = tkFloat;
    static constexpr TFloatType Float = ftDateTime;
    static TPropValor para(qz::DateTime v) { return qz::Extended80::fromDouble(v.value()); }
    static qz::DateTime de(const TPropValor &v) { return qz::DateTime(Traits<double>::de(v)); }
};
template <> struct Traits<qz::Currency> {
    static constexpr TTypeKind Kind = tkFloat;
    static constexpr TFloatType Float = ftCurr;
    static TPropValor para(qz::Currency v) { return qz::Extended80::fromCurrency(v); }
    static qz::Currency de(const TPropValor &v) {
        if (const auto c = std::get<qz::Extended80>(v).toCurrency()) return *c;
        throw EPropValor(textoFaixa("Currency"));
    }
};

template <> struct Traits<QString> {
    static constexpr TTypeKind Kind = tkString;
    static TPropValor para(const QString &v) { return v; }
    static QString de(const TPropValor &v) { return std::get<QString>(v); }
};
template <> struct Traits<qz::Variant> {
    static constexpr TTypeKind Kind = tkVariant;
    static TPropValor para(const qz::Variant &v) { return v; }
    static qz::Variant de(const TPropValor &v) { return std::get<qz::Variant>(v); }
};

template <typename T> TPropInfo base(const char *nome) {
    using Tr = Traits<T>;
    TPropInfo p;
    p.Nome = QString::fromLatin1(nome);
    p.Kind = Tr::Kind;
    if constexpr (Tr::Kind == tkInteger || Tr::Kind == tkChar || Tr::Kind == tkEnumeration)
        p.OrdType = Tr::Ord;
    if constexpr (Tr::Kind == tkFloat) p.FloatType = Tr::Float;
    p.Booleano = std::is_same_v<T, bool>;
    return p;
}

} // namespace qz::props

// A property read and written straight from a field: Prop("Nome", &TqzUsuario::FNome).
template <typename C, typename T> TPropInfo Prop(const char *nome, T C::*campo) {
    static_assert(std::is_base_of_v<TClasseCS, C>);
    using Tr = qz::props::Traits<T>;
    TPropInfo p = qz::props::base<T>(nome);
    p.Le = [campo](const TClasseCS &o) { return Tr::para(static_cast<const C &>(o).*campo); };
    p.Grava = [campo](TClasseCS &o, const TPropValor &v) { static_cast<C &>(o).*campo = Tr::de(v); };
    return p;
}

// A property with a getter and a setter: Prop("ID", &TqzMovEst::GetID, &TqzMovEst::SetID).
template <typename C, typename G, typename S>
TPropInfo Prop(const char *nome, G (C::*get)() const, void (C::*set)(S)) {
    static_assert(std::is_base_of_v<TClasseCS, C>);
    using T = std::remove_cvref_t<G>;
    static_assert(std::is_same_v<T, std::remove_cvref_t<S>>, "getter and setter of one type");
    using Tr = qz::props::Traits<T>;
    TPropInfo p = qz::props::base<T>(nome);
    p.Le = [get](const TClasseCS &o) { return Tr::para((static_cast<const C &>(o).*get)()); };
    p.Grava = [set](TClasseCS &o, const TPropValor &v) { (static_cast<C &>(o).*set)(Tr::de(v)); };
    return p;
}

// A derived property whose setter ignores the value it gets (it is streamed, never taken back).
template <typename C, typename G> TPropInfo Prop(const char *nome, G (C::*get)() const, std::nullptr_t) {
    static_assert(std::is_base_of_v<TClasseCS, C>);
    using T = std::remove_cvref_t<G>;
    using Tr = qz::props::Traits<T>;
    TPropInfo p = qz::props::base<T>(nome);
    p.Le = [get](const TClasseCS &o) { return Tr::para((static_cast<const C &>(o).*get)()); };
    p.Grava = [](TClasseCS &, const TPropValor &v) { (void)Tr::de(v); };
    return p;
}
