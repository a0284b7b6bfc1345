/*
 * Reads the rows matching a range of folded words in pages and keeps them in m_found. rowCount and
 * rows both go through readUpTo, which reads only as far as the request needs and resumes from
 * m_after. Rows are shaped when they are handed out, not when they are found.
 */
#include "products/WordMatchSource.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/db/WordIndex.h"

namespace qz::products {

using qz::db::WordIndex;

WordMatchSource::WordMatchSource(qz::db::Table &table, const QString &index, const QString &low,
                                 const QString &high, qz::widgets::TableRowSource::Shape shape)
    : m_cursor(table.cloneView()), m_low(WordIndex::fold(low)), m_high(WordIndex::fold(high)),
      m_shape(std::move(shape)) {
    const QString name = table.def().name();
    m_side = table.database().schema()->find(WordIndex::sideTable(name, index));
    // An index has one of two kinds of side table, so the second name is tried before the index is
    // reported as not found.
    if (!m_side) m_side = table.database().schema()->find(WordIndex::wholeSideTable(name, index));
    if (!m_side) throw qz::db::Error(QStringLiteral("Índice %1 não encontrado em %2").arg(index, name));
    std::vector<qz::db::ColumnDef> own;
    for (int i = 0; i < m_cursor->fieldCount(); ++i)
        own.push_back(m_cursor->fieldDef(i));
    m_fields = m_shape.fields ? m_shape.fields(std::move(own)) : std::move(own);
}

WordMatchSource::~WordMatchSource() = default;

void WordMatchSource::readUpTo(int n) {
    const bool whole = WordIndex::isWhole(*m_side);
    // Short pages, as a walk of the index reads them: PostgreSQL plans a range of bound keys as a few rows.
    constexpr int kPage = 64;
    while (!m_done && (n < 0 || int(m_found.size()) < n)) {
        std::vector<qz::db::Table::KeyedRow> page =
            m_cursor->readKeyed(*m_side, m_low, m_high, m_after, kPage);
        // A page below 64 rows ends the matches. With exactly 64 matches, a second, empty page
        // sets m_done.
        m_done = int(page.size()) < kPage;
        for (qz::db::Table::KeyedRow &k : page) {
            // The position moves on even for a row skipped as a duplicate, or the next page would
            // start before it again.
            m_after = std::make_pair(k.key, k.keyRow);
            if (!whole) {
                if (m_seen.contains(k.row.rid)) continue;
                m_seen.insert(k.row.rid);
            }
            m_found.push_back(std::move(k.row));
        }
    }
}

int WordMatchSource::rowCount(int bound) {
    readUpTo(bound);
    return bound < 0 ? int(m_found.size()) : std::min(bound, int(m_found.size()));
}

std::vector<WordMatchSource::Row> WordMatchSource::rows(int first, int count) {
    if (count <= 0 || first < 0) return {};
    readUpTo(first + count);
    std::vector<Row> out;
    for (int i = first; i < first + count && i < int(m_found.size()); ++i) {
        Row values = m_cursor->valuesOf(m_found[size_t(i)]);
        if (m_shape.row) m_shape.row(values);
        values.resize(m_fields.size());
        out.push_back(std::move(values));
    }
    return out;
}

} // namespace qz::products
