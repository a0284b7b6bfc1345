#pragma once
// Asks a PostgreSQL session to defer, while the guard lives and a transaction is open, the writes whose
// results the caller does not read (a cursor's update, an insert that returns nothing): they go out in
// libpq's pipeline mode and their results are read with the next statement that needs an answer, at commit
// or rollback, or when the guard ends. A failed write then throws as its own statement would have. Outside
// the guard, and on SQLite, every statement runs and is checked at once.
namespace qz::db {

class Database;

class DeferredWrites {
public:
    explicit DeferredWrites(Database &db);
    // Reads what is still pending; a failure there is kept and thrown by the session's next statement or by
    // its commit (which then rolls back).
    ~DeferredWrites();
    DeferredWrites(const DeferredWrites &) = delete;
    DeferredWrites &operator=(const DeferredWrites &) = delete;

private:
    Database &m_db;
};

} // namespace qz::db
