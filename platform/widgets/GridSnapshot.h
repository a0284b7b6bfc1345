#pragma once
// The rows a grid shows: a copy of a dataset's fields and of every row of its current view (index order,
// range and filter), taken at once so that no cursor stays open while the grid is on screen; or, windowed,
// the number of rows of a row source and its rows read a page at a time as they are looked at, a bounded
// number of pages kept. Values are in canonical form (platform/db/FieldValue.h).
#include <memory>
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

class GridRowSource;

class GridSnapshot {
public:
    using Row = std::vector<QVariant>;

    GridSnapshot() = default;
    GridSnapshot(std::vector<qz::db::ColumnDef> fields, std::vector<Row> rows);
    // Windowed over the source; copies share its pages.
    explicit GridSnapshot(std::shared_ptr<GridRowSource> source);

    // The table's cursor comes back to the row it was on; memory tables and query results are left on their
    // first row.
    static GridSnapshot of(qz::db::Table &table);
    static GridSnapshot of(qz::db::MemTable &table);
    static GridSnapshot of(qz::db::Query &query);

    const std::vector<qz::db::ColumnDef> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when absent
    int rowCount() const { return m_window ? m_count : int(m_rows.size()); }
    // A windowed row stays valid until a row of another page is looked at after more pages were read.
    const Row &row(int r) const { return m_window ? windowRow(r) : m_rows[size_t(r)]; }
    const QVariant &value(int r, int field) const { return row(r)[size_t(field)]; }
    // A cell edited in the grid and stored.
    void setValue(int r, int field, QVariant v);

    bool windowed() const { return bool(m_window); }
    GridRowSource *source() const;
    // Whether rowCount() is every row of the source: a windowed snapshot counts a long view as far as it is
    // looked at, and grows.
    bool complete() const { return m_complete; }
    // Counts on to at least "rows" rows (-1: every row), or to the end.
    void grow(int rows);
    // Reads every row at once (sorting, grouping, filtering need them all); no longer windowed after.
    void materialize();
    // Rows a windowed snapshot reads at once, and how many such pages it keeps.
    static constexpr int kPageRows = 64;
    static constexpr int kPagesKept = 64;
    // Rows a windowed snapshot counts when it is made.
    static constexpr int kRowsCounted = 1024;

private:
    struct Window;
    static std::vector<qz::db::ColumnDef> fieldsOf(const qz::db::Dataset &dataset);
    static Row rowOf(qz::db::Dataset &dataset);
    const Row &windowRow(int r) const;

    std::vector<qz::db::ColumnDef> m_fields;
    std::vector<Row> m_rows;
    std::shared_ptr<Window> m_window;
    int m_count = 0;
    bool m_complete = true;
};

} // namespace qz::widgets
