#pragma once
// The SQL texts of one table cursor: the columns it reads, the order of its active index both ways, the
// condition of its range and filter with their bound values, and the statements that read and write its rows.
// Every value is a "?" placeholder, so a text depends only on the shape of what it binds and the session
// keeps each one prepared.
#include <cstdint>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/db/Dialect.h"
#include "platform/db/Filter.h"
#include "platform/db/KeySql.h"
#include "platform/db/SchemaDef.h"

namespace qz::db {

enum class InsertReturn { Nothing, Key, Row };

class TableSql {
public:
    TableSql(const Dialect &dialect, const TableDef &table);

    const Dialect &dialect() const { return *m_dialect; }
    const QString &rowKey() const { return m_rowKey; }
    // The condition that picks one row by its key.
    const QString &rowKeyEquals() const { return m_rowKeyEquals; }

    // Every row read holds the stored fields in this order, then the row key.
    void setFields(const std::vector<ColumnDef> &stored);
    // Reads only the stored fields given, in field order (empty: all of them), then the row key.
    void setReadFields(const std::vector<int> &fields);
    const std::vector<int> &readFields() const { return m_read; }
    // The columns read as a select list, and every stored column (for a row read whole).
    const QString &columnList() const { return m_select; }
    const QString &fullColumnList() const { return m_fullSelect; }
    // An order's columns and its SQL both ways, built once per index by the cursor that keeps it.
    struct Order {
        std::vector<KeyColumn> columns;
        QString forward, reverse;
    };
    // The active index's columns (none: the row key order); the row key always ends the order.
    Order makeOrder(std::vector<KeyColumn> indexColumns) const;
    void setOrder(const Order &order);
    void setOrder(std::vector<KeyColumn> indexColumns) { setOrder(makeOrder(std::move(indexColumns))); }
    const std::vector<KeyColumn> &order() const { return m_order; }
    const QString &orderSql(bool reverse) const { return reverse ? m_reverseSql : m_orderSql; }
    // The view: an optional range of canonical keys over the leading order columns, both ends inclusive, and
    // an optional filter.
    void setView(const std::vector<QVariant> *low, const std::vector<QVariant> *high, const Filter *filter,
                 const TableDef &table);
    const QString &viewCondition() const { return m_view; }
    const std::vector<QVariant> &viewArgs() const { return m_viewArgs; }

    // Conditions on the order columns: the leading columns equal to a key, or the order compared with one.
    // A key that starts with the columns the range pins to one value is compared on the columns after them
    // only (the same rows within the view), so the database can seek to it rather than walk from the start
    // of the range.
    QString keyEquals(const std::vector<QVariant> &key, std::vector<QVariant> &args) const;
    QString keyCompare(const std::vector<QVariant> &key, KeyOp op, std::vector<QVariant> &args) const;
    // A stored field equal to a canonical value (IS NULL for Null); a text, when asked, in any case of its
    // ASCII letters or only at its start.
    QString fieldEquals(const ColumnDef &column, const QVariant &value, bool caseInsensitive, bool startsWith,
                        std::vector<QVariant> &args) const;

    // Rows of the view that meet the condition, in order or reversed; limit 0: all. Binds the view's values,
    // then the condition's, then with "offset" the number of rows to skip.
    QString select(const QString &condition, bool reverse, int limit, bool offset = false) const;
    // One aggregate ("SUM", "MIN", "MAX", "COUNT") of a stored column over the view's rows.
    QString aggregate(const QString &function, const ColumnDef &column) const;
    // One row by its key, whether in the view or not; with every stored column when asked.
    QString selectRow(bool whole = false) const;
    QString countView() const;
    // The view's rows counted up to a bound (bound last): a long view stops being counted there.
    QString countViewUpTo() const;
    QString anyInView() const;
    // The stored fields given (none: the defaults only), handing back the new row, its key or nothing.
    QString insert(const std::vector<int> &fields, InsertReturn back) const;
    // The stored fields given, then the row key.
    QString update(const std::vector<int> &fields) const;
    const QString &remove() const { return m_remove; }

private:
    const Dialect *m_dialect;
    QString m_from;
    QString m_rowKey;
    QString m_rowKeyEquals;
    QString m_remove;
    std::vector<QString> m_columns; // quoted stored fields
    QString m_select, m_fullSelect;
    std::vector<int> m_read;
    std::vector<KeyColumn> m_order;
    QString m_orderSql, m_reverseSql;
    QString m_view;
    std::vector<QVariant> m_viewArgs;
    std::vector<QVariant> m_pinned; // leading order columns the range holds to one value
    // The range conditions written so far, by what their text depends on.
    struct RangeShape {
        QString order;
        size_t low, high, common;
        std::uint64_t lowNulls, highNulls;
        QString sql;
    };
    std::vector<RangeShape> m_ranges;
    // The key conditions written so far, likewise.
    struct ConditionShape {
        QString order;
        bool equals;
        KeyOp op;
        size_t size, first;
        std::uint64_t nulls;
        QString sql;
    };
    mutable std::vector<ConditionShape> m_conditions;
    ConditionShape shapeOf(const std::vector<QVariant> &key, bool equals, KeyOp op, size_t first) const;
    const QString *knownCondition(const ConditionShape &shape) const;
    void keepCondition(ConditionShape shape) const;
};

} // namespace qz::db
