/*
 * Holds a run of consecutive rows with a current position, and moves inside it until an edge is
 * met. A page read by the caller is then appended or prepended, which steps onto its nearest row
 * and trims the opposite end past the bound. Paging expects the current row to be at the edge
 * being extended.
 */
#include "platform/db/RowWindow.h"

#include <algorithm>
#include <iterator>

namespace qz::db {

namespace {

// Rows kept in memory before those far from the current one are let go.
constexpr size_t kMaxRows = 2048;

} // namespace

void RowWindow::assign(std::vector<TableRow> rows, bool atStart, bool atEnd, bool currentLast) {
    m_rows = std::move(rows);
    m_pos = currentLast && !m_rows.empty() ? m_rows.size() - 1 : 0;
    m_atStart = atStart;
    m_atEnd = atEnd;
}

void RowWindow::assignOne(TableRow row) {
    m_rows.clear();
    m_rows.push_back(std::move(row));
    m_pos = 0;
    m_atStart = m_atEnd = false;
}

void RowWindow::clear() {
    m_rows.clear();
    m_pos = 0;
    m_atStart = m_atEnd = false;
}

void RowWindow::keepCurrent() {
    if (m_rows.empty()) return;
    // The guard avoids moving a row onto itself.
    if (m_pos != 0) m_rows.front() = std::move(m_rows[m_pos]);
    m_rows.erase(m_rows.begin() + 1, m_rows.end());
    m_pos = 0;
    m_atStart = m_atEnd = false;
}

bool RowWindow::forward() {
    if (m_pos + 1 >= m_rows.size()) return false;
    ++m_pos;
    return true;
}

bool RowWindow::backward() {
    if (m_pos == 0) return false;
    --m_pos;
    return true;
}

bool RowWindow::appendPage(std::vector<TableRow> rows, bool reachedEnd) {
    m_atEnd = reachedEnd;
    if (rows.empty()) return false;
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    ++m_pos;
    if (m_rows.size() > kMaxRows) {
        // Trimming stops at the current row. With 2040 rows, the last one current, a page of 100
        // gives position 2040 and 2140 rows; 92 are dropped and the position becomes 1948.
        const size_t drop = std::min(m_pos, m_rows.size() - kMaxRows);
        m_rows.erase(m_rows.begin(), m_rows.begin() + std::ptrdiff_t(drop));
        m_pos -= drop;
        m_atStart = false;
    }
    return true;
}

bool RowWindow::prependPage(std::vector<TableRow> rows, bool reachedStart) {
    m_atStart = reachedStart;
    if (rows.empty()) return false;
    const size_t added = rows.size();
    // Nearest first: the page goes in front reversed.
    m_rows.insert(m_rows.begin(), std::make_move_iterator(rows.rbegin()),
                  std::make_move_iterator(rows.rend()));
    // From position 0, a page of 100 puts the current row at 99, next to the old first row.
    m_pos += added - 1;
    if (m_rows.size() > kMaxRows) {
        // Rows up to the current one stay, even past the bound.
        const size_t keep = std::max(m_pos + 1, kMaxRows);
        m_rows.erase(m_rows.begin() + std::ptrdiff_t(keep), m_rows.end());
        m_atEnd = false;
    }
    return true;
}

} // namespace qz::db
