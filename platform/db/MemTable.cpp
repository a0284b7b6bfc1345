/*
 * Keeps a table wholly in memory as a vector of rows, with a cursor (m_pos plus the m_bof and
 * m_eof flags) and an optional index that fixes the order of the rows. edit, insert and append
 * fill m_buffer, setValue changes it, and post puts it among the rows or cancel drops it; the rows
 * stay untouched until post. Moving, searching or changing the index posts a pending edit first.
 * Fields are defined while the table is closed, open starts with no rows, and close discards them.
 */
#include "platform/db/MemTable.h"

#include <algorithm>

#include "platform/db/DbError.h"
#include "platform/db/FieldValue.h"

namespace qz::db {

MemTable::MemTable(const QString &name) {
    setName(name);
}

// Rows and the edit buffer are addressed by column number and sized from m_defs, so the columns
// may not change while the table is open.
void MemTable::addField(const QString &name, FieldType type, int size) {
    if (isOpen())
        throw Error(
            QStringLiteral("%1: campos só podem ser definidos com a tabela fechada").arg(this->name()));
    if (fieldIndex(name) >= 0) throw Error(QStringLiteral("%1: campo duplicado %2").arg(this->name(), name));
    m_defs.push_back(ColumnDef{name, type, size, ColumnDef::Default::None});
    setFields(m_defs);
}

// The index parts hold column numbers, which mean nothing once the definitions are gone, so both
// are cleared together.
void MemTable::clearFields() {
    close();
    m_defs.clear();
    m_index.clear();
    m_indexText.clear();
    setFields({});
}

// Opening an open table changes nothing and keeps its rows. The state is set before first(), which
// requires an open table. Automatic numbers start again at 1.
void MemTable::open() {
    if (isOpen()) return;
    m_state = State::Browse;
    m_rows.clear();
    m_nextAuto = 1;
    first();
}

// A pending edit is dropped here, not posted.
void MemTable::close() {
    m_state = State::Inactive;
    m_rows.clear();
    m_buffer.clear();
    m_pos = 0;
    m_bof = m_eof = true;
}

void MemTable::checkOpen() const {
    if (!isOpen()) throw Error(QStringLiteral("A tabela %1 não está aberta").arg(name()));
}

// Must run before the cursor moves, because post() takes m_pos to be the row under edit.
void MemTable::checkBrowse() {
    if (m_state == State::Edit || m_state == State::Insert) post();
}

// Takes a list such as "Nome;Data DESC". All parts are checked before anything is changed, so a
// bad one leaves the old index in force. An empty list removes the index and leaves the rows in
// their present order.
void MemTable::setIndexFields(const QString &fields) {
    std::vector<IndexPart> parts;
    for (const QString &part : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        const bool desc =
            words.size() == 2 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        if (words.size() > 2 || (words.size() == 2 && !desc))
            throw Error(QStringLiteral("%1: campo de índice inválido \"%2\"").arg(name(), part));
        parts.push_back(IndexPart{requireField(words[0]), desc});
    }
    if (isOpen()) checkBrowse();
    m_index = std::move(parts);
    m_indexText = fields;
    sortRows();
    if (isOpen()) first();
}

// Returns 0 for rows with equal index fields, and for any two rows when there is no index.
// Flipping the sign for a descending field also moves Null from first to last.
int MemTable::compareRows(const std::vector<QVariant> &a, const std::vector<QVariant> &b) const {
    for (const IndexPart &p : m_index) {
        const int c = value::compare(a[size_t(p.field)], b[size_t(p.field)]);
        if (c != 0) return p.descending ? -c : c;
    }
    return 0;
}

// The position after the last row with an equal key: with keys 1, 2, 2, 3 a new 2 goes to position
// 3. The binary search requires m_rows to be sorted by the current index already.
size_t MemTable::insertPosition(const std::vector<QVariant> &row) const {
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                               [this](const auto &x, const auto &y) { return compareRows(x, y) < 0; });
    return size_t(it - m_rows.begin());
}

// A stable sort keeps rows with equal keys in their previous order.
void MemTable::sortRows() {
    if (m_index.empty()) return;
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [this](const auto &x, const auto &y) { return compareRows(x, y) < 0; });
}

void MemTable::first() {
    checkOpen();
    checkBrowse();
    m_pos = 0;
    m_bof = true;
    m_eof = m_rows.empty();
}

void MemTable::last() {
    checkOpen();
    checkBrowse();
    m_pos = m_rows.empty() ? 0 : m_rows.size() - 1;
    m_eof = true;
    m_bof = m_rows.empty();
}

void MemTable::next() {
    checkOpen();
    checkBrowse();
    // Written as m_pos + 1 because size() - 1 would wrap around on an empty table. On the last row
    // the cursor stays and just m_eof is set: with 3 rows, next() at position 2 leaves it at 2,
    // and value() still reads that row.
    if (m_pos + 1 < m_rows.size()) {
        ++m_pos;
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void MemTable::prior() {
    checkOpen();
    checkBrowse();
    if (m_pos > 0 && !m_rows.empty()) {
        --m_pos;
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

// The key may have fewer values than the index, and then just the leading fields are compared.
// Rows are scanned from the start, so the first match in index order wins. If nothing matches, the
// cursor stays where it was, though a pending edit has been posted by then.
bool MemTable::findKey(const Key &key) {
    checkOpen();
    checkBrowse();
    if (key.size() > m_index.size())
        throw Error(QStringLiteral("Chave com %1 valores, mas o índice de %2 tem %3 campos")
                        .arg(key.size())
                        .arg(name())
                        .arg(m_index.size()));
    std::vector<QVariant> probe;
    for (size_t i = 0; i < key.size(); ++i)
        probe.push_back(value::keyFromVariant(value::Target{fieldDef(m_index[i].field), name()}, key[i]));
    for (size_t r = 0; r < m_rows.size(); ++r) {
        bool match = true;
        for (size_t i = 0; i < probe.size() && match; ++i)
            match = value::compare(m_rows[r][size_t(m_index[i].field)], probe[i]) == 0;
        if (match) {
            m_pos = r;
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// Searches by any columns, whatever the index, and leaves the cursor in place when nothing is
// found.
bool MemTable::locate(const QString &fields, const Key &values, bool caseInsensitive) {
    checkOpen();
    checkBrowse();
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (size_t(names.size()) != values.size())
        throw Error(QStringLiteral("Localizar em %1: %2 campos e %3 valores")
                        .arg(name())
                        .arg(names.size())
                        .arg(values.size()));
    std::vector<int> cols;
    std::vector<QVariant> probe;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int f = requireField(names[i].trimmed());
        cols.push_back(f);
        probe.push_back(value::keyFromVariant(value::Target{fieldDef(f), name()}, values[size_t(i)]));
    }
    for (size_t r = 0; r < m_rows.size(); ++r) {
        bool match = true;
        for (size_t i = 0; i < cols.size() && match; ++i) {
            const QVariant &v = m_rows[r][size_t(cols[i])];
            // Ignoring case applies to text columns with a value on both sides; other pairs go
            // through value::compare, which keeps Null distinct from an empty text.
            if (caseInsensitive && isTextType(fieldDef(cols[i]).type) && !value::isNull(v) &&
                !value::isNull(probe[i]))
                match = v.toString().compare(probe[i].toString(), Qt::CaseInsensitive) == 0;
            else
                match = value::compare(v, probe[i]) == 0;
        }
        if (match) {
            m_pos = r;
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// Does nothing during an edit or insert, so that changes in the buffer aren't overwritten. On an
// empty table it starts an insert.
void MemTable::edit() {
    checkOpen();
    if (m_state != State::Browse) return;
    if (m_rows.empty()) {
        insert();
        return;
    }
    m_buffer = m_rows[m_pos];
    m_state = State::Edit;
}

// m_pos is left alone, since post() uses it to place the new row before the current one when there
// is no index.
void MemTable::insert() {
    checkOpen();
    checkBrowse();
    m_buffer.assign(m_defs.size(), QVariant());
    m_state = State::Insert;
    m_appending = false;
}

void MemTable::append() {
    insert();
    // Set after insert(), which clears it.
    m_appending = true;
}

void MemTable::post() {
    checkOpen();
    if (m_state != State::Edit && m_state != State::Insert) return;
    for (size_t i = 0; i < m_defs.size(); ++i) {
        // A Null automatic number takes the next one; a given number pushes the counter past it.
        // With the counter at 4, a given 10 makes it 11, while a given 2 leaves it at 4.
        if (m_defs[i].type != FieldType::AutoInc) continue;
        if (value::isNull(m_buffer[i]))
            m_buffer[i] = QVariant(qlonglong(m_nextAuto++));
        else
            m_nextAuto = std::max(m_nextAuto, std::int64_t(m_buffer[i].toLongLong()) + 1);
    }
    // The old version goes first, so that insertPosition searches rows that are still in order
    // and, without an index, m_pos is again the slot the row came from.
    if (m_state == State::Edit) m_rows.erase(m_rows.begin() + std::ptrdiff_t(m_pos));
    size_t at;
    if (!m_index.empty())
        at = insertPosition(m_buffer);
    else if (m_state == State::Edit)
        at = m_pos;
    else if (m_appending || m_rows.empty())
        at = m_rows.size();
    else
        at = std::min(m_pos, m_rows.size());
    m_rows.insert(m_rows.begin() + std::ptrdiff_t(at), std::move(m_buffer));
    m_buffer.clear();
    // The cursor follows the row, which an index may have moved far from its old place.
    m_pos = at;
    m_state = State::Browse;
    m_bof = m_eof = false;
}

void MemTable::cancel() {
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
    }
}

// During an insert this just abandons the new row; during an edit the changes are dropped and the
// stored row is deleted. The cursor then stands on the following row, or on the new last one with
// m_eof set: deleting position 2 of 3 rows leaves it at 1.
void MemTable::deleteRecord() {
    checkOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (m_rows.empty()) throw Error(QStringLiteral("Não há registro para excluir em %1").arg(name()));
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(m_pos));
    if (m_rows.empty()) {
        m_pos = 0;
        m_bof = m_eof = true;
    } else if (m_pos >= m_rows.size()) {
        m_pos = m_rows.size() - 1;
        m_eof = true;
    }
}

// The automatic counter isn't reset, so numbering continues after the removed rows.
void MemTable::emptyTable() {
    checkOpen();
    cancel();
    m_rows.clear();
    m_pos = 0;
    m_bof = m_eof = true;
}

// During an edit or insert the buffer is read, so callers see unposted changes. Without rows the
// result is Null.
QVariant MemTable::value(int index) {
    if (m_state == State::Edit || m_state == State::Insert) return m_buffer[size_t(index)];
    if (m_rows.empty()) return QVariant();
    return m_rows[m_pos][size_t(index)];
}

// The value is stored without conversion, so it must already be in the canonical form of its
// column; comparing and sorting rows depend on that.
void MemTable::setValue(int index, QVariant canonical) {
    checkOpen();
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(
            QStringLiteral("A tabela %1 não está em edição (campo %2)").arg(name(), fieldDef(index).name));
    m_buffer[size_t(index)] = std::move(canonical);
}

} // namespace qz::db
