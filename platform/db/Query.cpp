/*
 * Runs one SQL text with named parameters and holds its whole result in memory for cursor-style
 * reading. Setting the text finds the placeholders and, for a plain read or write, also builds a
 * form with "?" marks; open() and exec() run that form on a statement kept by the session, and
 * otherwise give the named text to a QSqlQuery. Parameters belong to the current text, so they are
 * set after it and before a run. Moving, reading and closing afterwards touch just the rows held
 * here.
 */
#include "platform/db/Query.h"

#include <QSqlField>
#include <QSqlRecord>

#include "platform/db/DbError.h"
#include "platform/db/FieldValue.h"
#include "platform/db/SqlAccess.h"

namespace qz::db {

namespace {

// Dates and anything else not listed fall to WideMemo, as text does; setFieldType can give such a
// column another type after the run.
FieldType resultType(QMetaType type) {
    switch (type.id()) {
    case QMetaType::Bool:
        return FieldType::Bool;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Number;
    default:
        return FieldType::WideMemo;
    }
}

// Restores "no time limit" however the run ends.
class TimeoutScope {
public:
    TimeoutScope(Database &db, int ms) : m_db(db), m_on(ms > 0) {
        if (m_on) m_db.setStatementTimeout(ms);
    }
    ~TimeoutScope() {
        if (!m_on) return;
        // The destructor may run while a failed statement's error is unwinding, and a second
        // exception leaving it would end the program, so a failure to lift the limit is swallowed.
        try {
            m_db.setStatementTimeout(0);
        } catch (...) {
        }
    }

private:
    Database &m_db;
    bool m_on;
};

} // namespace

Query::Query(Database &db, const QString &sql) : m_db(db) {
    setName(QStringLiteral("Query"));
    setSql(sql);
}

namespace {

// Walks the placeholders of a text (skipping quoted texts and "::" casts): each one's name and where it is.
template <typename Visit> void placeholders(const QString &sql, Visit visit) {
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside a text, as in 'it''s', reads as two quoted texts side by
            // side, so the walk still ends outside it. An unclosed quote skips to the end of the
            // text.
            const qsizetype end = sql.indexOf(c, i + 1);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            // A colon with no name after it is passed over without a visit. For "x = :id" the
            // visit gets 4 and 7, the colon and the position after the name.
            if (j > i + 1) visit(i, j);
            i = j;
        } else {
            ++i;
        }
    }
}

// A plain read or write, which a session may keep prepared. PostgreSQL refuses to run a kept statement whose
// result columns changed since it was prepared, so there a text that selects "*" runs afresh each time.
bool keepable(const QString &sql, bool postgres) {
    static const char *const kinds[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH"};
    const QString head = sql.trimmed().left(6);
    bool plain = false;
    for (const char *k : kinds)
        plain = plain || head.startsWith(QLatin1String(k), Qt::CaseInsensitive);
    if (!plain || !postgres) return plain;
    for (qsizetype i = sql.indexOf(QLatin1Char('*')); i >= 0; i = sql.indexOf(QLatin1Char('*'), i + 1)) {
        qsizetype j = i - 1;
        while (j >= 0 && sql[j].isSpace())
            --j;
        // A star without an opening parenthesis before it counts even as a multiplication or
        // inside a quoted text: "a * 2" merely loses the kept statement.
        if (j < 0 || sql[j] != QLatin1Char('(')) return false; // COUNT(*) is fine
    }
    return true;
}

} // namespace

QStringList Query::parameterNames(const QString &sql) {
    QStringList names;
    placeholders(sql, [&](qsizetype i, qsizetype j) {
        const QString name = sql.mid(i + 1, j - i - 1);
        if (!names.contains(name, Qt::CaseInsensitive)) names << name;
    });
    return names;
}

void Query::setSql(const QString &sql) {
    close();
    m_sql = sql;
    m_names = parameterNames(sql);
    m_params.clear();
    m_positional.clear();
    m_uses.clear();
    if (!keepable(sql, m_db.dialect().isPostgres())) return;
    qsizetype done = 0;
    // "x = :Id OR y = :id" becomes "x = ? OR y = ?" with the uses "id" and "id": a name met twice
    // takes two marks but has one stored value.
    placeholders(sql, [&](qsizetype i, qsizetype j) {
        m_positional += QStringView(sql).mid(done, i - done);
        m_positional += QLatin1Char('?');
        m_uses.push_back(sql.mid(i + 1, j - i - 1).toLower());
        done = j;
    });
    m_positional += QStringView(sql).mid(done);
}

bool Query::runKept(bool readRows, std::int64_t *affected) {
    if (m_positional.isEmpty()) return false;
    // The values are gathered first, so a missing one throws before a statement is fetched or a
    // limit set. The pointers stay good because m_params does not change during the run.
    std::vector<const QVariant *> values;
    values.reserve(m_uses.size());
    for (const QString &name : m_uses) {
        auto it = m_params.constFind(name);
        if (it == m_params.constEnd())
            throw Error(QStringLiteral("Parâmetro %1 da consulta sem valor").arg(name));
        values.push_back(&it.value());
    }
    const auto run = [&] {
        // Statement, values and limit are set up inside the lambda, so a repeated run starts over
        // with all three.
        Statement &st = m_db.queryStatement(m_positional);
        StatementRun running(st);
        for (const QVariant *v : values)
            st.bind(*v);
        // Declared after the StatementRun, so the limit is lifted before that object goes; the
        // rows and the count are read while both are still alive.
        TimeoutScope scope(m_db, m_timeoutMs);
        st.exec();
        if (readRows) readResult(st);
        if (affected) *affected = st.rowsAffected();
        return true;
    };
    // A write is not sent twice: the first may have been stored before the connection went.
    return readRows ? m_db.readRetrying(run) : run();
}

// Appends to m_rows, which open() has emptied through close(). Column types are settled first
// because each value is converted by its column's type.
void Query::readResult(Statement &st) {
    std::vector<ColumnDef> fields;
    const int count = st.columnCount();
    for (int i = 0; i < count; ++i) {
        QString name = st.columnName(i);
        if (name.isEmpty()) name = QStringLiteral("Column%1").arg(i + 1);
        fields.push_back(ColumnDef{name, resultType(st.columnMetaType(i)), 0, ColumnDef::Default::None});
    }
    while (st.next()) {
        std::vector<QVariant> row(fields.size());
        for (size_t i = 0; i < fields.size(); ++i)
            row[i] = value::fromStorage(fields[i].type, st.driverValue(int(i)));
        m_rows.push_back(std::move(row));
    }
    setFields(std::move(fields));
}

void Query::setParam(const QString &name, const Variant &v) {
    if (!m_names.contains(name, Qt::CaseInsensitive))
        throw Error(QStringLiteral("Parâmetro %1 não existe na consulta").arg(name));
    QVariant stored;
    switch (v.kind()) {
    case Variant::Kind::Empty:
    // The invalid QVariant left here is null, yet it is inserted below, so the parameter counts as
    // given.
    case Variant::Kind::Null:
        break;
    case Variant::Kind::Integer:
    case Variant::Kind::Int64:
        stored = QVariant(qlonglong(v.toInt64()));
        break;
    case Variant::Kind::Double:
        stored = QVariant(v.toDouble());
        break;
    case Variant::Kind::Currency:
        stored = QVariant(qlonglong(v.toCurrency().raw()));
        break;
    case Variant::Kind::Date:
        stored = QVariant(v.toDateTime().value());
        break;
    case Variant::Kind::String:
        stored = QVariant(v.toString());
        break;
    case Variant::Kind::Boolean:
        stored = m_db.dialect().toStorage(FieldType::Bool, QVariant(v.toBool()));
        break;
    }
    // Lower-case keys let runKept() and prepared() find the value whatever the case used here or
    // in the text.
    m_params.insert(name.toLower(), stored);
}

void Query::setParam(const QString &name, const QByteArray &v) {
    if (!m_names.contains(name, Qt::CaseInsensitive))
        throw Error(QStringLiteral("Parâmetro %1 não existe na consulta").arg(name));
    m_params.insert(name.toLower(), QVariant(v));
}

void Query::setNull(const QString &name) {
    setParam(name, Variant::null());
}

namespace {

QSqlQuery prepared(const Database &db, const QString &sql, const QStringList &names,
                   const QHash<QString, QVariant> &params) {
    QSqlQuery q = SqlAccess::newQuery(db);
    // With high precision Qt's PostgreSQL driver returns NUMERIC as text, which keeps digits a
    // double would round.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) SqlAccess::fail(db, q.lastError(), sql);
    for (const QString &name : names) {
        auto it = params.constFind(name.toLower());
        if (it == params.constEnd())
            throw Error(QStringLiteral("Parâmetro %1 da consulta sem valor").arg(name));
        q.bindValue(QLatin1Char(':') + name, it.value());
    }
    return q;
}

} // namespace

void Query::open() {
    close();
    if (runKept(true, nullptr)) {
        m_open = true;
        m_pos = 0;
        m_atBof = true;
        return;
    }
    QSqlQuery q = prepared(m_db, m_sql, m_names, m_params);
    {
        TimeoutScope scope(m_db, m_timeoutMs);
        if (!q.exec()) SqlAccess::fail(m_db, q.lastError(), m_sql);
        const QSqlRecord rec = q.record();
        std::vector<ColumnDef> fields;
        for (int i = 0; i < rec.count(); ++i) {
            QString name = rec.fieldName(i);
            if (name.isEmpty()) name = QStringLiteral("Column%1").arg(i + 1);
            fields.push_back(
                ColumnDef{name, resultType(rec.field(i).metaType()), 0, ColumnDef::Default::None});
        }
        while (q.next()) {
            std::vector<QVariant> row(fields.size());
            for (size_t i = 0; i < fields.size(); ++i)
                row[i] = value::fromStorage(fields[i].type, q.value(int(i)));
            m_rows.push_back(std::move(row));
        }
        q.finish();
        setFields(std::move(fields));
    }
    // Set last, so a run that throws leaves the query closed.
    m_open = true;
    m_pos = 0;
    m_atBof = true;
}

std::int64_t Query::exec() {
    close();
    std::int64_t affected = 0;
    try {
        if (runKept(false, &affected)) {
            m_db.bumpGeneration();
            return affected;
        }
    } catch (...) {
        m_db.bumpGeneration(); // a failed write may have written part of its rows
        throw;
    }
    QSqlQuery q = prepared(m_db, m_sql, m_names, m_params);
    {
        TimeoutScope scope(m_db, m_timeoutMs);
        if (!q.exec()) SqlAccess::fail(m_db, q.lastError(), m_sql);
        // Read before finish(): Qt reports -1 for a query that is no longer active.
        affected = q.numRowsAffected();
        q.finish();
    }
    m_db.bumpGeneration(); // the statement may have written any table
    return affected;
}

// Text, parameters and field definitions stay, so the same query can be opened again as it is.
void Query::close() {
    m_open = false;
    m_rows.clear();
    m_pos = 0;
    m_atBof = true;
}

void Query::setFieldType(const QString &field, FieldType type) {
    const int i = requireField(field);
    std::vector<ColumnDef> fields;
    for (int k = 0; k < fieldCount(); ++k)
        fields.push_back(fieldDef(k));
    fields[size_t(i)].type = type;
    // Rows already read are converted from the value they hold now. The next open() takes the
    // types from the driver again, so this call has to follow each one.
    for (std::vector<QVariant> &row : m_rows)
        row[size_t(i)] = value::fromStorage(type, row[size_t(i)]);
    setFields(std::move(fields));
}

void Query::next() {
    // The position may reach one past the last row, which is eof(): with 3 rows it stops at 3.
    if (m_pos < m_rows.size()) ++m_pos;
    m_atBof = false;
}

void Query::prior() {
    if (m_pos == 0) {
        m_atBof = true;
        return;
    }
    --m_pos;
}

QVariant Query::value(int index) {
    // Past the end the last row still answers, and an empty result gives an invalid QVariant. The
    // index is taken as a valid field position.
    if (m_pos >= m_rows.size()) {
        if (m_rows.empty()) return QVariant();
        return m_rows.back()[size_t(index)];
    }
    return m_rows[m_pos][size_t(index)];
}

void Query::setValue(int index, QVariant) {
    throw Error(
        QStringLiteral("O resultado da consulta é somente leitura (campo %1)").arg(fieldDef(index).name));
}

} // namespace qz::db
