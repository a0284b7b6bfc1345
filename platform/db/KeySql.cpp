#include "platform/db/KeySql.h"

#include "platform/db/FieldValue.h"

namespace qz::db {

namespace {

const QString kTrue = QStringLiteral("1=1");
const QString kFalse = QStringLiteral("1=0");

// A condition's text as it is written, or nothing when only its values are wanted (the cursor has the text
// of that shape already); the values come in the same order either way.
class Text {
public:
    explicit Text(bool on) : m_on(on) {}
    Text &operator<<(QLatin1String s) {
        if (m_on) m_text += s;
        return *this;
    }
    Text &operator<<(const QString &s) {
        if (m_on) m_text += s;
        return *this;
    }
    Text &operator<<(QChar c) {
        if (m_on) m_text += c;
        return *this;
    }
    QString take() { return std::move(m_text); }

private:
    bool m_on;
    QString m_text;
};

void equalTerm(Text &out, const KeyColumn &c, const QVariant &v, const Dialect &d,
               std::vector<QVariant> &args) {
    if (value::isNull(v)) {
        out << c.quoted << QLatin1String(" IS NULL");
        return;
    }
    args.push_back(d.toStorage(c.type, v));
    out << c.quoted << QLatin1String(" = ?");
}

// One column's term in index order: "later" (strict or not) or "earlier".
void columnTerm(Text &out, const KeyColumn &c, const QVariant &v, bool later, bool strict, const Dialect &d,
                std::vector<QVariant> &args, bool notNull = false) {
    const bool null = value::isNull(v);
    // In value terms: greater (ascending and later, or descending and earlier).
    const bool greater = later != c.descending;
    if (greater) {
        if (null) {
            if (strict)
                out << c.quoted << QLatin1String(" IS NOT NULL");
            else
                out << kTrue;
            return;
        }
        args.push_back(d.toStorage(c.type, v));
        out << c.quoted << (strict ? QLatin1String(" > ?") : QLatin1String(" >= ?"));
        return;
    }
    if (null) {
        if (strict)
            out << kFalse;
        else
            out << c.quoted << QLatin1String(" IS NULL");
        return;
    }
    args.push_back(d.toStorage(c.type, v));
    // An "or Null" branch makes SQLite read the whole range and sort it; skip it when Null is ruled out.
    if (notNull) {
        out << c.quoted << (strict ? QLatin1String(" < ?") : QLatin1String(" <= ?"));
        return;
    }
    out << QLatin1Char('(') << c.quoted << (strict ? QLatin1String(" < ?") : QLatin1String(" <= ?"))
        << QLatin1String(" OR ") << c.quoted << QLatin1String(" IS NULL)");
}

void compareFrom(Text &out, const std::vector<KeyColumn> &cols, const std::vector<QVariant> &values, size_t i,
                 bool later, bool strict, const Dialect &d, std::vector<QVariant> &args,
                 bool notNull = false) {
    if (i + 1 == values.size()) {
        columnTerm(out, cols[i], values[i], later, strict, d, args, notNull);
        return;
    }
    out << QLatin1Char('(');
    columnTerm(out, cols[i], values[i], later, true, d, args, notNull);
    out << QLatin1String(" OR (");
    equalTerm(out, cols[i], values[i], d, args);
    out << QLatin1String(" AND ");
    compareFrom(out, cols, values, i + 1, later, strict, d, args);
    out << QLatin1String("))");
}

void compareTerm(Text &out, const std::vector<KeyColumn> &columns, const std::vector<QVariant> &values,
                 KeyOp op, const Dialect &dialect, std::vector<QVariant> &args, size_t first, bool notNull) {
    if (first >= values.size()) {
        out << kTrue;
        return;
    }
    const bool later = op == KeyOp::After || op == KeyOp::AtOrAfter;
    const bool strict = op == KeyOp::After || op == KeyOp::Before;
    // A plain bound on the first column lets the database walk its index.
    const KeyColumn &c0 = columns[first];
    const QVariant &v0 = values[first];
    if (!value::isNull(v0) && later != c0.descending && values.size() - first > 1) {
        args.push_back(dialect.toStorage(c0.type, v0));
        out << c0.quoted << QLatin1String(" >= ? AND ");
        // Greater in value terms on columns of one direction, every value known: a row value compare, which
        // both databases take as one index range. In the nested form every column after the first is
        // filtered row by row, so a walk from the middle of many rows of one first value reads them all.
        bool linha = true;
        for (size_t i = first + 1; i < values.size() && linha; ++i)
            linha = columns[i].descending == c0.descending && !value::isNull(values[i]);
        if (linha) {
            out << QLatin1Char('(');
            for (size_t i = first; i < values.size(); ++i) {
                if (i > first) out << QLatin1String(", ");
                out << columns[i].quoted;
            }
            out << (strict ? QLatin1String(") > (") : QLatin1String(") >= ("));
            for (size_t i = first; i < values.size(); ++i) {
                if (i > first) out << QLatin1String(", ");
                out << QLatin1Char('?');
                args.push_back(dialect.toStorage(columns[i].type, values[i]));
            }
            out << QLatin1Char(')');
            return;
        }
    }
    compareFrom(out, columns, values, first, later, strict, dialect, args, notNull);
}

} // namespace

QString keyEqualSql(const KeyColumn &column, const QVariant &value, const Dialect &dialect,
                    std::vector<QVariant> &args) {
    Text out(true);
    equalTerm(out, column, value, dialect, args);
    return out.take();
}

QString keyCompareSql(const std::vector<KeyColumn> &columns, const std::vector<QVariant> &values, KeyOp op,
                      const Dialect &dialect, std::vector<QVariant> &args, size_t first, bool notNull) {
    Text out(true);
    compareTerm(out, columns, values, op, dialect, args, first, notNull);
    return out.take();
}

void keyEqualArgs(const KeyColumn &column, const QVariant &value, const Dialect &dialect,
                  std::vector<QVariant> &args) {
    Text none(false);
    equalTerm(none, column, value, dialect, args);
}

void keyCompareArgs(const std::vector<KeyColumn> &columns, const std::vector<QVariant> &values, KeyOp op,
                    const Dialect &dialect, std::vector<QVariant> &args, size_t first) {
    Text none(false);
    compareTerm(none, columns, values, op, dialect, args, first, false);
}

} // namespace qz::db
