/*
 * Gives typed access to one column of a dataset's current row. A Field holds just the dataset
 * pointer and a column index, so it reads whichever row is current at the time of the call and
 * must not outlive the dataset. Reads fetch the canonical value and pass it to the value::
 * converters; writes convert first and then go through store() to the dataset.
 */
#include "platform/db/Field.h"

#include "platform/db/Dataset.h"
#include "platform/db/FieldValue.h"

namespace qz::db {

const ColumnDef &Field::def() const {
    return m_dataset->fieldDef(m_index);
}
const QString &Field::name() const {
    return def().name;
}
FieldType Field::type() const {
    return def().type;
}
int Field::size() const {
    return def().size;
}

// Column definition plus dataset name: the converters pick their rule from the first and use both
// to name the field in errors. Inside this class value:: still means the namespace although a
// method has the same name, because lookup before :: ignores functions.
#define QZ_TARGET                                                                                            \
    value::Target {                                                                                          \
        def(), m_dataset->name()                                                                             \
    }

bool Field::isNull() const {
    return value::isNull(m_dataset->value(m_index));
}
QVariant Field::value() const {
    return m_dataset->value(m_index);
}
int Field::asInt() const {
    return value::toInt(QZ_TARGET, value());
}
std::int64_t Field::asInt64() const {
    return value::toInt64(QZ_TARGET, value());
}
bool Field::asBool() const {
    return value::toBool(QZ_TARGET, value());
}
double Field::asDouble() const {
    return value::toDouble(QZ_TARGET, value());
}
Currency Field::asCurrency() const {
    return value::toCurrency(QZ_TARGET, value());
}
DateTime Field::asDateTime() const {
    return value::toDateTime(QZ_TARGET, value());
}
Guid Field::asGuid() const {
    return value::toGuid(QZ_TARGET, value());
}
QString Field::asString() const {
    return value::toString(QZ_TARGET, value());
}
QByteArray Field::asBytes() const {
    return value::toBytes(QZ_TARGET, value());
}
Variant Field::asVariant() const {
    return value::toVariant(QZ_TARGET, value());
}

// Common end of the setters. The conversion runs while the argument is being built, so when it
// throws, the dataset's setValue has not been called.
void Field::store(QVariant canonical) {
    m_dataset->setValue(m_index, std::move(canonical));
}
// Null has no type to convert to, so the converters are skipped and an invalid QVariant is stored
// directly.
void Field::setNull() {
    store(QVariant());
}
void Field::setInt64(std::int64_t v) {
    store(value::fromInt64(QZ_TARGET, v));
}
void Field::setBool(bool v) {
    store(value::fromBool(QZ_TARGET, v));
}
void Field::setDouble(double v) {
    store(value::fromDouble(QZ_TARGET, v));
}
void Field::setCurrency(Currency v) {
    store(value::fromCurrency(QZ_TARGET, v));
}
void Field::setDateTime(DateTime v) {
    store(value::fromDateTime(QZ_TARGET, v));
}
void Field::setGuid(const Guid &v) {
    store(value::fromGuid(QZ_TARGET, v));
}
void Field::setString(const QString &v) {
    store(value::fromString(QZ_TARGET, v));
}
void Field::setBytes(const QByteArray &v) {
    store(value::fromBytes(QZ_TARGET, v));
}
void Field::setVariant(const Variant &v) {
    store(value::fromVariant(QZ_TARGET, v));
}

#undef QZ_TARGET

} // namespace qz::db
