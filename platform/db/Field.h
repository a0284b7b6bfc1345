#pragma once
// One field of a dataset's current row, read and written as the system's types. Reading Null gives 0, "",
// false, the zero date or the empty GUID (isNull tells); writing converts to the field's type or throws an
// error that names the field.
#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/Variant.h"
#include "platform/db/FieldType.h"

namespace qz::db {

class Dataset;
struct ColumnDef;

class Field {
public:
    Field(Dataset &dataset, int index) : m_dataset(&dataset), m_index(index) {}

    const QString &name() const;
    FieldType type() const;
    int size() const;
    int index() const { return m_index; }

    bool isNull() const;
    QVariant value() const; // canonical form
    int asInt() const;
    std::int64_t asInt64() const;
    bool asBool() const;
    double asDouble() const;
    Currency asCurrency() const;
    DateTime asDateTime() const;
    Guid asGuid() const;
    QString asString() const;
    QByteArray asBytes() const;
    Variant asVariant() const;

    void setNull();
    void setInt(int v) { setInt64(v); }
    void setInt64(std::int64_t v);
    void setBool(bool v);
    void setDouble(double v);
    void setCurrency(Currency v);
    void setDateTime(DateTime v);
    void setGuid(const Guid &v);
    void setString(const QString &v);
    void setBytes(const QByteArray &v);
    void setVariant(const Variant &v);

private:
    const ColumnDef &def() const;
    void store(QVariant canonical);

    Dataset *m_dataset;
    int m_index;
};

} // namespace qz::db
