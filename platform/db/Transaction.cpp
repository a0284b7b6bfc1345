/*
 * Retries the start of a transaction over lock conflicts and ties its end to a scope. The guard
 * tries to start in its constructor, and the first commit() that succeeds or the first rollback()
 * settles it; the destructor rolls back if neither came.
 */
#include "platform/db/Transaction.h"

#include <QRandomGenerator>
#include <QThread>

#include "platform/db/DbError.h"
#include "platform/db/Table.h"

namespace qz::db {

int Transaction::randomWaitMs() {
    return 100 + int(QRandomGenerator::global()->bounded(500));
}

bool Transaction::start(Database &db, const QStringList &lockTables, const Retry &retry) {
    if (db.inTransaction()) return false;
    // Zero or negative tries still make one attempt; with 3, the third conflict is rethrown after
    // two waits.
    const int tries = qMax(1, retry.tries);
    for (int attempt = 1;; ++attempt) {
        try {
            db.beginTransaction(lockTables);
            return true;
        } catch (const LockConflict &) {
            if (attempt >= tries) throw;
        }
        const int ms = retry.randomMs ? retry.randomMs() : randomWaitMs();
        if (retry.sleep)
            retry.sleep(ms);
        else
            QThread::msleep(ulong(ms));
    }
}

TransactionGuard::TransactionGuard(Database &db, const QStringList &lockTables, Scope scope,
                                   const Transaction::Retry &retry)
    : m_db(db), m_scope(scope) {
    m_started = Transaction::start(db, lockTables, retry);
}

bool TransactionGuard::owns() const {
    return m_started || m_scope == Scope::Any;
}

void TransactionGuard::commit() {
    if (m_done) return;
    if (owns() && m_db.inTransaction()) m_db.commit(); // on failure the guard still rolls back when it ends
    m_done = true;
}

void TransactionGuard::rollback() {
    if (m_done) return;
    m_done = true;
    // When the caller's transaction was already open, an OwnStart guard leaves it and the watched
    // tables' edits alone.
    if (!owns() || !m_db.inTransaction()) return;
    for (Table *t : m_tables)
        if (t->isOpen()) t->cancel();
    m_db.rollback();
}

TransactionGuard::~TransactionGuard() {
    // Destructors are noexcept by default, so an escaping exception would terminate the program.
    try {
        rollback();
    } catch (...) {
        // the connection is gone or broken; nothing more can be undone from here
    }
}

} // namespace qz::db
