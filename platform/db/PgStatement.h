#pragma once
// A statement run on the libpq connection of a session (borrowed from Qt's driver, so transactions and locks
// stay one), without Qt Sql in between: prepared once under a name of its own, executed with its values as
// parameters, and its whole result read at once, so the connection is free again when exec returns. Values
// go and come back as Qt's PostgreSQL driver sends and reads them (a null text or blob is NULL; results keep
// the driver's value types), so both paths see the same stored data and errors.
#include <functional>

#include <QByteArray>

#include "platform/db/PgPipeline.h"
#include "platform/db/Statement.h"
#include "platform/db/StatementText.h"

struct pg_conn;
struct pg_result;

namespace qz::db {

class Database;

class PgStatement final : public Statement {
public:
    // Prepares the text; a text that does not prepare throws as SqlAccess::fail does. numericAsText: NUMERIC
    // columns are read as their decimal text (Qt's high precision) instead of a double.
    PgStatement(const Database &db, pg_conn *connection, const QString &sql, bool numericAsText);
    ~PgStatement() override;

    // The SQL text with Qt's "?" placeholders as PostgreSQL's $1, $2, … (quoted texts and names kept), and
    // how many there are.
    static QString numberedPlaceholders(const QString &sql, int *count);

    void bind(const QVariant &stored) override;
    void bindField(FieldType type, const QVariant &canonical) override;
    void exec() override;
    void execWrite(const QString &noRow) override;
    // Sends the run on the session's pipeline; its rows are handed to use when the pipeline is next read.
    void sendForRows(std::function<void(pg_result *)> use);
    bool next() override;
    QVariant value(int column, FieldType type) override;
    std::int64_t int64(int column) override;
    int columnCount() override;
    QString columnName(int column) override;
    QMetaType columnMetaType(int column) override;
    QVariant driverValue(int column) override;
    std::int64_t rowsAffected() override;
    std::int64_t lastInsertId() override;
    void reset() noexcept override;

private:
    [[noreturn]] void fail(pg_result *result, const char *what);
    void discardPending();
    // Checks that every placeholder has its value and points libpq at them.
    void checkBound();
    // This statement's run with its bound values, as the pipeline sends it.
    PgPipeline::Run pipelineRun() const;
    // Sends the bound run on the pipeline through send(pipeline, run), leaving the statement ready again.
    template <typename Send> void sendOnPipeline(Send send);
    int checkedColumn(int column) const;
    [[noreturn]] void outOfResult(int column) const;

    const Database &m_db;
    pg_conn *m_conn;
    QByteArray m_name;
    bool m_numericAsText;
    int m_parameters = 0;
    // The values bound so far, in their text forms, and where each starts (-1: NULL).
    StatementText m_text;
    std::vector<qsizetype> m_starts; // one for each placeholder
    int m_bound = 0;
    std::vector<const char *> m_pointers; // what libpq is handed
    pg_result *m_result = nullptr;
    int m_row = -1;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace qz::db
