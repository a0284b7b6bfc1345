/*
 * Opens, drives and closes one connection to a SQLite file or a PostgreSQL server. Statements are
 * cached by their text. On PostgreSQL writes may wait in a pipeline, so code that uses the
 * connection directly settles them first, and a failure caught where nothing may be thrown is kept
 * for the next settle or commit. A lost PostgreSQL connection is replaced outside a transaction,
 * and the old one is set aside with its statements. Driver errors end in SqlAccess::fail, which
 * picks the exception to throw.
 */
#include "platform/db/Database.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <libpq-fe.h>
#include <poll.h>

#include <QDeadlineTimer>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QThread>
#include <sqlite3.h>

#include "platform/db/DbError.h"
#include "platform/db/PgPipeline.h"
#include "platform/db/PgStatement.h"
#include "platform/db/SqlAccess.h"
#include "platform/db/SqlQueryStatement.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/SqliteVfs.h"

namespace qz::db {

namespace {

// Gives a distinct Qt connection name per Database and per reconnection; addDatabase with a name
// already in use would replace the other connection.
std::atomic<int> g_connectionCounter{0};

// SQLite's extended codes keep the primary code in the low byte: 261 & 0xff is 5, SQLITE_BUSY. The
// PostgreSQL codes are lock not available, deadlock detected and serialization failure.
bool isLockError(Backend backend, const QSqlError &error) {
    const QString code = error.nativeErrorCode();
    if (backend == Backend::Sqlite) {
        bool ok = false;
        const int n = code.toInt(&ok);
        return ok && ((n & 0xff) == SQLITE_BUSY || (n & 0xff) == SQLITE_LOCKED);
    }
    return code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001");
}

// Foreign key, not-null and check violations answer false here and reach the caller as a plain
// Error.
bool isKeyViolation(Backend backend, const QSqlError &error) {
    const QString code = error.nativeErrorCode();
    if (backend == Backend::Postgres) return code == QLatin1String("23505");
    bool ok = false;
    const int n = code.toInt(&ok);
    if (!ok) return false;
    if (n == SQLITE_CONSTRAINT_UNIQUE || n == SQLITE_CONSTRAINT_PRIMARYKEY) return true;
    // Without the extended code only the text tells a unique key from the other constraints.
    return n == SQLITE_CONSTRAINT && error.databaseText().contains(QLatin1String("UNIQUE constraint"));
}

// Why a PostgreSQL connection failed. The driver gives no SQLSTATE for a failed connection and the server's
// text may be in any language, so the server's maintenance database is asked with the same credentials: it
// answers when only the named database is missing.
Unavailable::Reason openFailureReason(const ConnectionInfo &info, const QString &password) {
    // These arrays must outlive the connect call below, because the values array holds bare
    // pointers into them.
    const QByteArray host = info.host.toUtf8(), port = QByteArray::number(info.port),
                     user = info.user.toUtf8(), pass = password.toUtf8();
    const char *keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", nullptr};
    const char *values[] = {host.constData(), port.constData(),
                            user.constData(), pass.isEmpty() ? nullptr : pass.constData(),
                            "postgres",       "10",
                            nullptr};
    // A null value counts as not given, so an empty password leaves libpq to its own defaults.
    // PQfinish is due even when the attempt failed, and the error text is copied before it.
    PGconn *probe = PQconnectdbParams(keys, values, 0);
    const bool answered = probe && PQstatus(probe) == CONNECTION_OK;
    const QString text = probe ? QString::fromUtf8(PQerrorMessage(probe)) : QString();
    PQfinish(probe);
    // When the wanted database is the maintenance one itself, its answer cannot mean that the name
    // is missing.
    if (answered)
        return info.database == QLatin1String("postgres") ? Unavailable::Reason::Refused
                                                          : Unavailable::Reason::NoDatabase;
    // libpq's own words for a server that was not reached (they are not translated on this system).
    for (const char *unreached : {"could not connect", "Connection refused", "timeout expired",
                                  "could not translate host name", "No route to host"})
        if (text.contains(QLatin1String(unreached), Qt::CaseInsensitive))
            return Unavailable::Reason::Unreachable;
    // The server was reached but turned the probe down, or its words are not in the list above.
    return Unavailable::Reason::Refused;
}

// Waits for another connection's lock in short naps: SQLite's own handler sleeps ever longer (up to 100 ms a
// nap), so a terminal waiting behind another's short sale slept far past the moment the lock came free. The
// naps add up to at least the time allowed.
int busyWait(void *allowedMs, int count) {
    // SQLite passes the number of earlier calls for the same lock. Count 40 means 40 ms waited;
    // count 150 means 100 + 50 * 10 = 600 ms, so with 600 allowed that call returns 0 and the
    // statement fails as busy.
    const int allowed = *static_cast<const int *>(allowedMs);
    constexpr int kShortNaps = 100; // of 1 ms, then naps of 10 ms
    const int waited = count < kShortNaps ? count : kShortNaps + (count - kShortNaps) * 10;
    if (waited >= allowed) return 0;
    QThread::usleep(count < kShortNaps ? 1000 : 10000);
    return 1;
}

// A name in lower case against one in any case. Asked for every write, with the schema's names, which are
// plain ASCII: those are told apart here, any other letter by Qt's comparison.
bool sameName(const QString &lower, const QString &name) {
    if (lower.size() != name.size()) return false;
    const QChar *a = lower.constData(), *b = name.constData();
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        if (x >= 0x80 || y >= 0x80) return lower.compare(name, Qt::CaseInsensitive) == 0;
        // Just the second name may hold the capital: "id" matches "ID", but "ID" against "id"
        // gives false. The caller must therefore lower the first name beforehand.
        if (y < u'A' || y > u'Z' || y + (u'a' - u'A') != x) return false;
    }
    return true;
}

// A nonzero answer makes SQLite interrupt the running statement; fail recognises the resulting
// code 9 as a timeout.
int progressAbort(void *deadline) {
    return static_cast<QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0;
}

} // namespace

// SQLite holds a pointer to this timer between calls, so it lives on the heap and is reset in
// place when the limit changes.
struct Database::Deadline {
    QDeadlineTimer timer;
};

// The queries belong to the connection beside them, so code that closes it clears them first.
struct Database::Sql {
    QSqlDatabase db;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> statements;
};

// What is left of a lost connection. It is kept until the Database is destroyed, so references
// handed out earlier by statement, queryStatement or SqlAccess::prepared still point at live
// objects after a reconnection.
struct Database::Retired {
    QString name;
    std::unique_ptr<Sql> sql;
    std::unique_ptr<PgPipeline> pipeline;
    std::unordered_map<QString, std::unique_ptr<Statement>> cache, queryCache;
    ~Retired() {
        // Statements and the pipeline go before the connection they were made on.
        pipeline.reset();
        queryCache.clear();
        cache.clear();
        sql->statements.clear();
        if (sql->db.isOpen()) sql->db.close();
        // removeDatabase expects no QSqlDatabase still referring to the name, so this one is
        // emptied first.
        sql->db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

Database::Database(const ConnectionInfo &info, const OpenOptions &options)
    : m_info(info), m_options(options), m_dialect(info.backend),
      m_name(QStringLiteral("qzdb_%1").arg(g_connectionCounter.fetch_add(1))),
      m_sql(std::make_unique<Sql>()) {}

std::unique_ptr<Database> Database::open(const QString &url, const OpenOptions &options) {
    return open(ConnectionInfo::parse(url), options);
}

// The constructor merely names the connection. Opening it on a finished object means that a throw
// from here runs the destructor, which takes the connection's name out of Qt's list again.
std::unique_ptr<Database> Database::open(const ConnectionInfo &info, const OpenOptions &options) {
    std::unique_ptr<Database> db(new Database(info, options));
    if (info.backend == Backend::Sqlite)
        db->openSqlite();
    else
        db->openPostgres();
    return db;
}

Database::~Database() {
    m_retired.clear();
    m_pipeline.reset(); // what is still pending goes with the transaction
    // The handler points into m_deadline, and an expired deadline would also interrupt the
    // ROLLBACK below.
    if (sqliteHandle()) sqlite3_progress_handler(static_cast<sqlite3 *>(sqliteHandle()), 0, nullptr, nullptr);
    m_queryCache.clear();
    m_cache.clear(); // finalized before the driver closes the handle, which would fail with them open
    m_sql->statements.clear();
    if (m_sql->db.isOpen()) {
        // This asks SQLite through the handle, so it has to come before the handle is closed and
        // cleared.
        if (inTransaction()) {
            QSqlQuery q(m_sql->db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        m_sql->db.close();
    }
    m_sqlite = nullptr;
    m_sql->db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

// Address, options and schema carry over; caches, transaction state and a limit set by
// setStatementTimeout do not.
std::unique_ptr<Database> Database::connectAgain() const {
    std::unique_ptr<Database> db = open(m_info, m_options);
    db->setSchema(m_schema);
    return db;
}

int Database::sqliteLibraryVersion() {
    return sqlite3_libversion_number();
}

bool Database::sqliteWalSafe(int v) {
    return v >= 3051003 || (v >= 3044006 && v < 3045000) || (v >= 3050007 && v < 3051000);
}

void Database::openSqlite() {
    m_sql->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // Through our file system, which gathers a commit's many small writes into a few.
    m_sql->db.setDatabaseName(SqliteVfs::uri(m_info.path));
    m_sql->db.setConnectOptions(
        QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(m_options.busyTimeoutMs));
    if (!m_sql->db.open())
        throw Error(QStringLiteral("Não foi possível abrir o banco de dados %1: %2")
                        .arg(m_info.path, m_sql->db.lastError().text()));
    // Has to follow the open and precede setBusyTimeout, which does nothing while the handle is
    // unknown.
    findSqliteHandle();
    // Two programs open the store file; WAL only where the library has the fix for its write race.
    const bool wal = sqliteWalSafe(sqliteLibraryVersion());
    execute(wal ? QStringLiteral("PRAGMA journal_mode=WAL") : QStringLiteral("PRAGMA journal_mode=DELETE"));
    execute(QStringLiteral("PRAGMA synchronous=FULL"));
    execute(m_options.foreignKeys ? QStringLiteral("PRAGMA foreign_keys=ON")
                                  : QStringLiteral("PRAGMA foreign_keys=OFF"));
    setBusyTimeout(m_options.busyTimeoutMs);
}

// Sets the parameters apart from connecting, so that reconnectIfLost can try the same connection
// again after a failed attempt.
void Database::openPostgres() {
    m_sql->db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    m_sql->db.setHostName(m_info.host);
    m_sql->db.setPort(m_info.port);
    m_sql->db.setUserName(m_info.user);
    m_sql->db.setDatabaseName(m_info.database);
    if (!m_options.password.isEmpty()) m_sql->db.setPassword(m_options.password);
    m_sql->db.setConnectOptions(QStringLiteral("connect_timeout=15"));
    connectPostgres();
}

void Database::connectPostgres() {
    if (!m_sql->db.open()) {
        // The error is copied before the probe; its text goes into the detail, while the user's
        // message names just host and port.
        const QSqlError e = m_sql->db.lastError();
        QString detail = e.databaseText().trimmed();
        if (detail.isEmpty()) detail = e.driverText().trimmed();
        throw Unavailable(
            openFailureReason(m_info, m_options.password),
            QStringLiteral("Não foi possível conectar ao banco de dados da loja (servidor PostgreSQL %1:%2).")
                .arg(m_info.host)
                .arg(m_info.port),
            m_info.toUrl() + QStringLiteral(": ") + detail);
    }
    execute(QStringLiteral("SET client_min_messages = warning"));
    // Without a libpq handle there is no pipeline, and statement falls back to Qt's own queries.
    if (PGconn *c = postgresHandle()) m_pipeline = std::make_unique<PgPipeline>(*this, c);
}

void *Database::sqliteHandle() const {
    return m_sqlite;
}

PGconn *Database::postgresHandle() const {
    if (backend() != Backend::Postgres || !m_sql->db.isValid() || !m_sql->db.driver() || !m_sql->db.isOpen())
        return nullptr;
    // The cast below reads the variant's raw memory, so the type name is checked before it. A null
    // result sends callers through Qt instead.
    const QVariant v = m_sql->db.driver()->handle();
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(v.constData());
}

// The handle is looked up once and kept, unlike PostgreSQL's, so it must be fetched after opening
// and cleared at closing.
void Database::findSqliteHandle() {
    m_sqlite = nullptr;
    if (backend() != Backend::Sqlite || !m_sql->db.isValid() || !m_sql->db.driver()) return;
    const QVariant v = m_sql->db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        m_sqlite = *static_cast<sqlite3 *const *>(v.constData());
}

// SQLite stores the address of m_busyMs and busyWait reads it at each call, so the value has to
// live in the object and not in the parameter.
void Database::setBusyTimeout(int ms) {
    m_busyMs = ms;
    if (void *h = sqliteHandle()) sqlite3_busy_handler(static_cast<sqlite3 *>(h), busyWait, &m_busyMs);
}

QString Database::journalMode() {
    if (backend() != Backend::Sqlite) return QString();
    QSqlQuery q(m_sql->db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode")) || !q.next())
        SqlAccess::fail(*this, q.lastError(), QStringLiteral("PRAGMA journal_mode"));
    return q.value(0).toString().toLower();
}

QString Database::sqliteVfsName() const {
    auto *h = static_cast<sqlite3 *>(sqliteHandle());
    char *name = nullptr;
    if (!h || sqlite3_file_control(h, "main", SQLITE_FCNTL_VFSNAME, &name) != SQLITE_OK) return QString();
    const QString result = QString::fromUtf8(name);
    // SQLite allocated the name for the caller, who has to free it with SQLite's own function.
    sqlite3_free(name);
    return result;
}

// Also throws while no schema is set. The reference points into the schema, so it lasts no longer
// than that.
const TableDef &Database::tableDef(const QString &name) const {
    const TableDef *def = m_schema ? m_schema->find(name) : nullptr;
    if (!def) throw Error(QStringLiteral("Tabela desconhecida: %1").arg(name));
    return *def;
}

QStringList Database::tableNames() {
    settleWrites();
    // The escape makes the underscore literal; unescaped it would match any character and hide a
    // table named sqliteX1 as well.
    const QString sql =
        backend() == Backend::Sqlite
            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                             "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")
            : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                             "current_schema() ORDER BY table_name");
    QSqlQuery q(m_sql->db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) SqlAccess::fail(*this, q.lastError(), sql);
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool Database::tableExists(const QString &name) {
    const QString key = name.toLower();
    auto it = m_catalog.constFind(key);
    // A known name is answered from memory. A miss reads the whole list again, so a table created
    // since the last reading is found.
    if (it != m_catalog.constEnd() && it.value()) return true;
    m_catalog.clear();
    for (const QString &t : tableNames())
        m_catalog.insert(t.toLower(), true);
    return m_catalog.value(key, false);
}

// SQLite is asked directly because it can end a transaction by itself after some errors. The
// PostgreSQL flag follows beginTransaction, commit and rollback, so a BEGIN sent through execute
// would go unnoticed.
bool Database::inTransaction() const {
    if (void *h = sqliteHandle()) return sqlite3_get_autocommit(static_cast<sqlite3 *>(h)) == 0;
    return m_pgInTransaction;
}

bool Database::holdsTable(const QString &table) const {
    if (!inTransaction()) return false;
    // BEGIN IMMEDIATE takes the write lock of the whole file, which covers whatever table is asked
    // about. On PostgreSQL just the tables locked at the start count, kept in lower case as
    // sameName needs.
    if (sqliteHandle()) return true;
    for (const QString &locked : m_pgLocked)
        if (sameName(locked, table)) return true;
    return false;
}

// Remembers the cached statement so that BEGIN, COMMIT and ROLLBACK skip the lookup by text. The
// pointer stays good while the cache lives; reconnectIfLost clears the slots when it sets the
// cache aside.
Statement &Database::transactionStatement(Statement *&slot, const QString &sql) {
    if (!slot) slot = &statement(sql);
    return *slot;
}

// The reference lasts until the next call, which may add or erase a plan. The lock wait is at
// least 1 ms because a lock_timeout of 0 means waiting without limit.
const Database::LockPlan &Database::lockPlan(const QStringList &tables) {
    // A handler locks the same list at every post: the statement is built once per list.
    for (const LockPlan &plan : m_lockPlans)
        if (plan.asked == tables) return plan;
    LockPlan plan;
    plan.asked = tables;
    for (const QString &t : tables)
        if (!plan.names.contains(t.toLower())) plan.names << t.toLower();
    // One common order keeps two transactions from each holding a table the other waits for. The
    // list Venda, ITEM, venda becomes item, venda.
    plan.names.sort();
    QStringList quoted;
    for (const QString &n : plan.names)
        quoted << m_dialect.quote(n);
    // The names are the schema's own, quoted; the wait is a number.
    plan.sql = QStringLiteral("BEGIN; SET LOCAL lock_timeout = %1; LOCK TABLE %2 IN SHARE ROW "
                              "EXCLUSIVE MODE")
                   .arg(qMax(1, m_options.lockWaitMs))
                   .arg(quoted.join(QStringLiteral(", ")));
    constexpr size_t kKeptPlans = 16;
    // With 16 plans kept, the one built first makes room for the new one.
    if (m_lockPlans.size() >= kKeptPlans) m_lockPlans.erase(m_lockPlans.begin());
    m_lockPlans.push_back(std::move(plan));
    return m_lockPlans.back();
}

void Database::beginTransaction(const QStringList &lockTables) {
    if (inTransaction()) throw Error(QStringLiteral("Já existe uma transação em andamento"));
    m_keptFailure = nullptr;
    // Keys and lock names left from an earlier transaction must not count for this one.
    dropReservedKeys();
    m_pgLocked.clear();
    bumpGeneration();
    if (backend() == Backend::Sqlite) {
        // The write lock is taken at BEGIN IMMEDIATE, so the wait for other writers happens here,
        // under its own limit. The normal limit returns on success and on failure alike;
        // lockTables plays no part on SQLite.
        setBusyTimeout(m_options.lockWaitMs);
        try {
            StatementRun(transactionStatement(m_begin, QStringLiteral("BEGIN IMMEDIATE")), {});
        } catch (...) {
            setBusyTimeout(m_options.busyTimeoutMs);
            throw;
        }
        setBusyTimeout(m_options.busyTimeoutMs);
        return;
    }
    if (lockTables.isEmpty()) {
        executeScript(QStringLiteral("BEGIN"));
        m_pgInTransaction = true;
        return;
    }
    const LockPlan &plan = lockPlan(lockTables);
    try {
        executeScript(plan.sql);
        m_pgInTransaction = true;
        m_pgLocked = plan.names;
    } catch (...) {
        // When LOCK TABLE times out, BEGIN has already run and the server sits in an aborted
        // transaction until ROLLBACK. Without a libpq handle the state cannot be read, so ROLLBACK
        // is sent anyway.
        if (PGconn *c = postgresHandle(); !c || PQtransactionStatus(c) != PQTRANS_IDLE) {
            QSqlQuery q(m_sql->db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        m_pgInTransaction = false;
        m_pgLocked.clear();
        throw;
    }
}

void Database::executeScript(const QString &sql) {
    PGconn *c = postgresHandle();
    if (!c) {
        // The split is purely textual, so no statement in a script may hold a semicolon followed
        // by a space inside a literal.
        for (const QString &part : sql.split(QStringLiteral("; ")))
            execute(part);
        return;
    }
    settleWrites();
    // A Qt query still reading its rows holds the connection; running another statement ends it there.
    if (PQtransactionStatus(c) == PQTRANS_ACTIVE)
        while (PGresult *r = PQgetResult(c))
            PQclear(r);
    // One message with every statement: the server runs them in turn and stops at the first that fails.
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    // A null result reads as a fatal error here, so a failed send takes the same way out, with an
    // empty code.
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        PQclear(r);
        return;
    }
    QString message = QString::fromUtf8(PQerrorMessage(c));
    // The code is copied before PQclear frees the result it points into. It travels on in the
    // QSqlError, where fail uses it to tell a lock conflict from other errors.
    const QString code = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    if (r) message += QStringLiteral("(%1)").arg(code);
    PQclear(r);
    SqlAccess::fail(
        *this,
        QSqlError(QStringLiteral("QPSQL: Unable to create query"), message, QSqlError::StatementError, code),
        sql);
}

void Database::commit() {
    if (!inTransaction()) throw Error(QStringLiteral("Não há transação em andamento"));
    bumpGeneration();
    if (backend() == Backend::Sqlite) {
        // A COMMIT refused as busy leaves SQLite's transaction open, and inTransaction still says
        // so, so the caller can try again or roll back.
        StatementRun(transactionStatement(m_commit, QStringLiteral("COMMIT")), {});
        return;
    }
    // A failed COMMIT ends the transaction on PostgreSQL too.
    m_pgInTransaction = false;
    m_pgLocked.clear();
    // A SET LOCAL limit ended with the transaction. With 30000 for the session and 5000 inside it,
    // a stale 5000 here would make the next request for 5000 return without sending anything.
    m_timeoutMs = m_pgSessionTimeoutMs;
    if ((m_pipeline && m_pipeline->pending()) || m_keptFailure) {
        // COMMIT joins the deferred writes (when one of them failed the transaction is only aborted), but
        // not the updates that must have found their row: their check is made here, on their results.
        PGconn *c = postgresHandle();
        try {
            throwKeptFailure();
            // Settling here empties the pipeline, so COMMIT then goes alone through executeScript.
            // Otherwise it travels with the pending writes.
            if (m_pipeline->checksRows()) m_pipeline->settle();
            const PgPipeline::Run run{{}, QByteArrayLiteral("COMMIT"), 0, nullptr, QStringLiteral("COMMIT")};
            if (m_pipeline->pending())
                PQclear(m_pipeline->settle(&run));
            else
                executeScript(QStringLiteral("COMMIT"));
        } catch (...) {
            m_pipeline->discard();
            dropReservedKeys();
            // A connection that is not idle still has the transaction open on the server. The raw
            // call throws nothing, so the first failure is the one the caller sees.
            if (c && PQtransactionStatus(c) != PQTRANS_IDLE) PQclear(PQexec(c, "ROLLBACK"));
            throw;
        }
        dropReservedKeys();
        return;
    }
    dropReservedKeys();
    executeScript(QStringLiteral("COMMIT"));
}

// Without a transaction this returns quietly, unlike commit, so an error handler may call it after
// a commit that already ended the transaction.
void Database::rollback() {
    bumpGeneration();
    if (!inTransaction()) return;
    if (backend() == Backend::Sqlite) {
        StatementRun(transactionStatement(m_rollback, QStringLiteral("ROLLBACK")), {});
        return;
    }
    m_pgInTransaction = false;
    m_pgLocked.clear();
    m_timeoutMs = m_pgSessionTimeoutMs;
    // The deferred writes go with the transaction, failed ones too.
    m_keptFailure = nullptr;
    // Pending writes and the kept failure must be gone by now: executeScript settles first and
    // would send the writes, or throw the failure before reaching ROLLBACK.
    if (m_pipeline) m_pipeline->discard();
    dropReservedKeys();
    executeScript(QStringLiteral("ROLLBACK"));
}

// A sequence does not take numbers back, so unused keys leave gaps and are not given out again.
void Database::dropReservedKeys() {
    m_reserved.clear();
    m_reservationPending = false;
}

// Fetches keys for several tables in one round trip. One key for Venda and three for Item become
// two branches numbered 0 and 1, giving four rows of branch and key. Does nothing on SQLite or
// outside a transaction.
void Database::reserveKeys(const std::vector<std::pair<QString, int>> &counts) {
    if (backend() != Backend::Postgres || !m_pgInTransaction) return;
    QStringList parts;
    std::vector<QVariant> values;
    std::vector<QString> names;
    for (const auto &[table, n] : counts) {
        if (n <= 0) continue;
        const QString key = table.toLower();
        auto seq = m_sequences.constFind(key);
        if (seq == m_sequences.constEnd()) seq = m_sequences.insert(key, autoIncSequence(table));
        // Each table's keys in one branch, told apart by its place in the list.
        parts << QStringLiteral("SELECT ?::int, nextval(?::regclass) FROM generate_series(1, ?::int)");
        // The size is read before the name is added, so it is the index that name is about to get.
        // The counts are parameters, so the statement's text depends on the number of tables and
        // not on how many keys are wanted.
        values.insert(values.end(), {QVariant(int(names.size())), QVariant(*seq), QVariant(n)});
        names.push_back(key);
    }
    if (names.empty()) return;
    Statement &st = statement(parts.join(QStringLiteral(" UNION ALL ")));
    // Reads rows either from a libpq result or from a statement that has just run. The names are
    // captured by value because the deferred form runs after reserveKeys has returned. Keys 41,
    // 42, 43 are stored as 43, 42, 41, and takeReservedKey hands out 41 first.
    const auto keep = [this, names](Statement *rows, PGresult *r) {
        const int count = r ? PQntuples(r) : 0;
        for (int i = 0; r ? i < count : rows->next(); ++i) {
            const int t = r ? std::atoi(PQgetvalue(r, i, 0)) : int(rows->int64(0));
            const std::int64_t k = r ? std::strtoll(PQgetvalue(r, i, 1), nullptr, 10) : rows->int64(1);
            if (t >= 0 && size_t(t) < names.size()) m_reserved[names[size_t(t)]].push_back(k);
        }
        // Handed out from the back: the lowest key last.
        for (auto &[name, keys] : m_reserved)
            std::sort(keys.begin(), keys.end(), std::greater<>());
    };
    if (defersWrites()) {
        // Read with the next statement that needs an answer, before the first insert wants a key.
        for (const QVariant &v : values)
            st.bind(v);
        // While this is set, takeReservedKey settles before it looks, which brings the rows in.
        m_reservationPending = true;
        static_cast<PgStatement &>(st).sendForRows([this, keep](PGresult *r) {
            m_reservationPending = false;
            keep(nullptr, r);
        });
        return;
    }
    StatementRun run(st, values);
    keep(&st, nullptr);
}

// Returns 0 when no key is set aside for the table. A key is removed as it is handed out, so none
// is given twice.
std::int64_t Database::takeReservedKey(const QString &table) {
    if (m_reserved.empty() && !m_reservationPending) return 0;
    if (m_reservationPending) settleWrites();
    const auto it = m_reserved.find(table.toLower());
    if (it == m_reserved.end() || it->second.empty()) return 0;
    const std::int64_t key = it->second.back();
    it->second.pop_back();
    return key;
}

QString Database::autoIncSequence(const QString &table) {
    const TableDef &def = tableDef(table);
    if (def.autoIncColumn().isEmpty())
        throw Error(QStringLiteral("A tabela %1 não tem campo auto-incremento").arg(def.name()));
    // PostgreSQL parses the first argument as an identifier, hence the quotes, but takes the
    // column name literally, hence plain lower case.
    QSqlQuery &q =
        SqlAccess::run(*this, QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"),
                       {QVariant(m_dialect.quote(def.name())), QVariant(def.autoIncColumn().toLower())});
    const QString seq = q.next() ? q.value(0).toString() : QString();
    q.finish();
    if (seq.isEmpty())
        throw Error(QStringLiteral("A tabela %1 não tem sequência de auto-incremento").arg(def.name()));
    return seq;
}

std::int64_t Database::lastAutoInc(const QString &table) {
    const TableDef &def = tableDef(table);
    if (backend() == Backend::Sqlite) {
        if (def.autoIncColumn().isEmpty())
            throw Error(QStringLiteral("A tabela %1 não tem campo auto-incremento").arg(def.name()));
        QSqlQuery &q = SqlAccess::run(
            *this, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE lower(name) = lower(?)"),
            {QVariant(def.name())});
        // SQLite adds a table's row here at its first insert, so a missing row means that no key
        // was given yet.
        const std::int64_t v = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        return v;
    }
    const QString seq = autoIncSequence(table);
    // A new sequence has last_value 1 and is_called false, which gives 0; after key 7 was given it
    // reads 7. The sequence name comes back from the server already quoted where needed, so it can
    // be joined to the text.
    QSqlQuery &q = SqlAccess::run(
        *this,
        QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM ") + seq, {});
    const std::int64_t v = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return v;
}

// The value is the last key counted as used: after 7 the next insert gets 8, and after 0 it gets 1
// on an empty table.
void Database::setLastAutoInc(const QString &table, std::int64_t value) {
    const TableDef &def = tableDef(table);
    if (value < 0)
        throw Error(
            QStringLiteral("Valor de auto-incremento inválido para %1: %2").arg(def.name()).arg(value));
    if (backend() == Backend::Sqlite) {
        if (def.autoIncColumn().isEmpty())
            throw Error(QStringLiteral("A tabela %1 não tem campo auto-incremento").arg(def.name()));
        // sqlite_sequence has no unique key on the name, so an insert alone could leave two rows
        // for one table. The row is added just when the update found none.
        QSqlQuery &u = SqlAccess::run(
            *this, QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE lower(name) = lower(?)"),
            {QVariant(qlonglong(value)), QVariant(def.name())});
        const int n = u.numRowsAffected();
        u.finish();
        if (n == 0) {
            QSqlQuery &i =
                SqlAccess::run(*this, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                               {QVariant(def.name()), QVariant(qlonglong(value))});
            i.finish();
        }
        return;
    }
    const QString seq = autoIncSequence(table);
    // A sequence starts at 1 by default and refuses 0, so zero is written as 1 not yet used, which
    // makes the next key 1.
    QSqlQuery &q = value == 0 ? SqlAccess::run(*this, QStringLiteral("SELECT setval(?::regclass, 1, false)"),
                                               {QVariant(seq)})
                              : SqlAccess::run(*this, QStringLiteral("SELECT setval(?::regclass, ?, true)"),
                                               {QVariant(seq), QVariant(qlonglong(value))});
    q.finish();
}

// Does not look for a lost connection, because reconnectIfLost itself comes through here while it
// sets up the new one.
void Database::execute(const QString &sql) {
    settleWrites();
    QSqlQuery q(m_sql->db);
    if (!q.exec(sql)) SqlAccess::fail(*this, q.lastError(), sql);
    q.finish();
}

// Inside a transaction nothing is replaced: its earlier work went with the connection, and the
// caller has to learn that from the error.
bool Database::reconnectIfLost() {
    if (!m_options.reconnect || backend() != Backend::Postgres || m_pgInTransaction || !connectionLost())
        return false;
    if (!m_sql->db.isOpen() && m_cache.empty() && m_queryCache.empty() && m_sql->statements.empty()) {
        // An earlier attempt found the server still down: the same connection tries again.
        connectPostgres();
    } else {
        auto old = std::make_unique<Retired>();
        old->name = m_name;
        old->sql = std::move(m_sql);
        old->pipeline = std::move(m_pipeline);
        old->cache = std::move(m_cache);
        old->queryCache = std::move(m_queryCache);
        m_retired.push_back(std::move(old));
        m_cache.clear();
        m_queryCache.clear();
        // These pointed into the cache just set aside; left alone, the next BEGIN would run on the
        // dead connection.
        m_begin = m_commit = m_rollback = nullptr;
        m_reserved.clear();
        m_reservationPending = false;
        m_keptFailure = nullptr;
        m_lost = false;
        ++m_epoch;
        bumpGeneration();
        // The old name stays registered with Qt until its Retired entry is destroyed. If the open
        // below throws, the closed connection and empty caches lead the next call into the first
        // branch.
        m_name = QStringLiteral("qzdb_%1").arg(g_connectionCounter.fetch_add(1));
        m_sql = std::make_unique<Sql>();
        openPostgres();
    }
    // The new session knows nothing of the earlier limit, so it is sent again.
    if (m_pgSessionTimeoutMs > 0)
        execute(QStringLiteral("SET statement_timeout = %1").arg(m_pgSessionTimeoutMs));
    return true;
}

// True tells the caller that the connection is new and the work may be tried again. If the server
// is still down, the attempt throws Unavailable instead.
bool Database::retryAfterLoss(const Unavailable &e) {
    if (e.reason() != Unavailable::Reason::Lost || !m_options.reconnect || m_pgInTransaction) return false;
    return reconnectIfLost();
}

// Nothing is evicted from this cache, so it suits texts that repeat. The reference survives later
// insertions because the map holds pointers.
Statement &Database::statement(const QString &sql) {
    if (m_options.reconnect) reconnectIfLost();
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        std::unique_ptr<Statement> st;
        if (auto *h = static_cast<sqlite3 *>(sqliteHandle()))
            st = std::make_unique<SqliteStatement>(*this, h, sql);
        else if (PGconn *c = postgresHandle())
            st = std::make_unique<PgStatement>(*this, c, sql, false);
        else
            st = std::make_unique<SqlQueryStatement>(*this, QSqlQuery(m_sql->db), sql);
        it = m_cache.emplace(sql, std::move(st)).first;
    }
    return *it->second;
}

Statement &Database::queryStatement(const QString &sql) {
    // Texts that differ per call (lists of values, say) would otherwise grow the cache without end.
    constexpr size_t kMaxQueries = 256;
    if (m_options.reconnect) reconnectIfLost();
    auto it = m_queryCache.find(sql);
    if (it == m_queryCache.end()) {
        if (m_queryCache.size() >= kMaxQueries) {
            settleWrites(); // the statements let go of are deallocated on the connection
            // The whole cache goes at once, so a reference from an earlier call must not be used
            // after asking for another query.
            m_queryCache.clear();
        }
        std::unique_ptr<Statement> st;
        if (auto *h = static_cast<sqlite3 *>(sqliteHandle())) {
            st = std::make_unique<SqliteStatement>(*this, h, sql);
        } else if (PGconn *c = postgresHandle()) {
            st = std::make_unique<PgStatement>(*this, c, sql, true);
        } else {
            QSqlQuery q(m_sql->db);
            // Numeric columns arrive as text instead of double, so no decimal digits are lost on
            // the way.
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            st = std::make_unique<SqlQueryStatement>(*this, std::move(q), sql);
        }
        it = m_queryCache.emplace(sql, std::move(st)).first;
    }
    return *it->second;
}

// The counter has its own allocation, so its address can be kept while the map grows. It starts at
// 0 the first time a table is asked for, in whatever case.
std::uint64_t *Database::versionSlot(const QString &table) {
    const QString key = table.toLower();
    auto it = m_tableVersions.find(key);
    if (it == m_tableVersions.end())
        it = m_tableVersions.emplace(key, std::make_unique<std::uint64_t>(0)).first;
    return it->second.get();
}

bool Database::connectionLost() const {
    if (backend() != Backend::Postgres) return false;
    if (m_lost || !m_sql->db.isValid() || !m_sql->db.driver() || !m_sql->db.isOpen()) return true;
    // The driver's handle: named after libpq's typedef or after the struct behind it.
    const QVariant v = m_sql->db.driver()->handle();
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        return false;
    PGconn *conn = *static_cast<PGconn *const *>(v.constData());
    if (!conn || PQstatus(conn) == CONNECTION_BAD) return true;
    // Between statements nothing is due from the server: readable means it said goodbye (a message libpq
    // takes as a notice) or closed, which the next read sees.
    if (m_pgInTransaction) return false;
    // Polling with no wait costs no round trip. A notice ahead of the goodbye uses up one reading,
    // so up to four are made; silence means the connection still stands.
    for (int i = 0; i < 4; ++i) {
        pollfd p{PQsocket(conn), POLLIN, 0};
        if (p.fd < 0) return true;
        if (::poll(&p, 1, 0) <= 0) return false;
        if (PQconsumeInput(conn) == 0 || PQstatus(conn) == CONNECTION_BAD) return true;
    }
    return false;
}

void Database::setStatementTimeout(int ms) {
    // Zero means no limit, and negative values are taken as zero.
    ms = qMax(0, ms);
    if (backend() == Backend::Postgres) {
        if (ms == m_timeoutMs) return;
        settleWrites();
        // Inside a transaction the session's own value is left alone, so commit and rollback can
        // return to it.
        if (inTransaction()) {
            // SET LOCAL ends with the transaction; an aborted transaction refuses it and ends soon anyway.
            QSqlQuery q(m_sql->db);
            q.exec(QStringLiteral("SET LOCAL statement_timeout = %1").arg(ms));
        } else {
            execute(QStringLiteral("SET statement_timeout = %1").arg(ms));
            m_pgSessionTimeoutMs = ms;
        }
        m_timeoutMs = ms;
        return;
    }
    m_timeoutMs = ms;
    auto *h = static_cast<sqlite3 *>(sqliteHandle());
    if (!h) return;
    if (ms == 0) {
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
        m_deadline.reset();
        return;
    }
    if (!m_deadline) m_deadline = std::make_unique<Deadline>();
    // An absolute moment, counted from this call: the same limit set again starts the clock anew,
    // so there is no early return as on PostgreSQL. SQLite asks progressAbort about every 4000
    // steps of its virtual machine.
    m_deadline->timer = QDeadlineTimer(ms);
    sqlite3_progress_handler(h, 4000, progressAbort, &m_deadline->timer);
}

void Database::throwKeptFailure() const {
    if (!m_keptFailure) return;
    // Cleared before it is thrown, so one failure is reported once.
    std::exception_ptr failure = std::move(m_keptFailure);
    m_keptFailure = nullptr;
    std::rethrow_exception(failure);
}

void Database::settleWrites() const {
    // The kept failure came from earlier writes, so it is reported before newer ones are sent.
    throwKeptFailure();
    if (m_pipeline) m_pipeline->settle();
}

// For callers that must not throw. The first failure is kept and comes out at the next
// settleWrites or commit; a rollback drops it with the transaction.
void Database::settleQuietly() const noexcept {
    if (!m_pipeline || !m_pipeline->pending()) return;
    try {
        m_pipeline->settle();
    } catch (...) {
        if (!m_keptFailure) m_keptFailure = std::current_exception();
    }
}

QSqlDatabase &SqlAccess::connection(const Database &db) {
    // The caller may run anything on the connection, so the deferred writes have to be through
    // first.
    db.settleWrites();
    return db.m_sql->db;
}

QSqlQuery &SqlAccess::prepared(Database &db, const QString &sql) {
    db.settleWrites();
    db.reconnectIfLost();
    // Taken after the reconnection, which replaces m_sql; a reference taken earlier would lead
    // into the retired connection's queries.
    auto &statements = db.m_sql->statements;
    auto it = statements.find(sql);
    if (it == statements.end()) {
        auto q = std::make_unique<QSqlQuery>(db.m_sql->db);
        q->setForwardOnly(true);
        // A text that fails to prepare is not stored, so the next call tries it afresh.
        if (!q->prepare(sql)) fail(db, q->lastError(), sql);
        it = statements.emplace(sql, std::move(q)).first;
    }
    return *it->second;
}

QSqlQuery &SqlAccess::run(const Database &db, QSqlQuery &q, const std::vector<QVariant> &values) {
    db.settleWrites();
    for (size_t i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values[i]);
    if (!q.exec()) {
        // finish clears the query's error, so it is copied first. On success the query stays
        // active, and the caller finishes it to let go of its rows.
        const QSqlError e = q.lastError();
        q.finish();
        fail(db, e, q.lastQuery());
    }
    return q;
}

// The same text yields the same query object, so running it again ends the reading of its earlier
// rows.
QSqlQuery &SqlAccess::run(Database &db, const QString &sql, const std::vector<QVariant> &values) {
    return run(db, prepared(db, sql), values);
}

// A separate, uncached query owned by the caller, for reading that must not be cut short by
// another run of the same text.
QSqlQuery SqlAccess::newQuery(const Database &db) {
    db.settleWrites();
    QSqlQuery q(db.m_sql->db);
    q.setForwardOnly(true);
    return q;
}

// Does not return: each path ends in a throw, which is why callers go on without testing anything
// after it.
void SqlAccess::fail(const Database &db, const QSqlError &error, const QString &context) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.driverText().trimmed();
    // The server ends the session (shutdown, crash, an administrator) or the link broke: nothing more will
    // go through this connection, whatever libpq says of it yet.
    const QString code = error.nativeErrorCode();
    // 57P01, for instance, is a shutdown by the administrator, and class 08 holds the connection
    // errors. The mark makes the test below succeed even while libpq still reports a good
    // connection.
    if (db.backend() == Backend::Postgres &&
        (code.startsWith(QLatin1String("57P0")) || code.startsWith(QLatin1String("08"))))
        db.m_lost = true;
    if (db.connectionLost())
        // The address names the user and the text may list columns: both are for the log only.
        throw Unavailable(Unavailable::Reason::Lost,
                          QStringLiteral("A conexão com o banco de dados da loja foi perdida."),
                          QStringLiteral("%1 [%2]: %3").arg(db.m_info.toUrl(), context.left(300), text));
    // Code 9 is SQLite's interrupt, raised by progressAbort; 57014 below is PostgreSQL's cancelled
    // query. Neither is a lock or key error, so both leave as a plain Error with the new text.
    if (db.backend() == Backend::Sqlite && error.nativeErrorCode() == QLatin1String("9"))
        text = QStringLiteral("tempo limite da consulta esgotado (%1)").arg(text);
    if (db.backend() == Backend::Postgres && error.nativeErrorCode() == QLatin1String("57014"))
        text = QStringLiteral("tempo limite da consulta esgotado (%1)").arg(text);
    const QString message = QStringLiteral("Erro no banco de dados: %1 [%2]").arg(text, context.left(300));
    // SQLite's 5 becomes LockConflict, 2067 (a unique constraint) becomes KeyViolation, and
    // PostgreSQL's 23503 (a foreign key) falls through to Error.
    if (isLockError(db.backend(), error)) throw LockConflict(message);
    if (isKeyViolation(db.backend(), error))
        throw KeyViolation(QStringLiteral("Erro no banco de dados: já existe um registro com essa chave [%1]")
                               .arg(context.left(300)));
    throw Error(message);
}

} // namespace qz::db
