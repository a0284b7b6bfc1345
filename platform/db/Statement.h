#pragma once
// One prepared statement of a session, kept by the session for its SQL text and run with positional values
// in their stored form (Dialect::toStorage). A run binds, executes and is read row by row; reset() ends it
// and lets go of what it holds (on SQLite a reader's shared lock), so callers run one through StatementRun.
#include <cstdint>
#include <vector>

#include <QMetaType>
#include <QString>
#include <QVariant>

#include "platform/db/DbError.h"
#include "platform/db/FieldType.h"

namespace qz::db {

class Statement {
public:
    virtual ~Statement() = default;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QString &sql() const { return m_sql; }

    // Binds the next placeholder: a value in its stored form, or a field's canonical value (FieldValue.h).
    virtual void bind(const QVariant &stored) = 0;
    virtual void bindField(FieldType type, const QVariant &canonical) = 0;
    // Executes with every placeholder bound; a failure resets the statement and throws as SqlAccess::fail
    // does.
    virtual void exec() = 0;
    // Executes a write whose result the caller reads no further. Where the session defers writes
    // (DeferredWrites) it is only sent, and its result is checked when it is read; noRow, when not empty, is
    // the Error thrown when it wrote no row.
    virtual void execWrite(const QString &noRow) {
        exec();
        if (!noRow.isEmpty() && rowsAffected() == 0) throw Error(noRow);
    }
    // The next result row; false past the last.
    virtual bool next() = 0;
    // A column of the current row in the canonical form of a field type (FieldValue.h).
    virtual QVariant value(int column, FieldType type) = 0;
    virtual std::int64_t int64(int column) = 0;
    // The result's columns as Qt's driver describes them (name, value type) and a cell of the current row in
    // the form the driver hands it, for results read without a schema (Query).
    virtual int columnCount() = 0;
    virtual QString columnName(int column) = 0;
    virtual QMetaType columnMetaType(int column) = 0;
    virtual QVariant driverValue(int column) = 0;
    // Of the last exec: rows written, and the key of the row it inserted.
    virtual std::int64_t rowsAffected() = 0;
    virtual std::int64_t lastInsertId() = 0;
    // Ends the run; the statement stays prepared for the next.
    virtual void reset() noexcept = 0;

protected:
    explicit Statement(const QString &sql) : m_sql(sql) {}

private:
    QString m_sql;
};

// One run of a statement, which resets it when it goes, whether or not its rows were read to the end (or its
// values all bound).
class StatementRun {
public:
    explicit StatementRun(Statement &statement) : m_statement(statement) {}
    // Binds the values (stored forms) and executes.
    StatementRun(Statement &statement, const std::vector<QVariant> &values) : StatementRun(statement) {
        for (const QVariant &v : values)
            statement.bind(v);
        statement.exec();
    }
    ~StatementRun() { m_statement.reset(); }
    StatementRun(const StatementRun &) = delete;
    StatementRun &operator=(const StatementRun &) = delete;

    Statement &operator*() const { return m_statement; }
    Statement *operator->() const { return &m_statement; }

private:
    Statement &m_statement;
};

} // namespace qz::db
