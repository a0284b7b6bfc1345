#pragma once
// The rows of a table cursor's view held in memory: a run of consecutive rows in index order around the
// current one, grown a page at a time at either end and let go at the far end past a bound, with whether it
// reaches the first and the last row of the view.
#include <cstdint>
#include <memory>
#include <vector>

#include <QVariant>

namespace qz::db {

struct TableRow {
    std::vector<QVariant> values; // stored fields in field order, canonical (FieldValue.h)
    std::int64_t rid = 0;         // the row key
    std::vector<QVariant> calc;   // calculated fields, once computed
    bool calcValid = false;
    // For a row read with only some of its fields: which ones (the others are Null until read); none: all.
    std::shared_ptr<const std::vector<bool>> readFields;
};

class RowWindow {
public:
    bool empty() const { return m_rows.empty(); }
    size_t size() const { return m_rows.size(); }
    TableRow &current() { return m_rows[m_pos]; }
    const TableRow &current() const { return m_rows[m_pos]; }
    const TableRow &front() const { return m_rows.front(); }
    const TableRow &back() const { return m_rows.back(); }
    bool atStart() const { return m_atStart; }
    bool atEnd() const { return m_atEnd; }

    // Rows in order; the current row is the first, or the last with "currentLast".
    void assign(std::vector<TableRow> rows, bool atStart, bool atEnd, bool currentLast = false);
    // One row alone, next to neither end; the storage of the rows before is kept for the next ones.
    void assignOne(TableRow row);
    void clear();
    // Keeps only the current row, no longer known to be next to either end.
    void keepCurrent();

    // One row on or back inside the window; false at its edge.
    bool forward();
    bool backward();
    // A page read after the last row (or before the first, nearest first); "reached" says the view ends
    // there. Moves onto the first row of the page; false when it is empty.
    bool appendPage(std::vector<TableRow> rows, bool reachedEnd);
    bool prependPage(std::vector<TableRow> rows, bool reachedStart);

private:
    // Most reads hold one or two rows: a vector takes a page whole and keeps its storage between reads.
    std::vector<TableRow> m_rows;
    size_t m_pos = 0;
    bool m_atStart = false, m_atEnd = false;
};

} // namespace qz::db
