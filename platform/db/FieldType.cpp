/*
 * Answers questions about column types: which family a type belongs to, what range its integers
 * have and what it is called in messages. The value converters use the families to choose a rule
 * and the ranges to refuse numbers that do not fit.
 */
#include "platform/db/FieldType.h"

#include <limits>

namespace qz::db {

// Money, Bool and Number answer false even where their values are held as integers, because
// converters must scale or interpret them instead of applying a plain range check.
bool isIntegerType(FieldType type) {
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Int8:
    case FieldType::UInt8:
    case FieldType::Int16:
    case FieldType::UInt16:
    case FieldType::Int32:
    case FieldType::UInt32:
    case FieldType::Int64:
        return true;
    default:
        return false;
    }
}

bool isTextType(FieldType type) {
    return type == FieldType::String || type == FieldType::WideString || type == FieldType::Memo ||
           type == FieldType::WideMemo;
}

bool isDateType(FieldType type) {
    return type == FieldType::DateTime || type == FieldType::Date;
}

// AutoInc counts as unsigned, in line with its range of 0 to 4294967295.
bool isUnsigned(FieldType type) {
    return type == FieldType::AutoInc || type == FieldType::UInt8 || type == FieldType::UInt16 ||
           type == FieldType::UInt32;
}

std::int64_t minValue(FieldType type) {
    switch (type) {
    case FieldType::Int8:
        return -128;
    case FieldType::Int16:
        return -32768;
    case FieldType::Int32:
        return std::numeric_limits<std::int32_t>::min();
    case FieldType::AutoInc:
    case FieldType::UInt8:
    case FieldType::UInt16:
    case FieldType::UInt32:
        return 0;
    // Int64 and the types that are not integers land here, so the result limits nothing for them.
    default:
        return std::numeric_limits<std::int64_t>::min();
    }
}

// For the unsigned types the maximum has all bits of the width set (255, 65535, 4294967295).
// value::keyFromVariant relies on that and uses it as a bit mask.
std::int64_t maxValue(FieldType type) {
    switch (type) {
    case FieldType::Int8:
        return 127;
    case FieldType::UInt8:
        return 255;
    case FieldType::Int16:
        return 32767;
    case FieldType::UInt16:
        return 65535;
    case FieldType::Int32:
        return std::numeric_limits<std::int32_t>::max();
    case FieldType::AutoInc:
    case FieldType::UInt32:
        return std::numeric_limits<std::uint32_t>::max();
    default:
        return std::numeric_limits<std::int64_t>::max();
    }
}

// The names go into error messages shown to users. There is no default case, so a compiler that
// warns about unhandled enumerators will point here when a type is added.
QString typeName(FieldType type) {
    switch (type) {
    case FieldType::AutoInc:
        return QStringLiteral("auto-incremento");
    case FieldType::Int8:
        return QStringLiteral("inteiro 8 bits");
    case FieldType::UInt8:
        return QStringLiteral("inteiro 8 bits sem sinal");
    case FieldType::Int16:
        return QStringLiteral("inteiro 16 bits");
    case FieldType::UInt16:
        return QStringLiteral("inteiro 16 bits sem sinal");
    case FieldType::Int32:
        return QStringLiteral("inteiro 32 bits");
    case FieldType::UInt32:
        return QStringLiteral("inteiro 32 bits sem sinal");
    case FieldType::Int64:
        return QStringLiteral("inteiro 64 bits");
    case FieldType::Bool:
        return QStringLiteral("lógico");
    case FieldType::Money:
        return QStringLiteral("moeda");
    case FieldType::Double:
        return QStringLiteral("número");
    case FieldType::DateTime:
        return QStringLiteral("data e hora");
    case FieldType::Date:
        return QStringLiteral("data");
    case FieldType::Guid:
        return QStringLiteral("GUID");
    case FieldType::String:
    case FieldType::WideString:
        return QStringLiteral("texto");
    case FieldType::Memo:
    case FieldType::WideMemo:
        return QStringLiteral("memo");
    case FieldType::Blob:
        return QStringLiteral("binário");
    case FieldType::Number:
        return QStringLiteral("número");
    }
    return {};
}

} // namespace qz::db
