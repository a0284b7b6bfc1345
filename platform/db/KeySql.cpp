#include "platform/db/KeySql.h"

#include "platform/db/FieldValue.h"

namespace qz::db {

namespace {

const QString kTrue = QStringLiteral("1=1");
const QString kFalse = QStringLiteral("1=0");

// One column's term in index order: "later" (strict or not) or "earlier".
QString columnTerm(const KeyColumn &c, const QVariant &v, bool later, bool strict, const Dialect &d,
                   std::vector<QVariant> &args) {
    const bool null = value::isNull(v);
    // In value terms: greater (ascending and later, or descending and earlier).
    const bool greater = later != c.descending;
    if (greater) {
        if (null) return strict ? c.quoted + QLatin1String(" IS NOT NULL") : kTrue;
        args.push_back(d.toStorage(c.type, v));
        return c.quoted + (strict ? QLatin1String(" > ?") : QLatin1String(" >= ?"));
    }
    if (null) return strict ? kFalse : c.quoted + QLatin1String(" IS NULL");
    args.push_back(d.toStorage(c.type, v));
    return QLatin1Char('(') + c.quoted + (strict ? QLatin1String(" < ?") : QLatin1String(" <= ?")) +
           QLatin1String(" OR ") + c.quoted + QLatin1String(" IS NULL)");
}

QString compareFrom(const std::vector<KeyColumn> &cols, const std::vector<QVariant> &values, size_t i,
                    bool later, bool strict, const Dialect &d, std::vector<QVariant> &args) {
    if (i + 1 == values.size()) return columnTerm(cols[i], values[i], later, strict, d, args);
    const QString head = columnTerm(cols[i], values[i], later, true, d, args);
    const QString eq = keyEqualSql(cols[i], values[i], d, args);
    const QString rest = compareFrom(cols, values, i + 1, later, strict, d, args);
    return QLatin1Char('(') + head + QLatin1String(" OR (") + eq + QLatin1String(" AND ") + rest +
           QLatin1String("))");
}

} // namespace

QString keyEqualSql(const KeyColumn &column, const QVariant &value, const Dialect &dialect,
                    std::vector<QVariant> &args) {
    if (value::isNull(value)) return column.quoted + QLatin1String(" IS NULL");
    args.push_back(dialect.toStorage(column.type, value));
    return column.quoted + QLatin1String(" = ?");
}

QString keyCompareSql(const std::vector<KeyColumn> &columns, const std::vector<QVariant> &values, KeyOp op,
                      const Dialect &dialect, std::vector<QVariant> &args, size_t first) {
    if (first >= values.size()) return kTrue;
    const bool later = op == KeyOp::After || op == KeyOp::AtOrAfter;
    const bool strict = op == KeyOp::After || op == KeyOp::Before;
    QString sql;
    // A plain bound on the first column lets the database walk its index.
    const KeyColumn &c0 = columns[first];
    const QVariant &v0 = values[first];
    if (!value::isNull(v0) && later != c0.descending && values.size() - first > 1) {
        args.push_back(dialect.toStorage(c0.type, v0));
        sql = c0.quoted + QLatin1String(" >= ? AND ");
        // Greater in value terms on columns of one direction, every value known: a row value compare, which
        // both databases take as one index range. In the nested form every column after the first is
        // filtered row by row, so a walk from the middle of many rows of one first value reads them all.
        bool linha = true;
        for (size_t i = first + 1; i < values.size() && linha; ++i)
            linha = columns[i].descending == c0.descending && !value::isNull(values[i]);
        if (linha) {
            QString cols, marks;
            for (size_t i = first; i < values.size(); ++i) {
                if (i > first) {
                    cols += QLatin1String(", ");
                    marks += QLatin1String(", ");
                }
                cols += columns[i].quoted;
                marks += QLatin1Char('?');
                args.push_back(dialect.toStorage(columns[i].type, values[i]));
            }
            return sql + QLatin1Char('(') + cols +
                   (strict ? QLatin1String(") > (") : QLatin1String(") >= (")) + marks + QLatin1Char(')');
        }
    }
    return sql + compareFrom(columns, values, first, later, strict, dialect, args);
}

} // namespace qz::db
