#pragma once
// What every dataset shares (store tables, memory tables, query results): a named list of typed fields and
// access to the current row's values by field name.
#include <cstdint>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/Field.h"
#include "platform/db/SchemaDef.h"

namespace qz::db {

class Dataset {
public:
    virtual ~Dataset() = default;

    const QString &name() const { return m_name; }
    int fieldCount() const { return int(m_fields.size()); }
    const ColumnDef &fieldDef(int index) const { return m_fields[size_t(index)]; }
    QStringList fieldNames() const;
    // Case-insensitive; -1 when absent.
    int fieldIndex(const QString &name) const {
        if (name.capacity() == 0 && !name.isEmpty()) {
            const Known &k = m_known[slotOf(name.constData())];
            if (k.text == name.constData() && k.size == name.size()) return k.index;
        }
        return findField(name);
    }
    // Throws "Campo <name> não encontrado em <dataset>".
    int requireField(const QString &name) const {
        const int i = fieldIndex(name);
        if (i < 0) missingField(name);
        return i;
    }
    Field field(const QString &name) { return Field(*this, requireField(name)); }
    Field field(int index);
    Field operator[](const QString &name) { return field(name); }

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
    int findField(const QString &name) const;
    [[noreturn]] void missingField(const QString &name) const;
    size_t slotOf(const void *text) const {
        return size_t((std::uintptr_t(text) * 0x9E3779B97F4A7C15ull) >> m_knownShift);
    }

    // Names as written, in an open-addressed table of field numbers (-1: free); then any case.
    std::vector<int> m_exact;
    QHash<QString, int> m_lower;
    // Names written as literals (static text, no capacity) keep one address for the program's life: they are
    // looked up by it, in an open-addressed table of the ones met so far.
    struct Known {
        const void *text = nullptr;
        qsizetype size = 0;
        int index = -1;
    };
    mutable std::vector<Known> m_known = std::vector<Known>(16);
    mutable int m_knownShift = 64 - 4;
    mutable size_t m_knownCount = 0;
};

} // namespace qz::db
