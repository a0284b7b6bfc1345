#pragma once
// Conversions between the typed values callers use and the one canonical value a field holds:
// integers and money as qlonglong (money the raw count of 1/10000), doubles and dates as double day counts,
// booleans as bool, GUIDs and texts as QString, blobs as QByteArray, Null as an invalid QVariant. Every error
// names the field as "table.field".
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/Variant.h"
#include "platform/db/SchemaDef.h"

namespace qz::db::value {

inline bool isNull(const QVariant &v) {
    return !v.isValid() || v.isNull();
}

// What Qt's drivers bind as NULL: no value, or a null text or blob.
inline bool boundAsNull(const QVariant &v) {
    if (isNull(v)) return true;
    if (v.typeId() == QMetaType::QString) return static_cast<const QString *>(v.constData())->isNull();
    if (v.typeId() == QMetaType::QByteArray) return static_cast<const QByteArray *>(v.constData())->isNull();
    return false;
}

struct Target {
    const ColumnDef &column;
    const QString &owner; // table or dataset name, for messages
};

QVariant fromInt64(const Target &t, std::int64_t v);
QVariant fromDouble(const Target &t, double v);
QVariant fromCurrency(const Target &t, Currency v);
QVariant fromBool(const Target &t, bool v);
QVariant fromDateTime(const Target &t, DateTime v);
QVariant fromGuid(const Target &t, const Guid &v);
QVariant fromString(const Target &t, const QString &v);
QVariant fromBytes(const Target &t, const QByteArray &v);
QVariant fromVariant(const Target &t, const Variant &v);
// A key value compared with an index column: unsigned columns take negative values modulo their width, as an
// unsigned key buffer would, and nothing is cut.
QVariant keyFromVariant(const Target &t, const Variant &v);
// A value read from the database driver, in the canonical form of the column type.
QVariant fromStorage(FieldType type, const QVariant &stored);

std::int64_t toInt64(const Target &t, const QVariant &v);
int toInt(const Target &t, const QVariant &v);
double toDouble(const Target &t, const QVariant &v);
Currency toCurrency(const Target &t, const QVariant &v);
bool toBool(const Target &t, const QVariant &v);
DateTime toDateTime(const Target &t, const QVariant &v);
Guid toGuid(const Target &t, const QVariant &v);
QString toString(const Target &t, const QVariant &v);
QByteArray toBytes(const Target &t, const QVariant &v);
Variant toVariant(const Target &t, const QVariant &v);

// A text longer than its column is cut, and the first cut of each column is reported here (the program's
// log; standard error until one is set). A column that identifies its row throws TextTooLong instead.
void setTextCutReporter(std::function<void(const QString &)> report);

// Order of two canonical values of one type: Null first, then by value. Texts compare by code point.
int compare(const QVariant &a, const QVariant &b);

} // namespace qz::db::value
