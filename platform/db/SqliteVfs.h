#pragma once
// SQLite's unix file system with the writes to a main database file and its rollback journal gathered into
// runs: SQLite writes a journal as three small writes per page and a commit's pages in ascending order, many
// side by side, and each write is a system call. A write that continues the pending run joins it; anything
// else that reaches the file (another write, a read, a sync, a lock, a size, a control call, the close) first
// hands the run to the kernel, in as few writes as the unix file system takes (under 128 KiB each). So every
// byte is in the kernel before the sync SQLite relies on, a journal's before its database's, and a failed
// hand-over fails the call that made it, with the code of the write.
#include <QString>

namespace qz::db {

class SqliteVfs {
public:
    // The registered name (registered on first use, never as the process default).
    static const char *name();
    // A `file:` URI of the path that opens it through this file system (needs SQLITE_OPEN_URI).
    static QString uri(const QString &path);
    // The most bytes one run gathers.
    static constexpr long long maxRun = 4 * 1024 * 1024;
};

} // namespace qz::db
