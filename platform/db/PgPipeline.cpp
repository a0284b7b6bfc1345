/*
 * Sends statements on a libpq connection without waiting for their answers, and matches the
 * answers to them later. Both ways of sending switch the connection into pipeline mode on first
 * use and queue one entry per statement. settle() then sends a sync, lets readAll() walk the
 * results in queue order, leaves pipeline mode and only then throws. The queue must keep the order
 * of sending, since position alone ties a result to its SQL.
 */
#include "platform/db/PgPipeline.h"

#include <cstring>

#include <libpq-fe.h>

#include "platform/db/DbError.h"
#include "platform/db/SqlAccess.h"

namespace qz::db {

namespace {

// The error Qt's driver makes of a failed result: the server's message with the SQLSTATE after it.
QSqlError resultError(pg_conn *conn, PGresult *r) {
    QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn));
    QString code;
    if (r) {
        code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        message += QStringLiteral("(%1)").arg(code);
    }
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), message, QSqlError::StatementError,
                     code);
}

// The count is compared as text: "0" is a write that touched no row, while "10", or the empty text
// of a command without a count, is not.
bool wroteNothing(PGresult *r) {
    const char *n = PQcmdTuples(r);
    return n[0] == '0' && n[1] == '\0';
}

} // namespace

PgPipeline::~PgPipeline() {
    discard();
}

void PgPipeline::enter() {
    if (m_on) return;
    // A Qt query still reading its rows holds the connection; running another statement ends it there.
    if (PQtransactionStatus(m_conn) == PQTRANS_ACTIVE)
        while (PGresult *r = PQgetResult(m_conn))
            PQclear(r);
    // libpq refuses pipeline mode while a query's results are unread, so the loop above must have
    // reached its null first.
    if (!PQenterPipelineMode(m_conn))
        SqlAccess::fail(m_db, resultError(m_conn, nullptr), QStringLiteral("pipeline"));
    m_on = true;
}

bool PgPipeline::sendRun(const Run &run) {
    if (run.name.isEmpty())
        return PQsendQueryParams(m_conn, run.text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    return PQsendQueryPrepared(m_conn, run.name.constData(), run.count, run.values, nullptr, nullptr, 0) == 1;
}

void PgPipeline::sendOrRaise(const Run &run) {
    enter();
    if (sendRun(run)) return;
    Failure failure;
    failure.failed = true;
    // Copied before discard(), whose own calls on the connection can replace its message.
    failure.error = resultError(m_conn, nullptr);
    failure.sql = run.sql;
    discard();
    raise(failure);
}

void PgPipeline::send(const Run &run, const QString &noRow) {
    sendOrRaise(run);
    m_pending.push_back({run.sql, noRow, {}});
    // A long run of writes (a repair over every row) is read now and then, so that neither side keeps
    // every result waiting.
    constexpr size_t kMostPending = 256;
    // The 256th entry makes this call read them all, so send() can throw the error of an earlier
    // write. sendForRows() does not check the limit itself.
    if (m_pending.size() >= kMostPending) settle();
}

void PgPipeline::sendForRows(const Run &run, std::function<void(pg_result *)> use) {
    sendOrRaise(run);
    m_pending.push_back({run.sql, QString(), std::move(use)});
}

bool PgPipeline::checksRows() const {
    for (const Pending &p : m_pending)
        if (!p.noRow.isEmpty()) return true;
    return false;
}

PGresult *PgPipeline::settle(const Run *joined) {
    if (!m_on) return nullptr;
    Failure failure;
    if (joined && !sendRun(*joined)) {
        failure.failed = true;
        failure.error = resultError(m_conn, nullptr);
        failure.sql = joined->sql;
        // It was not sent, so readAll() must not expect a result for it; the writes before it are
        // still read.
        joined = nullptr;
    }
    PGresult *result = nullptr;
    if (PQpipelineSync(m_conn) != 1) {
        if (!failure.failed) {
            failure.failed = true;
            failure.error = resultError(m_conn, nullptr);
            failure.sql = m_pending.empty() ? QString() : m_pending.front().sql;
        }
    } else {
        readAll(m_pending.size() + (joined ? 1 : 0), &failure, joined ? &result : nullptr,
                joined ? joined->sql : QString());
    }
    leave();
    if (failure.failed) {
        PQclear(result);
        raise(failure);
    }
    return result;
}

void PgPipeline::readAll(size_t expected, Failure *failure, PGresult **joinedResult,
                         const QString &joinedSql) {
    // Each statement's results end with a null; the sync's own result ends the whole.
    size_t index = 0;
    // Counts nulls in a row. Two writes and a joined statement give a result and a null three
    // times, then the sync: index ends at 3 and nulls stays at 1. Another null at that point means
    // the sync is not coming.
    int nulls = 0;
    for (;;) {
        PGresult *r = PQgetResult(m_conn);
        if (!r) {
            if (PQstatus(m_conn) == CONNECTION_BAD || (++nulls > 1 && index >= expected)) {
                if (!failure->failed) {
                    failure->failed = true;
                    failure->error = resultError(m_conn, nullptr);
                    failure->sql = index < m_pending.size() ? m_pending[index].sql : joinedSql;
                }
                return;
            }
            ++index;
            continue;
        }
        nulls = 0;
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            return;
        }
        // The joined statement is sent last, so its index equals the queue's size.
        const bool mine = index >= m_pending.size();
        if (status == PGRES_FATAL_ERROR || status == PGRES_NONFATAL_ERROR || status == PGRES_BAD_RESPONSE) {
            if (!failure->failed) {
                failure->failed = true;
                failure->error = resultError(m_conn, r);
                failure->sql = mine ? joinedSql : m_pending[index].sql;
            }
        } else if (status != PGRES_PIPELINE_ABORTED && !failure->failed && !mine &&
                   !m_pending[index].noRow.isEmpty() && wroteNothing(r)) {
            failure->failed = true;
            failure->noRow = m_pending[index].noRow;
        } else if (!mine && status == PGRES_TUPLES_OK && !failure->failed && m_pending[index].use) {
            // The result is cleared right below, so the callback must copy what it wants to keep.
            // discard() comes through here too, so rows can be handed over during a rollback.
            m_pending[index].use(r);
        } else if (mine && joinedResult && status != PGRES_PIPELINE_ABORTED && !*joinedResult) {
            *joinedResult = r;
            continue;
        }
        PQclear(r);
    }
}

void PgPipeline::leave() noexcept {
    m_pending.clear();
    if (!m_on) return;
    m_on = false;
    if (PQexitPipelineMode(m_conn) == 1) return;
    // Results still due (a sync that was not sent): read what comes, then try again.
    while (PGresult *r = PQgetResult(m_conn))
        PQclear(r);
    PQexitPipelineMode(m_conn);
}

void PgPipeline::discard() noexcept {
    if (!m_on) return;
    if (PQpipelineSync(m_conn) == 1) {
        Failure ignored;
        readAll(m_pending.size(), &ignored, nullptr, QString());
    }
    leave();
}

void PgPipeline::raise(const Failure &failure) const {
    // A write without rows is a success to the server, so there is no QSqlError here, only the
    // caller's text.
    if (!failure.noRow.isEmpty()) throw Error(failure.noRow);
    SqlAccess::fail(m_db, failure.error, failure.sql);
}

} // namespace qz::db
