#pragma once
// Starting a transaction the way every posting handler does: up to a number of tries, waiting a random 100 to
// 599 ms after each lock conflict; and the handler pattern as a guard that commits or rolls back only what
// its own start began, cancelling the pending edits of the tables it watches on rollback.
#include <functional>
#include <vector>

#include <QStringList>

#include "platform/db/Database.h"

namespace qz::db {

class Table;

struct RetryPolicy {
    int tries = 10;
    std::function<void(int ms)> sleep; // default: sleeps the thread
    std::function<int()> randomMs;     // default: 100 + a random number below 500
};

class Transaction {
public:
    using Retry = RetryPolicy;

    // False when the session is already in a transaction (nothing is done). Otherwise starts one that locks
    // the tables (an empty list: a plain transaction) and returns true; the last lock conflict, or any other
    // error at once, propagates.
    static bool start(Database &db, const QStringList &lockTables, const Retry &retry = {});
    static int randomWaitMs();
};

class TransactionGuard {
public:
    enum class Scope {
        OwnStart, // commit and roll back only a transaction this guard started
        Any       // commit or roll back whatever transaction is open when the guard ends
    };

    TransactionGuard(Database &db, const QStringList &lockTables, Scope scope = Scope::OwnStart,
                     const Transaction::Retry &retry = {});
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    bool started() const { return m_started; }
    // Tables whose pending edits are cancelled when the guard rolls back; each must outlive the guard.
    void watch(Table &table) { m_tables.push_back(&table); }
    void commit();
    void rollback();

private:
    bool owns() const;

    Database &m_db;
    Scope m_scope;
    bool m_started = false;
    bool m_done = false;
    std::vector<Table *> m_tables;
};

} // namespace qz::db
