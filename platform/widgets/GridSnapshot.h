#pragma once
// The rows a grid shows: a copy of a dataset's fields and of every row of its current view (index order,
// range and filter), taken at once so that no cursor stays open while the grid is on screen. Values are in
// canonical form (platform/db/FieldValue.h).
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/db/SchemaDef.h"

namespace qz::db {
class Dataset;
class MemTable;
class Query;
class Table;
} // namespace qz::db

namespace qz::widgets {

class GridSnapshot {
public:
    using Row = std::vector<QVariant>;

    GridSnapshot() = default;
    GridSnapshot(std::vector<qz::db::ColumnDef> fields, std::vector<Row> rows);

    // The table's cursor comes back to the row it was on; memory tables and query results are left on their
    // first row.
    static GridSnapshot of(qz::db::Table &table);
    static GridSnapshot of(qz::db::MemTable &table);
    static GridSnapshot of(qz::db::Query &query);

    const std::vector<qz::db::ColumnDef> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when absent
    int rowCount() const { return int(m_rows.size()); }
    const Row &row(int r) const { return m_rows[size_t(r)]; }
    const QVariant &value(int r, int field) const { return m_rows[size_t(r)][size_t(field)]; }
    // A cell edited in the grid and stored.
    void setValue(int r, int field, QVariant v) { m_rows[size_t(r)][size_t(field)] = std::move(v); }

private:
    static std::vector<qz::db::ColumnDef> fieldsOf(const qz::db::Dataset &dataset);
    static Row rowOf(qz::db::Dataset &dataset);

    std::vector<qz::db::ColumnDef> m_fields;
    std::vector<Row> m_rows;
};

} // namespace qz::widgets
