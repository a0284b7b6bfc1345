#pragma once
// Column types of the store tables, as the table definitions declare them.
#include <cstdint>

#include <QString>

namespace qz::db {

enum class FieldType {
    AutoInc, // 32-bit unsigned, assigned by the database on insert
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    Bool,
    Money, // qz::Currency, stored as the raw count of 1/10000
    Double,
    DateTime, // qz::DateTime day count
    Date,     // whole days
    Guid,     // stored as the 38-character braced text
    String,   // single-byte text of at most size characters
    WideString,
    Memo, // long texts
    WideMemo,
    Blob,
    Number, // a numeric result of a query whose column type the query does not know
};

bool isIntegerType(FieldType type);
bool isTextType(FieldType type); // String, WideString, Memo, WideMemo
bool isDateType(FieldType type); // DateTime, Date
// Value range of an integer type (Int64 and Number span the whole 64-bit range).
std::int64_t minValue(FieldType type);
std::int64_t maxValue(FieldType type);
bool isUnsigned(FieldType type);
QString typeName(FieldType type);

} // namespace qz::db
