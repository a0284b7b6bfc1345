#pragma once
// The writes of a PostgreSQL session whose results nobody reads at once: sent in libpq's pipeline mode and
// not waited for. Their results are read in order, in one round trip, when a statement that needs an answer
// runs (it joins the pipeline), when the transaction ends, or before anything else uses the connection. The
// first write that failed then throws the error its own statement would have thrown, once the rest of the
// pipeline is read and the connection is out of pipeline mode, so the session can roll back as usual.
#include <functional>
#include <vector>

#include <QByteArray>
#include <QSqlError>
#include <QString>

struct pg_conn;
struct pg_result;

namespace qz::db {

class Database;

class PgPipeline {
public:
    PgPipeline(const Database &db, pg_conn *connection) : m_db(db), m_conn(connection) {}
    ~PgPipeline();
    PgPipeline(const PgPipeline &) = delete;
    PgPipeline &operator=(const PgPipeline &) = delete;

    bool pending() const { return !m_pending.empty(); }
    // Whether a pending write is checked here for the rows it wrote: the server does not know that as a
    // failure, so a COMMIT must not follow it before it is read.
    bool checksRows() const;

    // A statement run sent on the pipeline: a prepared statement's name with its values, or (no values, no
    // name) a text of its own.
    struct Run {
        QByteArray name; // the prepared statement, or empty for text
        QByteArray text;
        int count = 0;
        const char *const *values = nullptr;
        QString sql; // what errors name
    };

    // Sends a write and leaves its result for later. noRow, when not empty: the Error its result throws
    // when it wrote no row.
    void send(const Run &run, const QString &noRow);
    // Sends a statement whose rows are wanted, but not yet: they are handed to use when its result is read
    // with the others (not when a write before it failed).
    void sendForRows(const Run &run, std::function<void(pg_result *)> use);
    // Reads every pending result, then (given one) the result of a statement sent last, which the caller
    // owns. A failure throws the first one's error; the statement's own result is then let go of.
    pg_result *settle(const Run *joined = nullptr);
    // Reads what is pending and forgets it, failures included (the transaction is being rolled back).
    void discard() noexcept;

private:
    struct Pending {
        QString sql;
        QString noRow;
        std::function<void(pg_result *)> use;
    };
    struct Failure {
        bool failed = false;
        QString noRow; // a write that found no row
        QSqlError error;
        QString sql;
    };

    void enter();
    bool sendRun(const Run &run);
    // Sends on the pipeline; a run the connection refuses ends the pipeline and throws.
    void sendOrRaise(const Run &run);
    // Reads up to the sync; the joined statement's result, when it succeeded, is kept in *joinedResult.
    void readAll(size_t expected, Failure *failure, pg_result **joinedResult, const QString &joinedSql);
    void leave() noexcept;
    [[noreturn]] void raise(const Failure &failure) const;

    const Database &m_db;
    pg_conn *m_conn;
    bool m_on = false;
    std::vector<Pending> m_pending;
};

} // namespace qz::db
