#pragma once
// A session on the store database: SQLite file or PostgreSQL server. It owns one connection, which is used
// from the thread that opened it; connectAgain() gives another thread its own connection to the same store.
#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/ConnectionInfo.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/SchemaDef.h"
#include "platform/db/Statement.h"

struct pg_conn;

namespace qz::db {

class PgPipeline;

struct OpenOptions {
    QString password;         // PostgreSQL password, from the settings; never logged
    int busyTimeoutMs = 5000; // SQLite: how long a statement waits for another connection's lock
    int lockWaitMs = 2000;    // how long one transaction start waits for its locks before it is a conflict
    bool foreignKeys = true;  // SQLite: enforce the foreign keys the schema declares
    // PostgreSQL: a connection the server dropped is opened again, in place, before the next statement
    // outside a transaction (the datasets of the session keep working); off, it stays lost.
    bool reconnect = false;
};

class Database {
public:
    static std::unique_ptr<Database> open(const QString &url, const OpenOptions &options = {});
    static std::unique_ptr<Database> open(const ConnectionInfo &info, const OpenOptions &options = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // A new connection to the same store with the same schema; call it on the thread that will use it.
    std::unique_ptr<Database> connectAgain() const;

    const ConnectionInfo &info() const { return m_info; }
    Backend backend() const { return m_dialect.backend(); }
    const Dialect &dialect() const { return m_dialect; }
    const OpenOptions &options() const { return m_options; }

    // The table definitions the datasets of this session use (owned by the caller, kept alive while open).
    void setSchema(const Schema *schema) { m_schema = schema; }
    const Schema *schema() const { return m_schema; }
    // Unknown name throws "Tabela desconhecida: <name>".
    const TableDef &tableDef(const QString &name) const;

    // Tables present in the database (not the schema).
    QStringList tableNames();
    bool tableExists(const QString &name);
    void forgetCatalog() { m_catalog.clear(); }

    // Transactions. begin locks the listed tables (SQLite: the whole file with BEGIN IMMEDIATE; PostgreSQL:
    // LOCK TABLE ... IN SHARE ROW EXCLUSIVE MODE in alphabetical order). A lock not had within lockWaitMs
    // throws LockConflict and leaves no transaction open.
    bool inTransaction() const;
    void beginTransaction(const QStringList &lockTables = {});
    void commit();
    void rollback();
    // Whether writes whose results are not read are sent without waiting for them (DeferredWrites.h):
    // PostgreSQL, in a transaction, while a DeferredWrites guard lives.
    bool defersWrites() const { return m_deferDepth > 0 && m_pgInTransaction && m_pipeline; }
    // Whether no other session can write the table until the open transaction ends (SQLite: any transaction
    // once it has read; PostgreSQL: a table the transaction locked).
    bool holdsTable(const QString &table) const;

    // Keys taken ahead, in one statement, from the identity sequences of tables (PostgreSQL, in a
    // transaction; elsewhere nothing): a table's next inserts whose key is null take them in ascending order
    // and read nothing back, so they can be deferred. Keys left when the transaction ends are dropped, as a
    // rolled-back insert's key is.
    void reserveKeys(const std::vector<std::pair<QString, int>> &counts);
    void reserveKeys(const QString &table, int n) { reserveKeys({{table, n}}); }
    // The next key reserved for a table, or 0 when none is left.
    std::int64_t takeReservedKey(const QString &table);

    // Last value handed out by a table's auto-increment column (0 when none yet), and setting it.
    std::int64_t lastAutoInc(const QString &table);
    void setLastAutoInc(const QString &table, std::int64_t value);

    // Runs one statement without parameters; failures throw.
    void execute(const QString &sql);
    // The statement of an SQL text with "?" placeholders, prepared once per connection and kept (at one
    // address) until the session closes; run it through StatementRun. SQLite's run on the library itself.
    Statement &statement(const QString &sql);
    // The same for the texts of Query: numbers read at full precision, and held only while a run lasts (the
    // session keeps the most recent ones, so texts built per call do not pile up).
    Statement &queryStatement(const QString &sql);
    // Whether the connection to a database server is gone (the server stopped or dropped it). Cheap: no
    // round trip; an idle connection that the server closed is seen as such. Always false for SQLite.
    bool connectionLost() const;
    // With OpenOptions::reconnect, outside a transaction: a lost connection is replaced by a new one to the
    // same store (statements are prepared again on it). True when it was; throws Unavailable when the server
    // does not answer yet, and the next call tries again.
    bool reconnectIfLost();
    // Moves on each time the session's connection is replaced; what keeps a statement of the session checks
    // it before using it.
    std::uint64_t connectionEpoch() const { return m_epoch; }
    // Runs a read; one that failed because the connection was lost runs once more on a new connection
    // (with OpenOptions::reconnect, outside a transaction).
    template <class F> decltype(auto) readRetrying(F &&read) {
        try {
            return read();
        } catch (const Unavailable &e) {
            if (!retryAfterLoss(e)) throw;
        }
        return read();
    }

    // Counters that tell datasets their buffered rows may be stale: generation moves on every transaction
    // start, commit, rollback and untracked write; a table's version on every write to it through this
    // session.
    std::uint64_t generation() const { return m_generation; }
    void bumpGeneration() { ++m_generation; }
    std::uint64_t tableVersion(const QString &table) { return *versionSlot(table); }
    void noteWrite(const QString &table) { ++*versionSlot(table); }
    // The counter itself, which stays at one address while the session lives.
    std::uint64_t *versionSlot(const QString &table);

    // Limits the next statements to ms milliseconds (0: no limit).
    void setStatementTimeout(int ms);
    int statementTimeout() const { return m_timeoutMs; }

    QString journalMode();
    // The file systems SQLite's main file goes through, outermost first ("qz-runs/unix"); empty on
    // PostgreSQL.
    QString sqliteVfsName() const;
    static int sqliteLibraryVersion();
    // Whether WAL is safe with a library version: releases from 3.51.3 on, and the fixed 3.44.6 and 3.50.7.
    static bool sqliteWalSafe(int version);

private:
    // The driver side (SqlAccess.h) stays inside this layer.
    friend class SqlAccess;
    friend class DeferredWrites;
    friend class PgStatement;
    struct Sql;

    Database(const ConnectionInfo &info, const OpenOptions &options);
    void openSqlite();
    void openPostgres();
    void connectPostgres();
    bool retryAfterLoss(const Unavailable &e);
    void setBusyTimeout(int ms);
    void *sqliteHandle() const;
    // The driver's libpq connection while a PostgreSQL session is open, else null.
    pg_conn *postgresHandle() const;
    // Statements separated by "; " run in one round trip on PostgreSQL's own connection, in turn elsewhere.
    void executeScript(const QString &sql);
    void findSqliteHandle();
    // Reads the results of the deferred writes before the connection is used otherwise; the first failure
    // (or one kept from the end of a guard) throws.
    void settleWrites() const;
    // The same where nothing may throw: a failure is kept for the next settleWrites.
    void settleQuietly() const noexcept;
    void throwKeptFailure() const;
    PgPipeline *pipeline() const { return m_pipeline.get(); }
    QString autoIncSequence(const QString &table);
    void dropReservedKeys();
    // The statement of a transaction command, prepared on first use and kept in its slot.
    Statement &transactionStatement(Statement *&slot, const QString &sql);
    // What a PostgreSQL transaction start locks for a list of tables: the names in lower case, once each, in
    // order, and the text that starts it.
    struct LockPlan {
        QStringList asked, names;
        QString sql;
    };
    const LockPlan &lockPlan(const QStringList &tables);

    ConnectionInfo m_info;
    OpenOptions m_options;
    Dialect m_dialect;
    QString m_name;
    std::unique_ptr<Sql> m_sql;
    // Connections replaced after a loss, with the statements made on them, freed with the session (a caller
    // may still hold one of those statements while the connection is replaced).
    struct Retired;
    std::vector<std::unique_ptr<Retired>> m_retired;
    std::uint64_t m_epoch = 0;
    void *m_sqlite = nullptr; // the driver's sqlite3 handle while the connection is open
    const Schema *m_schema = nullptr;
    bool m_pgInTransaction = false;
    QStringList m_pgLocked;      // the tables the open PostgreSQL transaction locked, in lower case
    mutable bool m_lost = false; // the server ended this session (seen in a statement's error)
    int m_timeoutMs = 0;
    int m_busyMs = 0; // how long a locked SQLite file is waited for
    int m_pgSessionTimeoutMs = 0;
    std::uint64_t m_generation = 1;
    std::unordered_map<QString, std::unique_ptr<std::uint64_t>> m_tableVersions;
    QHash<QString, bool> m_catalog;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_cache;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_queryCache;
    Statement *m_begin = nullptr; // SQLite's transaction commands, kept in m_cache
    Statement *m_commit = nullptr;
    Statement *m_rollback = nullptr;
    std::vector<LockPlan> m_lockPlans;
    struct Deadline;
    std::unique_ptr<Deadline> m_deadline;
    std::unique_ptr<PgPipeline> m_pipeline; // PostgreSQL only
    int m_deferDepth = 0;
    // Reserved keys, by table name in lower case, in the order they are handed out; whether a reservation's
    // rows are still to be read from the pipeline.
    std::unordered_map<QString, std::vector<std::int64_t>> m_reserved;
    bool m_reservationPending = false;
    QHash<QString, QString> m_sequences;
    mutable std::exception_ptr m_keptFailure; // of deferred writes read where nothing could throw
};

} // namespace qz::db
