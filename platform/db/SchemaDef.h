#pragma once
// Definition of store tables: typed columns in declared order and named indexes. One definition creates a new
// database and upgrades an older one (SchemaSync); tables and columns are added by appending to it.
#include <memory>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/db/FieldType.h"

namespace qz::db {

struct ColumnDef {
    enum class Default { None, Now };

    QString name;
    FieldType type = FieldType::Int32;
    int size = 0; // characters of String and WideString; 0 elsewhere
    Default defaultValue = Default::None;
    // A text that names its row (a user name, a code): a longer value is refused, never cut.
    bool identifies = false;
};

struct IndexColumn {
    QString name;
    bool descending = false;
};

struct IndexDef {
    QString name;
    std::vector<IndexColumn> columns;
    bool unique = false; // the database refuses a second row with the same key (KeyViolation)
};

class TableDef {
public:
    explicit TableDef(const QString &name) : m_name(name) {}

    const QString &name() const { return m_name; }
    const std::vector<ColumnDef> &columns() const { return m_columns; }
    const std::vector<IndexDef> &indexes() const { return m_indexes; }
    // Case-insensitive look-ups; -1 or nullptr when absent.
    int columnIndex(const QString &name) const;
    const ColumnDef *column(const QString &name) const;
    const IndexDef *index(const QString &name) const;

    // The auto-increment column, empty when the table has none.
    const QString &autoIncColumn() const { return m_autoInc; }
    // The column that identifies a row: the auto-increment column, else a hidden "qz_rid" column that the
    // layer adds.
    QString rowKeyColumn() const;
    bool hasHiddenRowKey() const { return m_autoInc.isEmpty(); }
    // The column the layer raises on every write of a row that does not set it itself (empty: none).
    const QString &rowVersionColumn() const { return m_rowVersion; }
    bool hasDefaults() const;

    // Builders: each appends one column and returns the table for chaining.
    TableDef &add(const QString &name, FieldType type, int size = 0);
    TableDef &autoInc(const QString &name) { return add(name, FieldType::AutoInc); }
    TableDef &i8(const QString &name) { return add(name, FieldType::Int8); }
    TableDef &u8(const QString &name) { return add(name, FieldType::UInt8); }
    TableDef &i16(const QString &name) { return add(name, FieldType::Int16); }
    TableDef &u16(const QString &name) { return add(name, FieldType::UInt16); }
    TableDef &i32(const QString &name) { return add(name, FieldType::Int32); }
    TableDef &u32(const QString &name) { return add(name, FieldType::UInt32); }
    TableDef &i64(const QString &name) { return add(name, FieldType::Int64); }
    TableDef &boolean(const QString &name) { return add(name, FieldType::Bool); }
    TableDef &money(const QString &name) { return add(name, FieldType::Money); }
    TableDef &dbl(const QString &name) { return add(name, FieldType::Double); }
    TableDef &dateTime(const QString &name) { return add(name, FieldType::DateTime); }
    TableDef &date(const QString &name) { return add(name, FieldType::Date); }
    TableDef &guid(const QString &name) { return add(name, FieldType::Guid); }
    TableDef &str(const QString &name, int size) { return add(name, FieldType::String, size); }
    TableDef &wstr(const QString &name, int size) { return add(name, FieldType::WideString, size); }
    TableDef &memo(const QString &name) { return add(name, FieldType::Memo); }
    TableDef &wmemo(const QString &name) { return add(name, FieldType::WideMemo); }
    TableDef &blob(const QString &name) { return add(name, FieldType::Blob); }
    // The last added column defaults to the time of the insert.
    TableDef &defaultNow();
    // The last added text column names its row (ColumnDef::identifies).
    TableDef &identifying();
    TableDef &rowVersion(const QString &column);
    // Index columns as "A;B;C", a column followed by " DESC" sorts descending.
    TableDef &index(const QString &name, const QString &columns);
    TableDef &uniqueIndex(const QString &name, const QString &columns);
    // The same column list as an index of no name, checked against the columns; throws when it is wrong.
    IndexDef fieldsIndex(const QString &columns, const QString &name = QString()) const;

private:
    QString m_name;
    QString m_autoInc;
    QString m_rowVersion;
    std::vector<ColumnDef> m_columns;
    std::vector<IndexDef> m_indexes;
    QHash<QString, int> m_byName; // lower-case name → position
};

class Schema {
public:
    // Adds a table, or returns the one of that name so that a later definition can add columns to it.
    TableDef &table(const QString &name);
    const TableDef *find(const QString &name) const;
    const std::vector<std::unique_ptr<TableDef>> &tables() const { return m_tables; }

private:
    std::vector<std::unique_ptr<TableDef>> m_tables;
    QHash<QString, TableDef *> m_byName;
};

} // namespace qz::db
