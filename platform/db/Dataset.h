#pragma once
// What every dataset shares (store tables, memory tables, query results): a named list of typed fields and
// access to the current row's values by field name.
#include <array>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/SchemaDef.h"

namespace qz::db {

class Field;

class Dataset {
public:
    virtual ~Dataset() = default;

    const QString &name() const { return m_name; }
    int fieldCount() const { return int(m_fields.size()); }
    const ColumnDef &fieldDef(int index) const { return m_fields[size_t(index)]; }
    QStringList fieldNames() const;
    // Case-insensitive; -1 when absent.
    int fieldIndex(const QString &name) const;
    // Throws "Campo <name> não encontrado em <dataset>".
    int requireField(const QString &name) const;
    Field field(const QString &name);
    Field field(int index);
    Field operator[](const QString &name);

    // The current row's value in canonical form (FieldValue.h); Null when there is no current row.
    virtual QVariant value(int index) = 0;
    // Only in edit or insert state; the value is already converted to the field's type (and is moved in).
    virtual void setValue(int index, QVariant canonical) = 0;
    // A field the dataset computes for each row and never stores.
    virtual bool isCalculated(int index) const {
        (void)index;
        return false;
    }
    // A store table inserting a row: the database gives its auto-increment value.
    virtual bool insertingStoredRow() const { return false; }

protected:
    void setName(const QString &name) { m_name = name; }
    void setFields(std::vector<ColumnDef> fields);

private:
    QString m_name;
    std::vector<ColumnDef> m_fields;
    QHash<QString, int> m_exact;
    QHash<QString, int> m_lower;
    // Names written as literals keep one address for the program's life: look them up by it, the ones used
    // last in a small table before the map.
    struct Recent {
        const void *text = nullptr;
        qsizetype size = 0;
        int index = -1;
    };
    mutable std::array<Recent, 61> m_recent{};
    mutable QHash<const void *, int> m_byAddress;
};

} // namespace qz::db
