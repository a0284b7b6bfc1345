/*
 * Walks and edits one table as a cursor: rows are read in pages into a window, in the order of the
 * active index, and one row at a time is edited in a separate buffer. Changing the index, range or
 * filter rebuilds the SQL and leaves a pending read, which settle() carries out when a row is next
 * needed. A post or delete writes, raises the table's version and places the window anew. That
 * version and the database's generation tell whether buffered rows still hold. Moves first post or
 * cancel an open edit.
 */
#include "platform/db/Table.h"

#include <algorithm>
#include <optional>

#include "platform/db/DbError.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Transaction.h"
#include "platform/db/WordIndex.h"

namespace qz::db {

namespace {

// Most positioning reads one row (a key, a range's first row): read two, and double as the cursor walks on.
constexpr int kFirstPage = 2;
// Going to the end is nearly always to read the latest row alone (a balance, the last number): one row, and
// a walk back reads on from it.
constexpr int kLastPage = 1;
// Pages double while a walk goes on, 2, 4, 8 and so on up to this size, so a long scan takes few
// queries without one page growing without bound.
constexpr int kMaxPage = 1024;

} // namespace

// The layout comes first, since an order is built from field numbers. setIndex() rebuilds the view
// itself, so only the branch without an index does it here. The cursor keeps pointers to the
// database and its definition, so both must outlive it.
Table::Table(Database &db, const QString &table, const QString &index)
    : m_db(&db), m_def(&db.tableDef(table)), m_sql(db.dialect(), *m_def) {
    setName(m_def->name());
    m_version = db.versionSlot(m_def->name());
    buildLayout();
    if (!index.isEmpty())
        setIndex(index);
    else
        rebuildView();
}

Table::~Table() = default;

QString Table::tableName() const {
    return m_def->name();
}

const QString &Table::notFound() const {
    // Handed to every update, which throws it only when its row is gone: built once.
    if (m_notFound.isEmpty())
        m_notFound =
            QStringLiteral("Registro de %1 não encontrado: foi excluído por outro usuário").arg(tableName());
    return m_notFound;
}

// Names the active order for error messages. A column order is shown by the text in m_view, so
// m_view has to be set before any step that may fail with this label.
QString Table::indexLabel() const {
    if (!m_index) return QStringLiteral("(chave)");
    return m_fieldsIndex ? QStringLiteral("\"%1\"").arg(m_view.indexFields) : m_index->name;
}

// Numbers the fields: stored columns first, then calculated ones, so an index below m_storedCount
// means a stored field throughout the class. A calculated field takes the place of a column with
// the same name, whatever the case: columns A, B, C and a calculated b give A = 0, C = 1, b = 2,
// with m_storedCount 2.
void Table::buildLayout() {
    std::vector<ColumnDef> fields;
    for (const ColumnDef &c : m_def->columns()) {
        const bool replaced = std::any_of(m_calcDefs.begin(), m_calcDefs.end(), [&](const ColumnDef &k) {
            return k.name.compare(c.name, Qt::CaseInsensitive) == 0;
        });
        if (!replaced) fields.push_back(c);
    }
    m_storedCount = int(fields.size());
    m_sql.setFields(fields);
    for (const ColumnDef &c : m_calcDefs)
        fields.push_back(c);
    setFields(std::move(fields));
    m_versionField = m_def->rowVersionColumn().isEmpty() ? -1 : fieldIndex(m_def->rowVersionColumn());
    // A version or key column replaced by a calculated field counts as absent, because post() and
    // the inserts reach it through the stored values.
    if (m_versionField >= m_storedCount) m_versionField = -1;
    m_autoIncField = m_def->autoIncColumn().isEmpty() ? -1 : fieldIndex(m_def->autoIncColumn());
    if (m_autoIncField >= m_storedCount) m_autoIncField = -1;
    m_inserts.clear();
    m_lastInsert = 0;
    // Field numbers and the column list may have moved.
    m_orders.clear();
    m_selects.clear();
    m_updates.clear();
    m_orderBuilt = false;
    applyReadFields();
}

// Narrows the reads to fields separated by ';'; an empty text reads them all. When a name is
// refused, the former list is put back and applied again before the error goes on, so the cursor
// keeps reading as before.
void Table::setReadFields(const QString &fields) {
    const QString before = m_readNames;
    m_readNames = fields.trimmed();
    try {
        applyReadFields();
    } catch (...) {
        m_readNames = before;
        applyReadFields();
        throw;
    }
}

// Turns m_readNames into the column list of the reads and into m_readMask, the flags that rows
// carry to tell which of their values were read. Naming field 1 of a table with an index on field
// 3 reads fields 1 and 3, plus the version and key fields where there are any.
void Table::applyReadFields() {
    std::vector<bool> read(size_t(m_storedCount), false);
    bool narrowed = !m_readNames.isEmpty();
    const auto mark = [&](const QString &name) {
        const int f = fieldIndex(name);
        if (f >= 0 && f < m_storedCount) read[size_t(f)] = true;
    };
    if (narrowed) {
        for (const QString &n : m_readNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int f = requireField(n.trimmed());
            if (f >= m_storedCount)
                throw Error(QStringLiteral("%1: o campo calculado %2 não é lido do banco de dados")
                                .arg(tableName(), n.trimmed()));
            read[size_t(f)] = true;
        }
        // What the cursor compares and writes by itself: the order of any index, the row version, the new
        // key.
        for (const IndexDef &idx : m_def->indexes())
            for (const IndexColumn &c : idx.columns)
                mark(c.name);
        if (m_fieldsIndex)
            for (const IndexColumn &c : m_fieldsIndex->columns)
                mark(c.name);
        if (m_versionField >= 0) read[size_t(m_versionField)] = true;
        if (m_autoIncField >= 0) read[size_t(m_autoIncField)] = true;
        // When the names and the added fields cover the whole row, the read is not narrow after
        // all, and rows carry no mask.
        narrowed = std::find(read.begin(), read.end(), false) != read.end();
    }
    std::vector<int> fields;
    if (narrowed)
        for (int i = 0; i < m_storedCount; ++i)
            if (read[size_t(i)]) fields.push_back(i);
    // An unchanged list keeps the remembered statements; clearing them would only cost new
    // look-ups.
    if (narrowed == bool(m_readMask) && fields == m_sql.readFields()) return;
    m_sql.setReadFields(fields);
    // A new mask object is made and the old one is left as it is, since rows read earlier still
    // point to the mask they were read under.
    m_readMask = narrowed ? std::make_shared<const std::vector<bool>>(std::move(read)) : nullptr;
    // Reads and inserts that hand rows back name the columns read.
    m_selects.clear();
    m_inserts.clear();
    m_lastInsert = 0;
}

int Table::readColumnCount() const {
    return m_readMask ? int(m_sql.readFields().size()) : m_storedCount;
}

// Completes a row from a narrowed read by fetching it whole by its row key, then drops its mask.
// Fields read before keep their values, and in an edit so do fields already assigned, which would
// otherwise be overwritten by what the database holds. A whole row returns at once without a
// query; a row that is gone throws.
void Table::readWhole(Row &row, bool editing) {
    if (!row.readFields) return;
    Statement &st = m_db->statement(m_sql.selectRow(true));
    StatementRun run(st, {QVariant(qlonglong(row.rid))});
    if (!st.next()) throw Error(notFound());
    const std::vector<bool> &read = *row.readFields;
    for (int i = 0; i < m_storedCount; ++i)
        if (!read[size_t(i)] && !(editing && m_changed[size_t(i)]))
            row.values[size_t(i)] = st.value(i, fieldDef(i).type);
    row.readFields.reset();
}

// The table must be closed because rows in the window are sized for the present fields. The new
// field renumbers the layout, which also discards the built orders, so the view is rebuilt after
// it.
void Table::addCalcField(const QString &name, FieldType type, int size) {
    if (isOpen())
        throw Error(QStringLiteral("%1: campo calculado %2 só pode ser criado com a tabela fechada")
                        .arg(tableName(), name));
    for (const ColumnDef &c : m_calcDefs)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            throw Error(QStringLiteral("%1: campo calculado duplicado %2").arg(tableName(), name));
    m_calcDefs.push_back(ColumnDef{name, type, size, ColumnDef::Default::None});
    buildLayout();
    rebuildView();
}

// Brings the SQL in line with m_index, m_view and m_filter. The filter goes in only while
// m_view.filtered is on, though it is kept either way. Raising m_viewVersion makes a count held by
// recordCount() stale.
void Table::rebuildView() {
    // The order's SQL stays while the index does (a guard puts the same one back again and again).
    if (!m_orderBuilt || m_orderFor != m_index) buildOrder();
    m_sql.setView(m_view.hasRange ? &m_view.low : nullptr, m_view.hasRange ? &m_view.high : nullptr,
                  m_view.filtered ? &m_filter : nullptr, *m_def);
    ++m_viewVersion;
}

// Builds the ORDER BY columns and the field numbers behind them. Orders of schema indexes are
// remembered by the address of their definition, which makes switching back cheap; a column order
// is built each time, since its definition belongs to this cursor and is freed when replaced.
void Table::buildOrder() {
    // m_index is the schema's own (or none) unless a column order made it.
    const bool keep = !m_fieldsIndex;
    if (keep)
        for (const BuiltOrder &o : m_orders)
            if (o.index == m_index) {
                m_orderFields = o.fields;
                m_sql.setOrder(o.order);
                m_orderFor = m_index;
                m_orderBuilt = true;
                return;
            }
    // A column order may name fields the reads leave out.
    if (m_fieldsIndex && !m_readNames.isEmpty()) applyReadFields();
    const Dialect &d = m_db->dialect();
    std::vector<KeyColumn> order;
    m_orderFields.clear();
    // Stays false if a column below is refused, so the next rebuildView() builds the order again
    // and does not use a half-made one.
    m_orderBuilt = false;
    if (m_index) {
        for (const IndexColumn &ic : m_index->columns) {
            const int f = fieldIndex(ic.name);
            if (f < 0 || f >= m_storedCount)
                throw Error(QStringLiteral("%1: o índice %2 usa o campo calculado %3")
                                .arg(tableName(), indexLabel(), ic.name));
            order.push_back(KeyColumn{d.quote(ic.name), fieldDef(f).type, ic.descending});
            m_orderFields.push_back(f);
        }
    }
    // The made order has one column more than the index, the row key at its end. orderKey()
    // appends its value and convertKey() leaves it out of its count; it gives rows with equal
    // index values a definite place, which paging by key depends on.
    TableSql::Order built = m_sql.makeOrder(std::move(order));
    m_sql.setOrder(built);
    if (keep) m_orders.push_back(BuiltOrder{m_index, m_orderFields, std::move(built)});
    m_orderFor = m_index;
    m_orderBuilt = true;
}

void Table::notOpen() const {
    throw Error(QStringLiteral("A tabela %1 não está aberta").arg(tableName()));
}

// Ends an open edit before the cursor moves: posted if a field was set, cancelled if none was. A
// failing post throws through the caller, so the move does not happen.
void Table::checkBrowse() {
    if (m_state == State::Edit || m_state == State::Insert) {
        if (modified())
            post();
        else
            cancel();
    }
}

// Carries out a read that was put off. The cast lets const callers such as rowId() trigger it. The
// pending mark is cleared when the new window is set, after the query, so a read that fails is
// tried again at the next look.
void Table::settle() const {
    if (m_pending == Pending::First)
        const_cast<Table *>(this)->readFirst();
    else if (m_pending == Pending::Reread)
        const_cast<Table *>(this)->reread();
}

void Table::markFresh() {
    m_winGeneration = m_db->generation();
    m_winTableVersion = *m_version;
}

// Called before a step: if the generation or the table's version has moved since the window was
// read, the neighbours may be wrong, so only the current row is kept. It serves as the anchor, and
// next() or prior() reads on from its key.
void Table::revalidate() {
    if (m_winGeneration == m_db->generation() && m_winTableVersion == *m_version) return;
    m_window.keepCurrent();
    markFresh();
    m_readGeneration = 0; // the kept row was read before the change
}

// An open table is left alone, its position included. The state is set before first() because
// checkOpen() would refuse otherwise, and it goes back to inactive on an Error, which leaves with
// the table's name in front.
void Table::open() {
    if (isOpen()) return;
    try {
        if (!m_db->tableExists(tableName()))
            throw Error(QStringLiteral("tabela não encontrada no banco de dados"));
        m_state = State::Browse;
        first();
    } catch (const Error &e) {
        m_state = State::Inactive;
        m_window.clear();
        throw Error(tableName() + QStringLiteral(": ") + e.message());
    }
}

void Table::openAll(std::initializer_list<Table *> tables) {
    for (Table *t : tables)
        t->open();
}

// An edit under way is dropped, not posted. Index, range and filter stay and apply again at the
// next open.
void Table::close() {
    m_state = State::Inactive;
    m_pending = Pending::None;
    m_window.clear();
    m_bof = m_eof = true;
    m_count = -1;
}

// Switches to a schema index, or to the row key order for an empty name. The range goes, because
// its bounds are values of the old order's columns; the filter stays. The name is looked up before
// the order is touched, so an unknown one leaves it in force. An open table goes to its first row
// at the next look.
void Table::setIndex(const QString &name) {
    if (m_state == State::Edit || m_state == State::Insert) checkBrowse();
    const IndexDef *idx = nullptr;
    if (!name.isEmpty()) {
        idx = schemaIndex(name);
        if (!idx) throw Error(QStringLiteral("Índice %1 não encontrado em %2").arg(name, tableName()));
    }
    // The column order's definition is freed on the next line, and comparing addresses with
    // m_orderFor could then mistake another definition for it; the order is therefore marked as
    // not built.
    if (m_fieldsIndex) m_orderBuilt = false;
    m_fieldsIndex.reset();
    m_index = idx;
    m_indexName = idx ? idx->name : QString();
    m_view.index = m_indexName;
    m_view.indexFields.clear();
    m_view.hasRange = false;
    m_view.low.clear();
    m_view.high.clear();
    rebuildView();
    m_pending = isOpen() ? Pending::First : Pending::None;
}

const IndexDef *Table::schemaIndex(const QString &name) const {
    // A guard puts back the index it found, by the very name the cursor holds.
    if (m_index && !m_fieldsIndex && m_index->name == name) return m_index;
    return m_def->index(name);
}

// Orders by a list of fields and not by a named index. m_fieldsIndex owns the definition that
// m_index points at, so both change together. The new definition is made first: a list that is
// refused leaves the old order in place.
void Table::setIndexFieldNames(const QString &fields) {
    if (m_state == State::Edit || m_state == State::Insert) checkBrowse();
    std::shared_ptr<const IndexDef> idx;
    if (!fields.trimmed().isEmpty()) idx = std::make_shared<const IndexDef>(m_def->fieldsIndex(fields));
    m_fieldsIndex = std::move(idx);
    m_index = m_fieldsIndex.get();
    m_orderBuilt = false;
    m_indexName.clear();
    m_view.index.clear();
    m_view.indexFields = m_fieldsIndex ? fields : QString();
    m_view.hasRange = false;
    m_view.low.clear();
    m_view.high.clear();
    rebuildView();
    m_pending = isOpen() ? Pending::First : Pending::None;
}

// Converts a caller's key to the types of the order's leading columns. It may be shorter than the
// index but not longer: with three index columns the order has four, and 4 - 1 = 3 values are
// allowed; without an index one value is, the row key. "what" just opens the error message.
std::vector<QVariant> Table::convertKey(const Key &key, const char *what) const {
    const size_t columns = m_sql.order().size() - 1;
    const size_t usable = m_index ? columns : 1;
    if (key.size() > usable)
        throw Error(QStringLiteral("%1 com %2 valores, mas o índice %3 de %4 tem %5 campos")
                        .arg(QLatin1String(what))
                        .arg(key.size())
                        .arg(indexLabel())
                        .arg(tableName())
                        .arg(usable));
    std::vector<QVariant> out;
    out.reserve(key.size());
    for (size_t i = 0; i < key.size(); ++i) {
        static const ColumnDef rowKeyDef{QStringLiteral("ID"), FieldType::Int64, 0, ColumnDef::Default::None};
        const ColumnDef &c = m_index ? fieldDef(m_orderFields[i]) : rowKeyDef;
        out.push_back(value::keyFromVariant(value::Target{c, name()}, key[i]));
    }
    return out;
}

// Limits the view to the rows between two keys, both ends included. A key may give only the
// leading columns, and the rest are then not compared: with an index on A and B, low (5) and high
// (5) keep the rows where A is 5. Both keys are converted before m_view changes, so a bad value
// leaves the old range in force.
void Table::setRange(const Key &low, const Key &high) {
    checkOpen();
    checkBrowse();
    std::vector<QVariant> lo = convertKey(low, "Faixa"), hi = convertKey(high, "Faixa");
    m_view.hasRange = true;
    m_view.low = std::move(lo);
    m_view.high = std::move(hi);
    rebuildView();
    m_pending = Pending::First;
}

void Table::cancelRange() {
    if (isOpen()) checkBrowse();
    m_view.hasRange = false;
    m_view.low.clear();
    m_view.high.clear();
    rebuildView();
    m_pending = isOpen() ? Pending::First : Pending::None;
}

void Table::setFilter(const QString &text) {
    if (isOpen()) checkBrowse();
    Filter f = Filter::parse(text);
    std::vector<QVariant> probe;
    f.toSql(*m_def, m_db->dialect(), probe); // unknown fields and bad values fail here, not on the next read
    m_filter = std::move(f);
    m_view.filter = text;
    rebuildView();
    // While filtering is off the new text does not alter which rows are seen, so the cursor keeps
    // its place.
    if (isOpen() && m_view.filtered) m_pending = Pending::First;
}

void Table::setFiltered(bool on) {
    if (isOpen()) checkBrowse();
    if (m_view.filtered == on) return;
    m_view.filtered = on;
    rebuildView();
    m_pending = isOpen() ? Pending::First : Pending::None;
}

Table::View Table::view() const {
    return m_view;
}

// Puts back a whole view with a single rebuild. An index name wins over a field list, and m_view
// is corrected to name just the one in force. The range values are taken as they are, without
// convertKey(), so they must already be converted, as those from view() are.
void Table::setView(const View &view) {
    if (isOpen()) checkBrowse();
    const IndexDef *idx = nullptr;
    std::shared_ptr<const IndexDef> owned;
    if (!view.index.isEmpty()) {
        idx = schemaIndex(view.index);
        if (!idx) throw Error(QStringLiteral("Índice %1 não encontrado em %2").arg(view.index, tableName()));
    } else if (!view.indexFields.trimmed().isEmpty()) {
        owned = std::make_shared<const IndexDef>(m_def->fieldsIndex(view.indexFields));
        idx = owned.get();
    }
    Filter f = Filter::parse(view.filter);
    if (owned || m_fieldsIndex) m_orderBuilt = false;
    m_fieldsIndex = std::move(owned);
    m_index = idx;
    m_indexName = m_fieldsIndex || !idx ? QString() : idx->name;
    m_filter = std::move(f);
    m_view = view;
    m_view.index = m_indexName;
    if (!m_fieldsIndex) m_view.indexFields.clear();
    rebuildView();
    m_pending = isOpen() ? Pending::First : Pending::None;
}

// Reads the statement's current row: the fields in the order of the column list, then the row key.
// With fields 1 and 3 read, result column 0 goes to values[1], column 1 to values[3] and column 2
// is the rid. The values keep their full size, so field numbers index them in a narrowed row too.
Table::Row Table::readRow(Statement &st) const {
    Row r;
    if (m_readMask) {
        const std::vector<int> &read = m_sql.readFields();
        r.values.resize(size_t(m_storedCount));
        for (size_t j = 0; j < read.size(); ++j)
            r.values[size_t(read[j])] = st.value(int(j), fieldDef(read[j]).type);
        r.rid = st.int64(int(read.size()));
        r.readFields = m_readMask;
    } else {
        r.values.reserve(size_t(m_storedCount));
        for (int i = 0; i < m_storedCount; ++i)
            r.values.push_back(st.value(i, fieldDef(i).type));
        r.rid = st.int64(m_storedCount);
    }
    r.calc.resize(m_calcDefs.size());
    return r;
}

// The remembered statements are bare pointers into what the session keeps. After a reconnection
// the epoch differs, and they are dropped before one of them can be used.
void Table::checkConnection() {
    m_db->reconnectIfLost();
    if (m_db->connectionEpoch() == m_connectionEpoch) return;
    m_selects.clear();
    m_updates.clear();
    m_inserts.clear();
    m_lastInsert = 0;
    m_connectionEpoch = m_db->connectionEpoch();
}

// Finds the statement for a shape of read without building its SQL again: view, order, condition,
// limit and offset together settle the text. The connection is checked first, since that may empty
// the list searched here.
Statement &Table::selectStatement(const QString &condition, bool reverse, int limit, bool offset) {
    checkConnection();
    const QString &view = m_sql.viewCondition();
    const QString &order = m_sql.orderSql(reverse);
    for (const SelectKey &k : m_selects)
        if (k.limit == limit && k.offset == offset && k.view == view && k.condition == condition &&
            k.order == order)
            return *k.statement;
    Statement &st = m_db->statement(m_sql.select(condition, reverse, limit, offset));
    // A cursor reads in a handful of shapes; a bound keeps one that is given ever new filters small.
    constexpr size_t kMaxSelects = 32;
    // Only the remembered pointer goes, the one added first; the statement itself belongs to the
    // session.
    if (m_selects.size() >= kMaxSelects) m_selects.erase(m_selects.begin());
    m_selects.push_back(SelectKey{view, order, condition, limit, offset, &st});
    return st;
}

// Runs one page of the view. The view's values are bound before the condition's, in the order of
// their placeholders. The statement is looked up and the rows are collected inside the callable,
// so a run of it depends on nothing left by an earlier one. With reverse, rows come back last
// first.
std::vector<Table::Row> Table::fetch(const QString &condition, const std::vector<QVariant> &args,
                                     bool reverse, int limit) {
    return m_db->readRetrying([&] {
        Statement &st = selectStatement(condition, reverse, limit);
        StatementRun run(st);
        for (const QVariant &v : m_sql.viewArgs())
            st.bind(v);
        for (const QVariant &v : args)
            st.bind(v);
        st.exec();
        std::vector<Row> rows;
        if (limit > 0) rows.reserve(size_t(std::min(limit, 1024)));
        while (st.next())
            rows.push_back(readRow(st));
        return rows;
    });
}

// The row's place in the active order: its index values, then the row key. This works for narrowed
// rows as well, since applyReadFields() adds the index columns to what is read.
std::vector<QVariant> Table::orderKey(const Row &row) const {
    std::vector<QVariant> key;
    key.reserve(m_orderFields.size() + 1);
    for (int f : m_orderFields)
        key.push_back(row.values[size_t(f)]);
    key.push_back(QVariant(qlonglong(row.rid)));
    return key;
}

// The place the row had before the edit, when the buffer may already hold new index values. The
// row key comes from the window: its row may have been moved into the buffer, but the number stays
// behind.
std::vector<QVariant> Table::editedKey() const {
    std::vector<QVariant> key;
    key.reserve(m_orderFields.size() + 1);
    for (int f : m_orderFields)
        key.push_back(editedFrom(f));
    key.push_back(QVariant(qlonglong(m_window.current().rid)));
    return key;
}

std::vector<Table::Row> Table::fetchAfter(const Row &anchor, bool before, int limit) {
    return fetchAfterKey(orderKey(anchor), before, limit);
}

// Reads the rows strictly after or before a key. The key is compared by value, so its row need not
// exist any longer, which placeAfterWrite() uses after a delete. Going back, the nearest row comes
// first.
std::vector<Table::Row> Table::fetchAfterKey(const std::vector<QVariant> &key, bool before, int limit) {
    std::vector<QVariant> args;
    const QString cond = m_sql.keyCompare(key, before ? KeyOp::Before : KeyOp::After, args);
    return fetch(cond, args, before, limit);
}

// With inView, the view's condition applies too, and a row outside the range or filter counts as
// not found. Without it the row key alone decides, which edit() needs for a row that has since
// left the view.
std::optional<Table::Row> Table::fetchById(std::int64_t rid, bool inView) {
    const std::vector<QVariant> args{QVariant(qlonglong(rid))};
    if (inView) {
        std::vector<Row> rows = fetch(m_sql.rowKeyEquals(), args, false, 1);
        if (rows.empty()) return std::nullopt;
        return std::move(rows.front());
    }
    return m_db->readRetrying([&]() -> std::optional<Row> {
        Statement &st = m_db->statement(m_sql.selectRow());
        StatementRun run(st, args);
        if (!st.next()) return std::nullopt;
        return readRow(st);
    });
}

// Replaces the window after a read and stamps it. m_winGeneration speaks for the window and
// m_readGeneration for the current row; they part in revalidate(), which renews the first while
// the kept row is still an old reading.
void Table::setWindow(std::vector<Row> rows, bool atStart, bool atEnd, bool currentLast) {
    m_pending = Pending::None;
    m_window.assign(std::move(rows), atStart, atEnd, currentLast);
    markFresh();
    m_readGeneration = m_winGeneration;
}

// Makes one row the whole window. The page size starts over, so the next step away from it asks
// for 4 rows.
void Table::setWindowRow(Row row) {
    m_pending = Pending::None;
    m_window.assignOne(std::move(row));
    markFresh();
    m_readGeneration = m_winGeneration;
    m_page = kFirstPage;
    m_bof = m_eof = false;
}

void Table::first() {
    checkOpen();
    checkBrowse();
    readFirst();
}

// A short page proves the end. With one row in the view, 2 are asked for and 1 comes, so the end
// is known at once; with exactly two rows it is not, and a later next() finds out by reading an
// empty page.
void Table::readFirst() {
    m_page = kFirstPage;
    std::vector<Row> rows = fetch(QString(), {}, false, m_page);
    const bool end = int(rows.size()) < m_page;
    setWindow(std::move(rows), true, end);
    m_bof = true;
    m_eof = m_window.empty();
}

void Table::last() {
    checkOpen();
    checkBrowse();
    readLast();
}

// Reads backwards from the end and turns the rows round to the active order. As one row is asked
// for, the start is known here just when the view is empty; in a view of one row the first prior()
// has to find it.
void Table::readLast() {
    m_page = kLastPage;
    std::vector<Row> rows = fetch(QString(), {}, true, m_page);
    const bool start = int(rows.size()) < m_page;
    std::reverse(rows.begin(), rows.end());
    setWindow(std::move(rows), start, true, true);
    m_eof = true;
    m_bof = m_window.empty();
}

// Steps inside the window, and reads another page when the window runs out. Arriving on the last
// row leaves m_eof false; the following call, which finds nothing beyond, sets it.
void Table::next() {
    checkOpen();
    checkBrowse();
    settle();
    if (m_window.empty()) {
        m_eof = true;
        return;
    }
    revalidate();
    if (m_window.forward()) {
        m_bof = m_eof = false;
        return;
    }
    if (m_window.atEnd()) {
        m_eof = true;
        return;
    }
    // Doubled before reading: after first() the pages asked for are 4, 8, 16 and so on up to 1024.
    // In a view of five rows, the first page of 2 is followed by 3 rows out of 4 asked for, and
    // that short page marks the end.
    m_page = std::min(m_page * 2, kMaxPage);
    std::vector<Row> rows = fetchAfter(m_window.back(), false, m_page);
    const bool end = int(rows.size()) < m_page;
    if (!m_window.appendPage(std::move(rows), end)) {
        m_eof = true;
        return;
    }
    m_bof = m_eof = false;
}

// The mirror of next(), reading back from the front row. The page goes to prependPage() as
// fetched, nearest row first, not turned round as in readLast().
void Table::prior() {
    checkOpen();
    checkBrowse();
    settle();
    if (m_window.empty()) {
        m_bof = true;
        return;
    }
    revalidate();
    if (m_window.backward()) {
        m_bof = m_eof = false;
        return;
    }
    if (m_window.atStart()) {
        m_bof = true;
        return;
    }
    m_page = std::min(m_page * 2, kMaxPage);
    std::vector<Row> rows = fetchAfter(m_window.front(), true, m_page);
    const bool start = int(rows.size()) < m_page;
    if (!m_window.prependPage(std::move(rows), start)) {
        m_bof = true;
        return;
    }
    m_bof = m_eof = false;
}

bool Table::isEmpty() {
    checkOpen();
    settle();
    // A row in a window that is still fresh settles the question without a query. An empty or
    // outdated window does not, and the database is asked under the view's condition.
    if (m_winGeneration == m_db->generation() && m_winTableVersion == *m_version && !m_window.empty())
        return false;
    Statement &st = m_db->statement(m_sql.anyInView());
    StatementRun run(st, m_sql.viewArgs());
    return !st.next();
}

// Counts the rows in the view and keeps the result. It holds while the generation, the table's
// version and the view are those it was taken under; -1 means there is no count.
std::int64_t Table::recordCount() {
    checkOpen();
    if (m_count >= 0 && m_countGeneration == m_db->generation() && m_countTableVersion == *m_version &&
        m_countView == m_viewVersion)
        return m_count;
    {
        // The block ends the run before the stamps are taken, and so lets go of the statement.
        Statement &st = m_db->statement(m_sql.countView());
        StatementRun run(st, m_sql.viewArgs());
        m_count = st.next() ? st.int64(0) : 0;
    }
    m_countGeneration = m_db->generation();
    m_countTableVersion = *m_version;
    m_countView = m_viewVersion;
    return m_count;
}

bool Table::bufferIsCurrent(bool viewSetSince) const {
    // A row read in this transaction, with no write to the table since and no other session able to write
    // it (the transaction holds the table), is still what the database holds.
    if (m_state != State::Browse || m_window.empty()) return false;
    // A pending read normally rules the buffer out. The exception is a search after a change of
    // view that left no condition: another order cannot put the row out of view, so it may still
    // answer.
    if (m_pending != Pending::None && !(viewSetSince && m_sql.viewCondition().isEmpty())) return false;
    if (m_readGeneration != m_db->generation() || m_winTableVersion != *m_version) return false;
    return m_db->holdsTable(tableName());
}

// Answers a search from the current row when no other row could match: the values are equal and
// one of the fields is the row key (-1) or the auto-increment field. Searching for key 42 while on
// row 42 then takes no query. A match on a name alone is refused, as another row may hold the same
// name and come first. Nulls do not count as equal.
bool Table::onlyMatchIsCurrent(const std::vector<int> &fields, const std::vector<QVariant> &values) {
    if (!bufferIsCurrent(true)) return false;
    const Row &row = m_window.current();
    bool unique = false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const int f = fields[i];
        const QVariant have = f < 0 ? QVariant(qlonglong(row.rid)) : row.values[size_t(f)];
        if (value::isNull(have) || value::isNull(values[i]) || have != values[i]) return false;
        // a key that holds the row key names one row at most
        unique = unique || f < 0 || f == m_autoIncField;
    }
    if (!unique) return false;
    // The window holds this one row now, so that a walk from it follows the active index; it stays where it
    // is, as read in this transaction.
    m_pending = Pending::None;
    m_window.keepCurrent();
    markFresh();
    m_readGeneration = m_winGeneration;
    m_page = kFirstPage;
    m_bof = m_eof = false;
    return true;
}

// Goes to the first row in the view whose leading index columns equal the key. If there is none it
// returns false and leaves the window as it was, though an open edit has been posted or cancelled
// by then.
bool Table::findKey(const Key &key) {
    checkOpen();
    checkBrowse();
    const std::vector<QVariant> values = convertKey(key, "Chave");
    std::vector<int> keyFields;
    for (size_t i = 0; i < values.size(); ++i)
        keyFields.push_back(m_index ? m_orderFields[i] : -1);
    if (onlyMatchIsCurrent(keyFields, values)) return true;
    std::vector<QVariant> args;
    const QString cond = m_sql.keyEquals(values, args);
    m_page = kFirstPage;
    std::vector<Row> rows = fetch(cond, args, false, m_page);
    if (rows.empty()) return false;
    // Neither end is claimed, even for a short page: the condition cut the rows at the key, which
    // says nothing about the rows beyond it.
    setWindow(std::move(rows), false, false);
    m_bof = m_eof = false;
    return true;
}

// Goes to the first row at or after the key, or to the last row when the key lies past them all.
// The condition is open towards the end, so here, unlike in findKey(), a short page does prove the
// end.
void Table::findNearest(const Key &key) {
    checkOpen();
    checkBrowse();
    const std::vector<QVariant> values = convertKey(key, "Chave");
    std::vector<QVariant> args;
    const QString cond = m_sql.keyCompare(values, KeyOp::AtOrAfter, args);
    m_page = kFirstPage;
    std::vector<Row> rows = fetch(cond, args, false, m_page);
    if (rows.empty()) {
        last();
        return;
    }
    const bool end = int(rows.size()) < m_page;
    setWindow(std::move(rows), false, end);
    m_bof = m_eof = false;
}

// Finds the first row, in the active order and inside the view, whose stored fields match, whether
// or not an index covers them. The search covers the whole view and does not begin at the current
// row. The count of names must equal the count of values, since they are paired by position.
bool Table::locate(const QString &fields, const Key &values, LocateOptions options) {
    checkOpen();
    checkBrowse();
    // One field keeps the caller's text, so a literal name is found by its address.
    const QStringList names = fields.contains(QLatin1Char(';'))
                                  ? fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)
                              : fields.isEmpty() ? QStringList()
                                                 : QStringList{fields};
    if (names.isEmpty() || size_t(names.size()) != values.size())
        throw Error(QStringLiteral("Localizar em %1: %2 campos e %3 valores")
                        .arg(tableName())
                        .arg(names.size())
                        .arg(values.size()));
    std::vector<int> columns;
    std::vector<QVariant> keys;
    columns.reserve(values.size());
    keys.reserve(values.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int f = requireField(names[i].trimmed());
        if (f >= m_storedCount)
            throw Error(QStringLiteral("Localizar em %1: o campo calculado %2 não pode ser usado")
                            .arg(tableName(), names[i]));
        columns.push_back(f);
        keys.push_back(value::keyFromVariant(value::Target{fieldDef(f), name()}, values[size_t(i)]));
    }
    // The current row when it is the one match: no SQL to build.
    if (!options.caseInsensitive && !options.partialKey && onlyMatchIsCurrent(columns, keys)) return true;
    std::vector<QVariant> args;
    QStringList parts;
    for (size_t i = 0; i < columns.size(); ++i)
        parts << m_sql.fieldEquals(fieldDef(columns[i]), keys[i], options.caseInsensitive, options.partialKey,
                                   args);
    // One match is enough. A next() from it goes on to the following row of the view, not to the
    // next match.
    std::vector<Row> rows = fetch(parts.join(QLatin1String(" AND ")), args, false, 1);
    if (rows.empty()) return false;
    m_page = kFirstPage;
    setWindow(std::move(rows), false, false);
    m_bof = m_eof = false;
    return true;
}

void Table::refresh() {
    checkOpen();
    checkBrowse();
    // The rows are read again when next looked at, from the current row on.
    m_count = -1;
    // A pending first read already replaces the window, and must not turn into a reread anchored
    // on a row of the former view.
    if (m_pending == Pending::First) return;
    m_pending = m_window.empty() ? Pending::First : Pending::Reread;
}

// Reads again from the current row's key onwards. Standing on 20 in 10, 20, 30, the cursor stays
// on 20 if it is still there, goes to 30 if 20 was deleted, and to 10, now the last row, if both
// are gone.
void Table::reread() {
    const Row anchor = m_window.current();
    std::vector<QVariant> args;
    const QString cond = m_sql.keyCompare(orderKey(anchor), KeyOp::AtOrAfter, args);
    m_page = kFirstPage;
    std::vector<Row> rows = fetch(cond, args, false, m_page);
    if (rows.empty()) {
        readLast();
        return;
    }
    const bool end = int(rows.size()) < m_page;
    setWindow(std::move(rows), false, end);
    m_bof = m_eof = false;
}

// 0 stands for no row: an empty view, or an insert that has not been written yet.
std::int64_t Table::rowId() const {
    settle();
    if (m_state == State::Insert || m_window.empty()) return 0;
    return m_window.current().rid;
}

// Returns false, with the window untouched, when the row does not exist or lies outside the range
// or filter.
bool Table::gotoRowId(std::int64_t id) {
    checkOpen();
    checkBrowse();
    std::optional<Row> row = fetchById(id, true);
    if (!row) return false;
    placeRow(std::move(*row));
    return true;
}

// Takes a row already read as the current one, without a query. It must have this cursor's layout,
// because its values are looked up by this cursor's field numbers.
void Table::placeRow(TableRow row) {
    checkOpen();
    checkBrowse();
    setWindowRow(std::move(row));
}

// Makes a separate cursor on the same view. Calculated fields are added first, as that needs a
// closed table. The position is not copied: the clone of an open cursor starts at the first row.
// Of the callbacks, onCalcFields is handed over here, and the posting and deleting hooks are not.
std::unique_ptr<Table> Table::cloneView() {
    auto t = std::make_unique<Table>(*m_db, m_def->name());
    for (const ColumnDef &c : m_calcDefs)
        t->addCalcField(c.name, c.type, c.size);
    t->onCalcFields = onCalcFields;
    t->setReadFields(m_readNames);
    t->setView(view());
    if (isOpen()) t->open();
    return t;
}

// Reads a slice of the view without moving the cursor. The offset fills the last placeholder,
// after the view's values; an offset of 0 or less uses the plain form of the statement.
std::vector<TableRow> Table::readRows(std::int64_t offset, int limit) {
    checkOpen();
    if (limit <= 0) return {};
    if (offset <= 0) return fetch(QString(), {}, false, limit);
    Statement &st = selectStatement(QString(), false, limit, true);
    StatementRun run(st);
    for (const QVariant &v : m_sql.viewArgs())
        st.bind(v);
    st.bind(QVariant(qlonglong(offset)));
    st.exec();
    std::vector<Row> rows;
    rows.reserve(size_t(std::min(limit, 1024)));
    while (st.next())
        rows.push_back(readRow(st));
    return rows;
}

std::vector<TableRow> Table::readRowsAfter(const TableRow &anchor, int limit) {
    checkOpen();
    if (limit <= 0) return {};
    return fetchAfter(anchor, false, limit);
}

// Gives the values of all fields of a row. With calculated fields the row has to become the
// current one, since onCalcFields works through the cursor; the cursor then moves and an open edit
// is ended. Without them the cursor stays where it is.
std::vector<QVariant> Table::valuesOf(TableRow row) {
    std::vector<QVariant> out;
    out.reserve(size_t(fieldCount()));
    readWhole(row, false);
    if (m_calcDefs.empty()) {
        out = std::move(row.values);
        return out;
    }
    placeRow(std::move(row));
    for (int i = 0; i < fieldCount(); ++i)
        out.push_back(value(i));
    return out;
}

// A bound of 0 or less gives 0 without a query. Otherwise it fills the placeholder after those of
// the view.
std::int64_t Table::countUpTo(std::int64_t bound) {
    checkOpen();
    if (bound <= 0) return 0;
    Statement &st = m_db->statement(m_sql.countViewUpTo());
    StatementRun run(st);
    for (const QVariant &v : m_sql.viewArgs())
        st.bind(v);
    st.bind(QVariant(qlonglong(bound)));
    st.exec();
    return st.next() ? st.int64(0) : 0;
}

QVariant Table::aggregate(const QString &function, int field) {
    checkOpen();
    static const QStringList kFunctions{QStringLiteral("SUM"), QStringLiteral("MIN"), QStringLiteral("MAX"),
                                        QStringLiteral("COUNT")};
    // The name becomes part of the SQL text, so just the four listed ones pass, in upper case;
    // "sum" is refused.
    if (!kFunctions.contains(function))
        throw Error(QStringLiteral("%1: agregado desconhecido %2").arg(tableName(), function));
    if (field < 0 || field >= m_storedCount)
        throw Error(QStringLiteral("%1: %2 só se calcula sobre um campo gravado").arg(tableName(), function));
    const ColumnDef &c = fieldDef(field);
    Statement &st = m_db->statement(m_sql.aggregate(function, c));
    StatementRun run(st, m_sql.viewArgs());
    if (!st.next()) return QVariant();
    // A count is a whole number whatever the field's type, so it is not read in that type as the
    // others are.
    const bool count = function == QLatin1String("COUNT");
    return st.value(0, count ? FieldType::Int64 : c.type);
}

// Pages through this table's rows by the keys a side table holds for them, from low to high with
// both included. The side table's first column gives the row key of this table. "after" is the key
// and key row of the last row already seen. A row comes once for each of its keys in the range.
std::vector<Table::KeyedRow> Table::readKeyed(const TableDef &side, const QString &low, const QString &high,
                                              const std::optional<std::pair<QString, std::int64_t>> &after,
                                              int limit) {
    checkOpen();
    checkBrowse();
    const Dialect &d = m_db->dialect();
    const QString key = d.quote(WordIndex::column(side));
    const QString keyRow = d.quote(side.rowKeyColumn());
    // The side table's columns renamed, so that none of them meets a column of this table; the keys in the
    // order of their own index, so that the database walks it and stops at the page's end.
    QString keys = QStringLiteral("SELECT ") + d.quote(side.columns()[0].name) +
                   QStringLiteral(" AS qz_r, ") + key + QStringLiteral(" AS qz_k, ") + keyRow +
                   QStringLiteral(" AS qz_i FROM ") + d.quote(side.name()) + QStringLiteral(" WHERE ") + key +
                   QStringLiteral(" >= ? AND ") + key + QStringLiteral(" <= ?");
    const QString order = QStringLiteral(" ORDER BY ") + d.orderTerm(QStringLiteral("qz_k"), false, false) +
                          QStringLiteral(", qz_i LIMIT ") + QString::number(std::max(limit, 1));
    QString sql;
    // Each value in the order of its "?"; the keys are texts, the view's values go as it binds them.
    std::vector<std::pair<QVariant, bool>> args{{QVariant(low), true}, {QVariant(high), true}};
    // Fills the three placeholders that continue a page. After ('abc', 7) the test is key >= 'abc'
    // and (key > 'abc' or key row > 7): 'abc' with 8 passes, 'abc' with 7 does not. The key is
    // passed twice, once for each comparison.
    const auto addAfter = [&] {
        args.emplace_back(QVariant(after->first), true);
        args.emplace_back(QVariant(after->first), true);
        args.emplace_back(QVariant(qlonglong(after->second)), false);
    };
    const auto addView = [&] {
        for (const QVariant &v : m_sql.viewArgs())
            args.emplace_back(v, false);
    };
    if (d.isPostgres()) {
        // Each key's row looked up by its row key, never a join over the whole table: PostgreSQL plans a
        // table it has not analyzed yet (just filled) as a few rows and would hash all of them a page.
        if (after) {
            keys += QStringLiteral(" AND ") + key + QStringLiteral(" >= ? AND (") + key +
                    QStringLiteral(" > ? OR ") + keyRow + QStringLiteral(" > ?)");
            addAfter();
        }
        QString row = QStringLiteral("SELECT ") + m_sql.columnList() + QStringLiteral(" FROM ") +
                      d.quote(m_def->name()) + QStringLiteral(" WHERE ") + m_sql.rowKey() +
                      QStringLiteral(" = qz_w.qz_r");
        if (!m_sql.viewCondition().isEmpty())
            row += QStringLiteral(" AND (") + m_sql.viewCondition() + QLatin1Char(')');
        // Bound after the continuation values, because here those stand inside the key query,
        // ahead of the view's condition. In the other branch the view's condition comes first and
        // the order is reversed.
        addView();
        // OFFSET 0 keeps the look-up a step of its own, which the planner may not turn back into a join.
        sql = QStringLiteral("SELECT qz_t.*, qz_k, qz_i FROM (") + keys +
              QStringLiteral(") qz_w CROSS JOIN LATERAL (") + row + QStringLiteral(" OFFSET 0) qz_t") + order;
    } else {
        QStringList cond;
        if (!m_sql.viewCondition().isEmpty())
            cond << QLatin1Char('(') + m_sql.viewCondition() + QLatin1Char(')');
        addView();
        if (after) {
            cond << QStringLiteral("qz_k >= ? AND (qz_k > ? OR qz_i > ?)");
            addAfter();
        }
        sql = QStringLiteral("SELECT ") + m_sql.columnList() + QStringLiteral(", qz_k, qz_i FROM ") +
              d.quote(m_def->name()) + QStringLiteral(" JOIN (") + keys +
              QStringLiteral(") qz_w ON qz_r = ") + m_sql.rowKey() +
              (cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond.join(QLatin1String(" AND "))) +
              order;
    }
    Statement &st = m_db->statement(sql);
    StatementRun run(st);
    for (const auto &[v, text] : args)
        if (text)
            st.bindField(FieldType::WideString, v);
        else
            st.bind(v);
    st.exec();
    std::vector<KeyedRow> rows;
    while (st.next()) {
        KeyedRow k;
        k.row = readRow(st);
        // The columns are those read, then the row key, then the two of the side table: with 5
        // fields read, the row key is column 5, the key 6 and its row 7.
        k.key = st.value(readColumnCount() + 1, FieldType::WideString).toString();
        k.keyRow = st.int64(readColumnCount() + 2);
        rows.push_back(std::move(k));
    }
    return rows;
}

// Reads during an edit or insert see the buffer, unposted values included. Otherwise a pending
// read runs first, and the result is null when the view is empty. The pointer is good until the
// window next changes.
Table::Row *Table::currentRow() {
    if (m_state == State::Edit || m_state == State::Insert) return &m_buffer;
    settle();
    if (m_window.empty()) return nullptr;
    return &m_window.current();
}

// Tells whether a field was assigned, not whether its value differs: setting a field to what it
// already held counts.
bool Table::modified() const {
    return std::find(m_changed.begin(), m_changed.end(), true) != m_changed.end();
}

// Starts an edit of the current row, or an insert when the view is empty. An edit or insert
// already under way goes on unchanged. If the row has to be read again and is gone, the error
// comes before the state changes.
void Table::edit() {
    checkOpen();
    if (m_state == State::Edit || m_state == State::Insert) return;
    settle();
    if (m_window.empty()) {
        insert();
        return;
    }
    // From the database unless no other session can have written it since it was read: a buffered row may
    // predate another session's commit.
    // The row moves into the buffer (the window keeps its key), and a cancel puts it back.
    if (bufferIsCurrent(false)) {
        m_buffer = std::move(m_window.current());
    } else {
        std::optional<Row> fresh = fetchById(m_window.current().rid, false);
        if (!fresh) throw Error(notFound());
        m_buffer = std::move(*fresh);
    }
    // Sets aside what a cancel needs: the mask and the calculated values now, the old stored
    // values in m_replaced as fields are set, so the row is not copied as a whole.
    m_replaced.clear();
    m_editReadFields = m_buffer.readFields;
    m_editCalc = m_buffer.calc;
    m_editCalcValid = m_buffer.calcValid;
    m_buffer.calcValid = false;
    m_changed.assign(size_t(m_storedCount), false);
    m_state = State::Edit;
}

// Must run before the field is assigned and marked. It keeps the first old value: a field set from
// 5 to 6 and then 7 goes back to 5. The value is moved out, so the caller has to assign a new one.
// An insert has nothing to go back to.
void Table::keepReplaced(int field) {
    if (m_state == State::Edit && !m_changed[size_t(field)])
        m_replaced.emplace_back(field, std::move(m_buffer.values[size_t(field)]));
}

QVariant Table::editedFrom(int field) const {
    if (m_changed[size_t(field)])
        for (const auto &[f, v] : m_replaced)
            if (f == field) return v;
    return m_buffer.values[size_t(field)];
}

void Table::restoreEdited() {
    for (auto &[f, v] : m_replaced)
        m_buffer.values[size_t(f)] = std::move(v);
    m_replaced.clear();
    // Fields read whole during the edit go back to unread, as the row was.
    if (m_editReadFields && !m_buffer.readFields) {
        for (int i = 0; i < m_storedCount; ++i)
            if (!(*m_editReadFields)[size_t(i)]) m_buffer.values[size_t(i)] = QVariant();
        m_buffer.readFields = std::move(m_editReadFields);
    }
    m_editReadFields.reset();
    m_buffer.calc = std::move(m_editCalc);
    m_buffer.calcValid = m_editCalcValid;
    m_editCalc.clear();
    // The window's row may have been moved into the buffer by edit(); without this the cursor
    // would stand on an emptied row.
    if (!m_window.empty()) m_window.current() = std::move(m_buffer);
}

// Starts with null fields, none marked as changed. The window is not touched, so a cancel returns
// to the row that was current.
void Table::insert() {
    checkOpen();
    checkBrowse();
    m_buffer = Row();
    m_buffer.values.resize(size_t(m_storedCount));
    m_buffer.calc.resize(m_calcDefs.size());
    m_changed.assign(size_t(m_storedCount), false);
    m_state = State::Insert;
}

void Table::cancel() {
    if (m_state != State::Edit && m_state != State::Insert) return;
    if (m_state == State::Edit) restoreEdited();
    m_state = State::Browse;
    m_buffer = Row();
    m_changed.clear();
}

// Finds the INSERT for the fields marked in m_mask, which insertRow() fills with a '1' or '0' per
// field. One digit for the return kind is added: fields 0 and 2 of three, with kind 1, give
// "1011". Repeated inserts of the same shape match the last one used at the first comparison.
Statement &Table::insertStatement(InsertReturn back) {
    checkConnection();
    // The statement is told by the fields it writes and by what it returns.
    m_mask.push_back(char('0' + int(back)));
    if (m_lastInsert < m_inserts.size() && m_inserts[m_lastInsert].first == m_mask)
        return *m_inserts[m_lastInsert].second;
    for (size_t i = 0; i < m_inserts.size(); ++i)
        if (m_inserts[i].first == m_mask) {
            m_lastInsert = i;
            return *m_inserts[i].second;
        }
    std::vector<int> fields;
    for (int i = 0; i < m_storedCount; ++i)
        if (m_mask[size_t(i)] == '1') fields.push_back(i);
    Statement &st = m_db->statement(m_sql.insert(fields, back));
    m_inserts.emplace_back(m_mask, &st);
    m_lastInsert = m_inserts.size() - 1;
    return st;
}

// Writes the buffer as a new row and returns it with its key. Fields not assigned are left out of
// the statement, so the database fills them. A null in the auto-increment field is left out as
// well, so that a key is assigned.
Table::Row Table::insertRow() {
    m_mask.assign(size_t(m_storedCount), '0');
    for (int i = 0; i < m_storedCount; ++i)
        if (m_changed[size_t(i)] && !(i == m_autoIncField && value::isNull(m_buffer.values[size_t(i)])))
            m_mask[size_t(i)] = '1';
    // Defaults filled by the database need the row read back; otherwise the row is what was bound, and only
    // its new key comes back (SQLite hands it over itself, PostgreSQL returns it), unless the key was
    // reserved beforehand: then nothing comes back, and the write may be deferred.
    const bool pg = m_db->dialect().isPostgres();
    std::int64_t reserved = 0;
    // A key is reserved just where PostgreSQL would have to return a generated one and no defaults
    // have to be read back. A 0 means none was given, and the insert then returns its key.
    if (pg && m_autoIncField >= 0 && m_mask[size_t(m_autoIncField)] == '0' && !m_def->hasDefaults()) {
        reserved = m_db->takeReservedKey(tableName());
        if (reserved) m_mask[size_t(m_autoIncField)] = '1';
    }
    const InsertReturn back = m_def->hasDefaults()
                                  ? InsertReturn::Row
                                  : (pg && !reserved ? InsertReturn::Key : InsertReturn::Nothing);
    Statement &st = insertStatement(back);
    Row saved;
    {
        StatementRun run(st);
        for (int i = 0; i < m_storedCount; ++i) {
            if (m_mask[size_t(i)] != '1') continue;
            if (i == m_autoIncField && reserved)
                st.bindField(fieldDef(i).type, QVariant(qlonglong(reserved)));
            else
                st.bindField(fieldDef(i).type, m_buffer.values[size_t(i)]);
        }
        if (reserved)
            st.execWrite(QString());
        else
            st.exec();
        if (back != InsertReturn::Nothing && !st.next())
            throw Error(QStringLiteral("%1: a inclusão não devolveu o registro").arg(tableName()));
        if (back == InsertReturn::Row) {
            saved = readRow(st);
        } else {
            // The buffer is given up only after the statement has run, so when an insert fails at
            // this point its values are still there to correct and post again.
            saved = std::move(m_buffer);
            saved.rid = reserved ? reserved : back == InsertReturn::Key ? st.int64(0) : st.lastInsertId();
            if (m_autoIncField >= 0) saved.values[size_t(m_autoIncField)] = QVariant(qlonglong(saved.rid));
        }
    }
    saved.calcValid = false;
    // An explicit value in an identity column leaves PostgreSQL's sequence behind; move it on (a reserved
    // key came from the sequence).
    if (pg && !reserved && m_autoIncField >= 0 && m_mask[size_t(m_autoIncField)] == '1' &&
        saved.rid > m_db->lastAutoInc(tableName()))
        m_db->setLastAutoInc(tableName(), saved.rid);
    return saved;
}

// Lists are compared element by element. updateRow() builds them in ascending order, so the same
// set of fields finds its statement whatever order they were assigned in.
Statement &Table::updateStatement(const std::vector<int> &fields) {
    checkConnection();
    for (const auto &[written, st] : m_updates)
        if (written == fields) return *st;
    Statement &st = m_db->statement(m_sql.update(fields));
    // A cursor writes a handful of field sets; a bound keeps one that writes ever other ones small.
    constexpr size_t kMaxUpdates = 32;
    if (m_updates.size() >= kMaxUpdates) m_updates.erase(m_updates.begin());
    m_updates.emplace_back(fields, &st);
    return st;
}

// Writes the changed fields alone and returns the row as written. With no field changed nothing is
// sent.
Table::Row Table::updateRow() {
    std::vector<int> fields;
    for (int i = 0; i < m_storedCount; ++i)
        if (m_changed[size_t(i)]) fields.push_back(i);
    if (!fields.empty()) {
        // The buffer stays until the row is written, so a failed post can be tried again or cancelled. A
        // deferred write is checked when its result is read: a failure then comes from a later statement or
        // the commit, and the handler's rollback undoes it with the rest.
        Statement &st = updateStatement(fields);
        StatementRun run(st);
        for (int f : fields)
            st.bindField(fieldDef(f).type, m_buffer.values[size_t(f)]);
        // This is the row key from before the edit, which finds the row even when the key itself
        // changes. For a key changed from 12 to 15, the UPDATE looks for 12 and the saved row then
        // carries 15.
        st.bind(QVariant(qlonglong(m_buffer.rid)));
        st.execWrite(notFound());
    }
    Row saved = std::move(m_buffer);
    saved.calcValid = false;
    if (m_autoIncField >= 0 && m_changed[size_t(m_autoIncField)])
        saved.rid = saved.values[size_t(m_autoIncField)].toLongLong();
    return saved;
}

// Puts the cursor on the row following a place, else on the one before it, else on an empty
// window. After deleting 30 from 10, 20, 30 nothing follows, the read back gives 20 and 10, and
// turned round the window is 10, 20 with the cursor on 20 and m_eof set.
void Table::placeAfterWrite(const std::vector<QVariant> &anchorKey) {
    m_page = kFirstPage;
    std::vector<Row> rows = fetchAfterKey(anchorKey, false, m_page);
    if (!rows.empty()) {
        const bool end = int(rows.size()) < m_page;
        setWindow(std::move(rows), false, end);
        m_bof = m_eof = false;
        return;
    }
    rows = fetchAfterKey(anchorKey, true, m_page);
    if (rows.empty()) {
        setWindow({}, true, true);
        m_bof = m_eof = true;
        return;
    }
    const bool start = int(rows.size()) < m_page;
    std::reverse(rows.begin(), rows.end());
    setWindow(std::move(rows), start, true, true);
    m_eof = true;
    m_bof = false;
}

// Decides from the values in hand whether a written row is still in the view, which spares a query
// after a post. No answer means that the database must be asked, as with an active filter or a
// bound on a type not compared here.
std::optional<bool> Table::inRange(const Row &row) const {
    if (m_sql.viewCondition().isEmpty()) return true;
    if (!m_view.hasRange || (m_view.filtered && !m_filter.isEmpty())) return std::nullopt;
    // Whole numbers compare here as the database orders them; texts and doubles (collation, NaN) are left
    // to the database.
    const auto exact = [](FieldType t) {
        return isIntegerType(t) || t == FieldType::Money || t == FieldType::Bool;
    };
    // Compares column by column until one differs, with the sign turned for a descending column.
    // For low (5, 10) and high (5, 20), ascending, the row (5, 15) gives 1 and -1 and is inside;
    // (5, 25) gives 1 against the high and is outside.
    const auto against = [&](const std::vector<QVariant> &key) {
        for (size_t i = 0; i < key.size(); ++i) {
            const KeyColumn &k = m_sql.order()[i];
            const QVariant have =
                m_index ? row.values[size_t(m_orderFields[i])] : QVariant(qlonglong(row.rid));
            int c = value::compare(have, key[i]);
            if (k.descending) c = -c;
            if (c != 0) return c;
        }
        return 0;
    };
    for (size_t i = 0; i < std::max(m_view.low.size(), m_view.high.size()); ++i)
        if (!exact(m_sql.order()[i].type)) return std::nullopt;
    return against(m_view.low) >= 0 && against(m_view.high) <= 0;
}

// Writes the open edit or insert, and does nothing outside one. The hook runs first, as it may
// still set fields, and an error from it leaves the edit open. Once the row is written the edit
// state is cleared before the cursor is placed, so a failure in placing it cannot lead to the same
// write again.
void Table::post() {
    checkOpen();
    if (m_state != State::Edit && m_state != State::Insert) return;
    if (m_hooksEnabled && beforePost) beforePost(*this);
    if (m_versionField >= 0 && !m_changed[size_t(m_versionField)]) {
        const QVariant &old = m_buffer.values[size_t(m_versionField)];
        // A null version becomes 1, and 7 becomes 8; a number past the column's maximum starts
        // over at 1. A version the caller set is left as it is.
        std::int64_t next = value::isNull(old) ? 1 : old.toLongLong() + 1;
        if (next > maxValue(fieldDef(m_versionField).type)) next = 1;
        keepReplaced(m_versionField);
        m_buffer.values[size_t(m_versionField)] = QVariant(qlonglong(next));
        m_changed[size_t(m_versionField)] = true;
    }
    const bool inserting = m_state == State::Insert;
    const bool hadRow = !m_window.empty();
    // Where the row was, for a cursor whose view it may leave.
    std::vector<QVariant> previousKey;
    // Taken before the write, which moves the buffer away. It is needed only if the view has a
    // condition, since without one the row cannot leave it.
    if (!inserting && hadRow && !m_sql.viewCondition().isEmpty()) previousKey = editedKey();
    Row saved = inserting ? insertRow() : updateRow();
    // Makes the windows and counts of cursors that share this slot stale, so they read again.
    ++*m_version;
    m_state = State::Browse;
    m_changed.clear();
    m_buffer = Row();
    m_replaced.clear();
    m_editReadFields.reset();
    m_editCalc.clear();
    m_count = -1;

    try {
        const std::optional<bool> known = inRange(saved);
        const bool visible = known ? *known : fetchById(saved.rid, true).has_value();
        if (visible) {
            setWindowRow(std::move(saved));
        } else {
            // Out of the view now: the cursor goes to the row that followed the old position.
            placeAfterWrite(inserting ? orderKey(saved) : previousKey);
        }
    } catch (...) {
        // An edited row went from the window into the write: the row written takes its place.
        if (!inserting && hadRow) setWindowRow(std::move(saved));
        throw;
    }
    // Runs with the edit over and the cursor placed: on the written row, or on a neighbour if that
    // row left the view.
    if (m_hooksEnabled && afterPost) afterPost(*this);
}

// Deletes the current row and moves to the one after it. During an insert there is no row yet, so
// the insert is just cancelled; during an edit the changes are dropped first, and the row is then
// deleted. The number of rows removed is not looked at, so a row already gone is no error.
void Table::deleteRecord() {
    checkOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    settle();
    if (m_window.empty()) throw Error(QStringLiteral("Não há registro para excluir em %1").arg(tableName()));
    if (m_hooksEnabled && beforeDelete) beforeDelete(*this);
    const std::int64_t victim = m_window.current().rid;
    // Copied before the delete, because placing the cursor afterwards replaces the window it comes
    // from.
    const std::vector<QVariant> victimKey = orderKey(m_window.current());
    {
        Statement &st = m_db->statement(m_sql.remove());
        StatementRun run(st, {QVariant(qlonglong(victim))});
    }
    ++*m_version;
    m_count = -1;
    placeAfterWrite(victimKey);
}

// Runs onCalcFields for the current row, starting from null values. The row is marked valid
// beforehand and m_inCalc is set, so a handler that reads a calculated field gets its present
// value and does not start the calculation again. The same flag lets setValue() accept calculated
// fields.
void Table::computeCalc(Row &row) {
    row.calc.assign(m_calcDefs.size(), QVariant());
    row.calcValid = true;
    if (!onCalcFields) return;
    m_inCalc = true;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_inCalc = false;
        throw;
    }
    m_inCalc = false;
}

// Gives a field of the current row, or a null value when there is none. A stored field left out by
// a narrowed read brings in the rest of the row at the first request, so later ones need no query.
// Calculated fields are worked out when first read after a change.
QVariant Table::value(int index) {
    Row *row = currentRow();
    if (!row) return QVariant();
    if (index < m_storedCount) {
        if (row->readFields && !(*row->readFields)[size_t(index)]) readWhole(*row, row == &m_buffer);
        return row->values[size_t(index)];
    }
    if (!row->calcValid && !m_inCalc) computeCalc(*row);
    return row->calc[size_t(index - m_storedCount)];
}

// Calculated fields take values just while onCalcFields runs, and stored ones just in an edit or
// insert. The old value is put aside before the new one goes in. Calculated values are marked
// stale, as they may depend on the field.
void Table::setValue(int index, QVariant canonical) {
    checkOpen();
    if (index >= m_storedCount) {
        if (!m_inCalc)
            throw Error(QStringLiteral("O campo calculado %1.%2 só recebe valores em OnCalcFields")
                            .arg(tableName(), fieldDef(index).name));
        Row *row = currentRow();
        if (row) row->calc[size_t(index - m_storedCount)] = std::move(canonical);
        return;
    }
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("A tabela %1 não está em edição (campo %2)")
                        .arg(tableName(), fieldDef(index).name));
    keepReplaced(index);
    m_buffer.values[size_t(index)] = std::move(canonical);
    m_changed[size_t(index)] = true;
    m_buffer.calcValid = false;
}

} // namespace qz::db
