/*
 * Writes the SQL text and gathers the bound values for a cursor over one table: its pages, counts,
 * aggregates and row writes. Fields come first, since read lists, inserts and updates index into
 * the quoted columns; then the order, then the view, whose range is spelled in terms of that
 * order. Key conditions come last, because they leave out columns the view already holds equal.
 * Values are bound by position, so each list of arguments must follow the placeholders in its
 * text. Range and key texts are kept by shape, and a repeated shape only gathers new values.
 */
#include "platform/db/TableSql.h"

#include <algorithm>

#include "platform/db/FieldValue.h"

namespace qz::db {

namespace {

// Empty parts are dropped, so a missing view or condition leaves no stray AND, and nothing but
// empty parts gives an empty text, which callers take as no WHERE. It adds no parentheses: a part
// with an OR at its top level must bring its own.
QString andJoin(const QStringList &parts) {
    QStringList nonEmpty;
    for (const QString &p : parts)
        if (!p.isEmpty()) nonEmpty << p;
    return nonEmpty.join(QLatin1String(" AND "));
}

} // namespace

// The later initializers read m_from, m_rowKey and m_rowKeyEquals, so the class must declare those
// members before the ones built from them.
TableSql::TableSql(const Dialect &dialect, const TableDef &table)
    : m_dialect(&dialect), m_from(dialect.quote(table.name())), m_rowKey(dialect.quote(table.rowKeyColumn())),
      m_rowKeyEquals(m_rowKey + QStringLiteral(" = ?")),
      m_remove(QStringLiteral("DELETE FROM ") + m_from + QStringLiteral(" WHERE ") + m_rowKeyEquals) {
    setOrder(std::vector<KeyColumn>{});
}

// The columns are selected in field order with the row key after them, so a field's number is also
// its position in a whole row. Setting the fields drops any narrower read list, whose numbers
// belonged to the old columns.
void TableSql::setFields(const std::vector<ColumnDef> &stored) {
    m_columns.clear();
    QStringList select;
    for (const ColumnDef &c : stored) {
        m_columns.push_back(m_dialect->quote(c.name));
        select << m_columns.back();
    }
    select << m_rowKey;
    m_fullSelect = select.join(QLatin1String(", "));
    m_select = m_fullSelect;
    m_read.clear();
}

// Only m_select narrows; m_fullSelect stays, so that the rest of a row can still be fetched. With
// fields {0, 3} a row comes back as column 0, column 3, row key: a value's position is its place
// in this list, no longer its field number.
void TableSql::setReadFields(const std::vector<int> &fields) {
    m_read = fields;
    if (fields.empty()) {
        m_select = m_fullSelect;
        return;
    }
    QStringList select;
    for (int f : fields)
        select << m_columns[size_t(f)];
    select << m_rowKey;
    m_select = select.join(QLatin1String(", "));
}

TableSql::Order TableSql::makeOrder(std::vector<KeyColumn> indexColumns) const {
    Order o;
    o.columns = std::move(indexColumns);
    const bool indexHasRowKey = std::any_of(o.columns.begin(), o.columns.end(),
                                            [&](const KeyColumn &k) { return k.quoted == m_rowKey; });
    // The row key ends every order, so rows with equal index values still have one fixed sequence
    // and a page can continue exactly after a given row. If the index already holds the row key,
    // the repeated term never decides anything.
    o.columns.push_back(KeyColumn{m_rowKey, FieldType::Int64, false});
    QStringList fwd, rev;
    for (size_t i = 0; i < o.columns.size(); ++i) {
        const KeyColumn &k = o.columns[i];
        // The row key that PostgreSQL's index carries after its own columns is plainly ascending (the key
        // is never Null); the order says so too, or the server sorts every row of a run of equal keys.
        if (i + 1 == o.columns.size() && i > 0 && !indexHasRowKey && m_dialect->isPostgres()) {
            fwd << k.quoted + QLatin1String(" ASC");
            rev << k.quoted + QLatin1String(" DESC");
            continue;
        }
        fwd << m_dialect->orderTerm(k.quoted, k.descending, false);
        rev << m_dialect->orderTerm(k.quoted, k.descending, true);
    }
    o.forward = fwd.join(QLatin1String(", "));
    o.reverse = rev.join(QLatin1String(", "));
    return o;
}

// The view text, its arguments and the pinned values are left as they were, written for the
// previous order; a range has to be set again through setView after this. Kept texts need no
// clearing, as each carries the order it was written for.
void TableSql::setOrder(const Order &order) {
    m_order = order.columns;
    m_orderSql = order.forward;
    m_reverseSql = order.reverse;
}

// Both ends are needed for a range; if either pointer is null, only the filter counts. Keys may be
// shorter than the order but not longer, since each value is matched to m_order by position. With
// order A, B, low {5, 1} and high {5, 9}, A = 5 is pinned and only B gets a lower and an upper
// bound; low {5} and high {5} leave the equality alone.
void TableSql::setView(const std::vector<QVariant> *low, const std::vector<QVariant> *high,
                       const Filter *filter, const TableDef &table) {
    m_viewArgs.clear();
    m_pinned.clear();
    const bool filtered = filter && !filter->isEmpty();
    if (!low || !high) {
        m_view = filtered ? filter->toSql(table, *m_dialect, m_viewArgs) : QString();
        return;
    }
    const std::vector<QVariant> &lo = *low, &hi = *high;
    // Leading columns where both ends agree are equalities, which an index can seek on.
    size_t common = 0;
    while (common < lo.size() && common < hi.size() && value::compare(lo[common], hi[common]) == 0 &&
           value::isNull(lo[common]) == value::isNull(hi[common])) {
        m_pinned.push_back(lo[common]);
        ++common;
    }
    // The text depends on the order, the key lengths, the pinned columns and which values are Null: a range
    // set again in a shape already written (a guard putting it back, the next product's) only binds anew.
    RangeShape shape{m_orderSql, lo.size(), hi.size(), common, 0, 0, {}};
    // A filter's text is not part of the shape, so a filtered view is written afresh each time.
    // The limit of 64 is the width of the Null masks, one bit for each key value.
    const bool keep = !filtered && lo.size() <= 64 && hi.size() <= 64;
    if (keep) {
        for (size_t i = 0; i < lo.size(); ++i)
            if (value::isNull(lo[i])) shape.lowNulls |= std::uint64_t(1) << i;
        for (size_t i = 0; i < hi.size(); ++i)
            if (value::isNull(hi[i])) shape.highNulls |= std::uint64_t(1) << i;
        for (const RangeShape &k : m_ranges)
            if (k.low == shape.low && k.high == shape.high && k.common == shape.common &&
                k.lowNulls == shape.lowNulls && k.highNulls == shape.highNulls && k.order == shape.order) {
                // These calls must add the same values in the same sequence as the text-building
                // calls further down: equalities, low bound, high bound. A change to one branch
                // needs the same change in the other, or a kept text gets its values in the wrong
                // places.
                for (size_t i = 0; i < common; ++i)
                    keyEqualArgs(m_order[i], lo[i], *m_dialect, m_viewArgs);
                if (lo.size() > common)
                    keyCompareArgs(m_order, lo, KeyOp::AtOrAfter, *m_dialect, m_viewArgs, common);
                if (hi.size() > common)
                    keyCompareArgs(m_order, hi, KeyOp::AtOrBefore, *m_dialect, m_viewArgs, common);
                m_view = k.sql;
                return;
            }
    }
    QStringList parts;
    for (size_t i = 0; i < common; ++i)
        parts << keyEqualSql(m_order[i], lo[i], *m_dialect, m_viewArgs);
    if (lo.size() > common)
        parts << keyCompareSql(m_order, lo, KeyOp::AtOrAfter, *m_dialect, m_viewArgs, common);
    // The last argument rests on the low key's length, its Null bits, the common count and the
    // column's direction. The shape covers these too, so a text found again was written with the
    // same answer.
    if (hi.size() > common)
        parts << keyCompareSql(m_order, hi, KeyOp::AtOrBefore, *m_dialect, m_viewArgs, common,
                               lo.size() > common && !value::isNull(lo[common]) &&
                                   !m_order[common].descending);
    // The filter goes last, so its arguments follow those of the range.
    if (filtered) parts << filter->toSql(table, *m_dialect, m_viewArgs);
    m_view = andJoin(parts);
    if (keep) {
        constexpr size_t kMaxRanges = 16;
        if (m_ranges.size() >= kMaxRanges) m_ranges.erase(m_ranges.begin());
        shape.sql = m_view;
        m_ranges.push_back(std::move(shape));
    }
}

// The pointer leads into m_conditions and holds only until the next keepCondition, so callers copy
// the text at once.
const QString *TableSql::knownCondition(const ConditionShape &shape) const {
    for (const ConditionShape &k : m_conditions)
        if (k.equals == shape.equals && k.op == shape.op && k.size == shape.size && k.first == shape.first &&
            k.nulls == shape.nulls && k.order == shape.order)
            return &k.sql;
    return nullptr;
}

void TableSql::keepCondition(ConditionShape shape) const {
    // A cursor seeks and walks in a few shapes; a bound keeps one given ever other ones small.
    constexpr size_t kMaxConditions = 16;
    if (m_conditions.size() >= kMaxConditions) m_conditions.erase(m_conditions.begin());
    m_conditions.push_back(std::move(shape));
}

TableSql::ConditionShape TableSql::shapeOf(const std::vector<QVariant> &key, bool equals, KeyOp op,
                                           size_t first) const {
    ConditionShape shape{m_orderSql, equals, op, key.size(), first, 0, {}};
    // Shifting a 64-bit value by 64 or more is undefined, so later values leave no mark; callers
    // therefore neither look up nor keep a longer key.
    for (size_t i = 0; i < key.size() && i < 64; ++i)
        if (value::isNull(key[i])) shape.nulls |= std::uint64_t(1) << i;
    return shape;
}

// Arguments are appended to args, never cleared, so a caller can gather several conditions in one
// list. The operator and first column given to the shape are mere constants here, as an equality
// uses neither.
QString TableSql::keyEquals(const std::vector<QVariant> &key, std::vector<QVariant> &args) const {
    // The text depends on the order, the key's length and which of its values are Null; a seek of a shape
    // already written only binds anew.
    ConditionShape shape = shapeOf(key, true, KeyOp::AtOrAfter, 0);
    if (key.size() <= 64)
        if (const QString *known = knownCondition(shape)) {
            for (size_t i = 0; i < key.size(); ++i)
                keyEqualArgs(m_order[i], key[i], *m_dialect, args);
            return *known;
        }
    QStringList parts;
    for (size_t i = 0; i < key.size(); ++i)
        parts << keyEqualSql(m_order[i], key[i], *m_dialect, args);
    QString sql = andJoin(parts);
    if (key.size() <= 64) {
        shape.sql = sql;
        keepCondition(std::move(shape));
    }
    return sql;
}

// Leading columns the view pins are left out when the key agrees with all of them. With A pinned
// to 5, key {5, 3, 17} is compared from the second column on, while {6, 3, 17} is compared whole,
// since leaving out A would place it wrongly. The key must be longer than the pinned part, or
// nothing would remain to compare.
QString TableSql::keyCompare(const std::vector<QVariant> &key, KeyOp op, std::vector<QVariant> &args) const {
    size_t first = 0;
    if (key.size() > m_pinned.size()) {
        while (first < m_pinned.size() && value::isNull(key[first]) == value::isNull(m_pinned[first]) &&
               value::compare(key[first], m_pinned[first]) == 0)
            ++first;
        if (first < m_pinned.size()) first = 0;
    }
    ConditionShape shape = shapeOf(key, false, op, first);
    if (key.size() <= 64)
        if (const QString *known = knownCondition(shape)) {
            keyCompareArgs(m_order, key, op, *m_dialect, args, first);
            return *known;
        }
    QString sql = keyCompareSql(m_order, key, op, *m_dialect, args, first);
    if (key.size() <= 64) {
        shape.sql = sql;
        keepCondition(std::move(shape));
    }
    return sql;
}

// Null needs IS NULL and binds nothing, as "= NULL" is never true in SQL. A prefix is cut out with
// substr instead of matched with LIKE, so % and _ in the value stand for themselves: "Ab" with
// both options gives lower(substr(col, 1, 2)) = ? bound to "ab".
QString TableSql::fieldEquals(const ColumnDef &column, const QVariant &value, bool caseInsensitive,
                              bool startsWith, std::vector<QVariant> &args) const {
    const QString col = m_dialect->quote(column.name);
    if (value::isNull(value)) return col + QStringLiteral(" IS NULL");
    if (isTextType(column.type) && (caseInsensitive || startsWith)) {
        QString text = value.toString();
        QString lhs = col;
        if (startsWith) lhs = QStringLiteral("substr(%1, 1, %2)").arg(col).arg(text.size());
        if (caseInsensitive) {
            lhs = QStringLiteral("lower(%1)").arg(lhs);
            text = text.toLower();
        }
        args.push_back(QVariant(text));
        return lhs + QStringLiteral(" = ?");
    }
    args.push_back(m_dialect->toStorage(column.type, value));
    return col + QStringLiteral(" = ?");
}

// Bind the view's arguments first, then the condition's, then the offset. A limit of 0 or less
// means no limit, and the offset is then dropped along with its placeholder. In reverse the rows
// arrive last one first.
QString TableSql::select(const QString &condition, bool reverse, int limit, bool offset) const {
    QString sql = QStringLiteral("SELECT ") + m_select + QStringLiteral(" FROM ") + m_from;
    const QString where = andJoin({m_view, condition});
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + (reverse ? m_reverseSql : m_orderSql);
    if (limit > 0) sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    if (limit > 0 && offset) sql += QStringLiteral(" OFFSET ?");
    return sql;
}

// The function name goes into the text as given and is compared exactly, so only an upper-case SUM
// gets the cast. Double and Number sums stay uncast because a BIGINT would lose their fractions.
QString TableSql::aggregate(const QString &function, const ColumnDef &column) const {
    QString expr = function + QLatin1Char('(') + m_dialect->quote(column.name) + QLatin1Char(')');
    // PostgreSQL sums 64-bit integers as numeric; money and counts are read back as integers.
    if (m_dialect->isPostgres() && function == QLatin1String("SUM") && column.type != FieldType::Double &&
        column.type != FieldType::Number)
        expr = QStringLiteral("CAST(%1 AS BIGINT)").arg(expr);
    QString sql = QStringLiteral("SELECT ") + expr + QStringLiteral(" FROM ") + m_from;
    if (!m_view.isEmpty()) sql += QStringLiteral(" WHERE ") + m_view;
    return sql;
}

// The view is left out on purpose of the lookup: a row is found by its key even when it lies
// outside the range or filter.
QString TableSql::selectRow(bool whole) const {
    return QStringLiteral("SELECT ") + (whole ? m_fullSelect : m_select) + QStringLiteral(" FROM ") + m_from +
           QStringLiteral(" WHERE ") + m_rowKeyEquals;
}

QString TableSql::countView() const {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + m_from;
    if (!m_view.isEmpty()) sql += QStringLiteral(" WHERE ") + m_view;
    return sql;
}

// The inner LIMIT ends the scan at the bound: with a bound of 1000, a view of 50000 rows answers
// 1000. The bound is bound after the view's arguments.
QString TableSql::countViewUpTo() const {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM ") + m_from;
    if (!m_view.isEmpty()) sql += QStringLiteral(" WHERE ") + m_view;
    return sql + QStringLiteral(" LIMIT ?) qz_c");
}

QString TableSql::anyInView() const {
    QString sql = QStringLiteral("SELECT 1 FROM ") + m_from;
    if (!m_view.isEmpty()) sql += QStringLiteral(" WHERE ") + m_view;
    return sql + QStringLiteral(" LIMIT 1");
}

// With no fields the statement needs DEFAULT VALUES, as an empty column list is not valid SQL.
// Returning the row uses the current read list, so its values come in the same positions as those
// of a page read.
QString TableSql::insert(const std::vector<int> &fields, InsertReturn back) const {
    QString sql = QStringLiteral("INSERT INTO ") + m_from;
    if (fields.empty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList cols, marks;
        for (int f : fields) {
            cols << m_columns[size_t(f)];
            marks << QStringLiteral("?");
        }
        sql += QStringLiteral(" (") + cols.join(QLatin1String(", ")) + QStringLiteral(") VALUES (") +
               marks.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    if (back == InsertReturn::Row) sql += QStringLiteral(" RETURNING ") + m_select;
    if (back == InsertReturn::Key) sql += QStringLiteral(" RETURNING ") + m_rowKey;
    return sql;
}

// At least one field is required, or the SET clause would be empty. The row key's value is bound
// last, after the new values in the order of fields.
QString TableSql::update(const std::vector<int> &fields) const {
    QStringList sets;
    for (int f : fields)
        sets << m_columns[size_t(f)] + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE ") + m_from + QStringLiteral(" SET ") + sets.join(QLatin1String(", ")) +
           QStringLiteral(" WHERE ") + m_rowKey + QStringLiteral(" = ?");
}

} // namespace qz::db
