/*
 * Decides whether a query result can be edited in place and writes a changed cell back to its row.
 * EditableResult::of runs the statement text through singleTable, looks the table up in the schema
 * and maps the result fields to stored columns, noting which one carries the row key. write then
 * turns the typed text into a canonical value, finds the row by that key through a Table cursor
 * and posts the change. The object keeps pointers to the database and the table definition, so
 * both must outlive it.
 */
#include "platform/db/EditableResult.h"

#include <QStringList>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace qz::db {

namespace {

// One lexical piece of a statement. Word holds unquoted names and keywords alike; digits,
// operators and punctuation come out as Other, one character at a time.
struct SqlToken {
    enum Kind { Word, Quoted, Text, Other } kind;
    QString text; // quoted names without their quotes
    QString lower;
};

// The statement's tokens; false when it holds a comment or an unclosed quote, which are not read further.
bool tokens(const QString &sql, std::vector<SqlToken> &out) {
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            const QString word = sql.mid(i, j - i);
            out.push_back({SqlToken::Word, word, word.toLower()});
            i = j;
        } else if (c == u'"' || c == u'\'' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString text;
            qsizetype j = i + 1;
            // A doubled closing quote stands for one quote character inside the text, so "a""b"
            // yields a"b. Names in square brackets have no such escape and end at the first
            // closing bracket.
            for (;; ++j) {
                if (j >= n) return false;
                if (sql[j] == close) {
                    if (j + 1 < n && sql[j + 1] == close && c != u'[') {
                        text += close;
                        ++j;
                        continue;
                    }
                    break;
                }
                text += sql[j];
            }
            out.push_back({c == u'\'' ? SqlToken::Text : SqlToken::Quoted, text, text.toLower()});
            i = j + 1;
        } else if ((c == u'-' && i + 1 < n && sql[i + 1] == u'-') ||
                   (c == u'/' && i + 1 < n && sql[i + 1] == u'*')) {
            return false;
        } else {
            out.push_back({SqlToken::Other, QString(c), QString(c)});
            ++i;
        }
    }
    return true;
}

// Keywords are Words too and pass this test, so callers must rule them out themselves where a
// keyword would change the meaning.
bool isName(const SqlToken &t) {
    return t.kind == SqlToken::Word || t.kind == SqlToken::Quoted;
}

// An index past the end gives false, which lets callers look ahead without a bounds check. Quoted
// names and string literals do not match, so a column written as "from" is not taken for the
// keyword.
bool is(const std::vector<SqlToken> &t, size_t i, const char *text) {
    return i < t.size() && t[i].kind != SqlToken::Text && t[i].kind != SqlToken::Quoted &&
           t[i].lower == QLatin1String(text);
}

// Turns what the user typed into the canonical value of the column. Texts are kept as typed, so an
// empty one stays an empty text; for the other types blank input gives Null.
QVariant canonicalOf(const value::Target &t, const QString &text) {
    const FieldType type = t.column.type;
    if (isTextType(type)) return value::fromString(t, text);
    const QString s = text.trimmed();
    if (s.isEmpty()) return {};
    // Money is read here as the raw count and not through value::fromString, which would parse an
    // amount: typing 12500 stores 1.25.
    if (type == FieldType::Money) {
        bool ok = false;
        const qlonglong raw = s.toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("Valor inválido para %1.%2: %3").arg(t.owner, t.column.name, text));
        return QVariant(raw);
    }
    // Dates are typed as day counts, with comma or point as the decimal mark. 45000,5 becomes
    // 45000.5 in a DateTime column and 45000 in a Date column, where fromDouble drops the part of
    // the day.
    if (isDateType(type)) {
        bool ok = false;
        const double d = QString(s).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            throw Error(QStringLiteral("Valor inválido para %1.%2: %3").arg(t.owner, t.column.name, text));
        return value::fromDouble(t, d);
    }
    return value::fromString(t, s);
}

} // namespace

// Walks the tokens as select, a list of plain or qualified columns or stars, from, and one table
// name. Whatever departs from that shape returns an empty name, so an unfamiliar statement ends up
// read-only.
QString EditableResult::singleTable(const QString &sql) {
    QString text = sql.trimmed();
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    std::vector<SqlToken> t;
    if (!tokens(text, t) || !is(t, 0, "select")) return {};
    size_t i = 1;
    QStringList qualifiers;
    for (;;) {
        if (is(t, i, "*")) {
            ++i;
        } else if (i < t.size() && isName(t[i])) {
            // These would otherwise pass as column names, being Words. With distinct, one result
            // row may stand for several stored rows.
            if (t[i].kind == SqlToken::Word &&
                (t[i].lower == QLatin1String("distinct") || t[i].lower == QLatin1String("all")))
                return {};
            if (is(t, i + 1, ".")) {
                // The table name is not known yet at this point, so qualifiers are collected and
                // compared with it at the end.
                qualifiers << t[i].lower;
                i += 2;
                if (is(t, i, "*") || (i < t.size() && isName(t[i])))
                    ++i;
                else
                    return {};
            } else {
                ++i;
            }
        } else {
            return {};
        }
        // After a column only a comma or from may follow. This turns away expressions, function
        // calls and column aliases: in "select a b from t" the word b stops the scan.
        if (is(t, i, ",")) {
            ++i;
            continue;
        }
        if (is(t, i, "from")) break;
        return {};
    }
    ++i;
    if (i >= t.size() || !isName(t[i])) return {};
    const QString table = t[i].text;
    ++i;
    // Another token right after the table would be an alias, a second table or a schema prefix,
    // and none of them is handled here.
    if (i < t.size() && !is(t, i, "where") && !is(t, i, "order") && !is(t, i, "limit") && !is(t, i, "offset"))
        return {};
    // Looks through the rest of the statement, subqueries included, for words that combine or
    // group rows.
    for (; i < t.size(); ++i)
        for (const char *k : {"join", "union", "intersect", "except", "group", "having", "window"})
            if (is(t, i, k)) return {};
    for (const QString &q : qualifiers)
        if (q != table.toLower()) return {};
    return table;
}

std::optional<EditableResult> EditableResult::of(Database &db, const Query &query) {
    const QString name = singleTable(query.sql());
    if (name.isEmpty() || !db.schema()) return std::nullopt;
    const TableDef *def = db.schema()->find(name);
    if (!def) return std::nullopt;
    EditableResult r(db, *def);
    const QString key = def->rowKeyColumn();
    for (int f = 0; f < query.fieldCount(); ++f) {
        const ColumnDef &field = query.fieldDef(f);
        r.m_resultFields.push_back(field);
        r.m_column.push_back(def->columnIndex(field.name));
        if (field.name.compare(key, Qt::CaseInsensitive) == 0) {
            if (r.m_keyField >= 0) return std::nullopt; // the same name twice: which one is the row's?
            r.m_keyField = f;
            // The key is marked as having no stored column, which makes editable() refuse it;
            // changing it would lose the link between the shown row and the stored one.
            r.m_column.back() = -1;
        }
    }
    // Without the key in the result there is no way to tell which stored row a cell belongs to.
    if (r.m_keyField < 0) return std::nullopt;
    return r;
}

bool EditableResult::editable(int field) const {
    if (field < 0 || size_t(field) >= m_column.size() || m_column[size_t(field)] < 0) return false;
    return m_def->columns()[size_t(m_column[size_t(field)])].type != FieldType::AutoInc;
}

QVariant EditableResult::write(const std::vector<QVariant> &row, int field, const QString &text) {
    if (!editable(field) || size_t(m_keyField) >= row.size())
        throw Error(QStringLiteral("A coluna não pode ser alterada nesta consulta"));
    const ColumnDef &column = m_def->columns()[size_t(m_column[size_t(field)])];
    // Converted before the table is opened, so text that does not fit the column throws with no
    // row in edit state.
    const QVariant canonical = canonicalOf(value::Target{column, m_table}, text);
    const ColumnDef keyDef{m_def->rowKeyColumn(), FieldType::Int64};
    const std::int64_t key = value::toInt64(value::Target{keyDef, m_table}, row[size_t(m_keyField)]);
    Table t(*m_db, m_table);
    t.open();
    // The row may have been deleted since the query ran.
    if (!t.gotoRowId(key))
        throw Error(QStringLiteral("O registro %1 = %2 de %3 não existe mais")
                        .arg(keyDef.name)
                        .arg(key)
                        .arg(m_table));
    t.edit();
    try {
        t.setValue(t.requireField(column.name), canonical);
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
    // Goes through the stored form and back by the result field's type, which can differ from the
    // column's, so the cell holds what the query itself would show.
    return value::fromStorage(m_resultFields[size_t(field)].type,
                              m_db->dialect().toStorage(column.type, canonical));
}

} // namespace qz::db
