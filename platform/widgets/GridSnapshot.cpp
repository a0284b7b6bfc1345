/*
 * Holds grid rows either as a plain vector copied from a dataset or as a window that reads pages
 * from a row source on demand. Row access in a window goes through a small page cache that drops
 * the page unused for longest, and cell edits are kept apart from the pages so that they outlive
 * them. The window, with its pages and edits, is shared by copies of a snapshot, while the row
 * count and its completeness belong to each copy. Materializing turns a window into the plain form
 * for that copy alone.
 */
#include "platform/widgets/GridSnapshot.h"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>

#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/GridRowSource.h"

namespace qz::widgets {

// The state shared by copies of a windowed snapshot. A page number is in "recent" exactly once
// while its rows are in "pages"; "last" points into "pages", whose elements stay in place when the
// map grows.
struct GridSnapshot::Window {
    std::shared_ptr<GridRowSource> source;
    std::unordered_map<int, std::vector<Row>> pages;
    std::vector<int> recent; // pages kept, the least recently looked at first
    int lastPage = -1;
    const std::vector<Row> *last = nullptr;
    // Cells edited in the grid, put back on their page whenever it is read again.
    std::map<std::pair<int, int>, QVariant> edits;
    Row nulls; // a row that went away since the count was taken

    const std::vector<Row> &page(int p);
};

const std::vector<GridSnapshot::Row> &GridSnapshot::Window::page(int p) {
    // Rows are mostly read in runs, so the page used last skips the lookup. It needs no
    // reordering, being already at the back of "recent".
    if (p == lastPage) return *last;
    auto it = pages.find(p);
    if (it != pages.end()) {
        recent.erase(std::find(recent.begin(), recent.end(), p));
    } else {
        // The front is the page looked at longest ago. It goes before the new one is read, so no
        // more than kPagesKept pages are held.
        if (int(recent.size()) >= kPagesKept) {
            pages.erase(recent.front());
            recent.erase(recent.begin());
        }
        const int first = p * kPageRows;
        // Whole pages, so that a page read near the end counted so far is whole when the count grows.
        std::vector<Row> rows = source->rows(first, kPageRows);
        // Edits are ordered by row, then field, so those of one page lie together: page 2 starts
        // at {128, 0} and stops before row 192. Edits on rows the source no longer gives are
        // passed over.
        for (auto e = edits.lower_bound({first, 0}); e != edits.end() && e->first.first < first + kPageRows;
             ++e)
            if (size_t(e->first.first - first) < rows.size())
                rows[size_t(e->first.first - first)][size_t(e->first.second)] = e->second;
        it = pages.emplace(p, std::move(rows)).first;
    }
    recent.push_back(p);
    lastPage = p;
    last = &it->second;
    return *last;
}

GridSnapshot::GridSnapshot(std::vector<qz::db::ColumnDef> fields, std::vector<Row> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

GridSnapshot::GridSnapshot(std::shared_ptr<GridRowSource> source)
    : m_fields(source->fields()), m_window(std::make_shared<Window>()) {
    m_window->source = std::move(source);
    m_window->nulls.assign(m_fields.size(), QVariant());
    // Must be false before grow(), which does nothing on a complete snapshot.
    m_complete = false;
    grow(kRowsCounted);
}

void GridSnapshot::grow(int rows) {
    if (!m_window || m_complete) return;
    if (rows < 0) {
        m_count = std::max(m_count, m_window->source->rowCount());
        m_complete = true;
        return;
    }
    // One more than asked for tells whether the view goes on.
    const int bound = std::max(rows, m_count) + 1;
    // Asked for 1024 rows, the bound is 1025: a count of 1025 means more follow and 1024 are
    // shown, while a count of 300 is the end. The count never shrinks, so row numbers already
    // given out stay valid.
    const int counted = std::max(0, m_window->source->rowCount(bound));
    m_complete = counted < bound;
    m_count = std::max(m_count, m_complete ? counted : bound - 1);
}

GridRowSource *GridSnapshot::source() const {
    return m_window ? m_window->source.get() : nullptr;
}

// Row 130 is slot 2 of page 2. A row missing from a short page reads as one null per field, so
// callers can still index its fields.
const GridSnapshot::Row &GridSnapshot::windowRow(int r) const {
    const std::vector<Row> &rows = m_window->page(r / kPageRows);
    const size_t i = size_t(r % kPageRows);
    return i < rows.size() ? rows[i] : m_window->nulls;
}

void GridSnapshot::setValue(int r, int field, QVariant v) {
    if (!m_window) {
        m_rows[size_t(r)][size_t(field)] = std::move(v);
        return;
    }
    // Recorded even when the page is not loaded; page() applies it on the next read. A loaded page
    // is changed in place below, as it won't be read again while kept.
    m_window->edits[{r, field}] = v;
    const auto it = m_window->pages.find(r / kPageRows);
    if (it != m_window->pages.end() && size_t(r % kPageRows) < it->second.size())
        it->second[size_t(r % kPageRows)][size_t(field)] = std::move(v);
}

void GridSnapshot::materialize() {
    if (!m_window) return;
    std::vector<Row> rows = m_window->source->rows(0, std::numeric_limits<int>::max());
    // Rows counted earlier but gone from the source since are filled with nulls, so the row count
    // does not drop below what was already shown.
    rows.resize(std::max(rows.size(), size_t(m_count)), m_window->nulls);
    m_count = int(rows.size());
    m_complete = true;
    for (const auto &[at, v] : m_window->edits)
        rows[size_t(at.first)][size_t(at.second)] = v;
    m_rows = std::move(rows);
    // Only this copy lets go of the window; other copies go on reading through it.
    m_window.reset();
}

std::vector<qz::db::ColumnDef> GridSnapshot::fieldsOf(const qz::db::Dataset &dataset) {
    std::vector<qz::db::ColumnDef> out;
    out.reserve(size_t(dataset.fieldCount()));
    for (int i = 0; i < dataset.fieldCount(); ++i)
        out.push_back(dataset.fieldDef(i));
    return out;
}

GridSnapshot::Row GridSnapshot::rowOf(qz::db::Dataset &dataset) {
    Row row;
    row.reserve(size_t(dataset.fieldCount()));
    for (int i = 0; i < dataset.fieldCount(); ++i)
        row.push_back(dataset.value(i));
    return row;
}

GridSnapshot GridSnapshot::of(qz::db::Table &table) {
    GridSnapshot s;
    s.m_fields = fieldsOf(table);
    // The walk below moves the table's own cursor, so its place is noted first.
    const std::int64_t at = table.rowId(); // 0: no current row
    for (table.first(); !table.eof(); table.next())
        s.m_rows.push_back(rowOf(table));
    if (at != 0) table.gotoRowId(at);
    return s;
}

GridSnapshot GridSnapshot::of(qz::db::MemTable &table) {
    GridSnapshot s;
    s.m_fields = fieldsOf(table);
    for (table.first(); !table.eof(); table.next())
        s.m_rows.push_back(rowOf(table));
    table.first();
    return s;
}

GridSnapshot GridSnapshot::of(qz::db::Query &query) {
    GridSnapshot s;
    s.m_fields = fieldsOf(query);
    s.m_rows.reserve(size_t(query.recordCount()));
    for (query.first(); !query.eof(); query.next())
        s.m_rows.push_back(rowOf(query));
    query.first();
    return s;
}

int GridSnapshot::fieldIndex(const QString &name) const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

} // namespace qz::widgets
