#pragma once
// A statement run through Qt Sql (the PostgreSQL path): a prepared, forward-only QSqlQuery with positional
// values, read through the one conversion of driver values into canonical ones.
#include <vector>

#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/db/Statement.h"

namespace qz::db {

class Database;

class SqlQueryStatement final : public Statement {
public:
    // Prepares the text; a text that does not prepare throws as SqlAccess::fail does.
    SqlQueryStatement(const Database &db, QSqlQuery query, const QString &sql);

    void bind(const QVariant &stored) override;
    void bindField(FieldType type, const QVariant &canonical) override;
    void exec() override;
    bool next() override;
    QVariant value(int column, FieldType type) override;
    std::int64_t int64(int column) override;
    int columnCount() override;
    QString columnName(int column) override;
    QMetaType columnMetaType(int column) override;
    QVariant driverValue(int column) override { return m_query.value(column); }
    std::int64_t rowsAffected() override;
    std::int64_t lastInsertId() override;
    void reset() noexcept override;

private:
    const Database &m_db;
    QSqlQuery m_query;
    const QSqlRecord &record();

    QSqlRecord m_record; // of the last exec, read when first asked for
    bool m_haveRecord = false;
    int m_next = 0;
    // What the query holds at each placeholder: Qt keeps bound values from one run to the next.
    std::vector<QVariant> m_bound;
};

} // namespace qz::db
