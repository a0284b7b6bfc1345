#pragma once
// One main database file or rollback journal opened through SqliteVfs: the file of the wrapped file system
// behind it, and the run of writes not yet handed to the kernel. A journal is paired with its database file
// so that a database run never reaches the kernel before the journal bytes written ahead of it.
#include <vector>

#include <sqlite3.h>

namespace qz::db {

class SqliteRunFile {
public:
    // The bytes SQLite must allocate for one file opened through `base`.
    static int objectSize(const sqlite3_vfs *base);
    // Opens a main database or main journal wrapped, anything else straight through `base`.
    static int open(sqlite3_vfs *base, const char *name, sqlite3_file *file, int flags, int *outFlags);

    SqliteRunFile(const SqliteRunFile &) = delete;
    SqliteRunFile &operator=(const SqliteRunFile &) = delete;

private:
    struct Shim;
    static SqliteRunFile &of(sqlite3_file *file);
    static const sqlite3_io_methods *methodsFor(int version);
    static bool isWrapped(const sqlite3_file *file);

    explicit SqliteRunFile(sqlite3_file *real) : m_real(real) {}
    ~SqliteRunFile();

    int write(const void *data, int amount, sqlite3_int64 offset);
    // Hands the pending runs to the kernel: the paired journal's first, then this file's.
    int flush();
    int flushOwn();
    int close();

    static int xClose(sqlite3_file *f);
    static int xRead(sqlite3_file *f, void *data, int amount, sqlite3_int64 offset);
    static int xWrite(sqlite3_file *f, const void *data, int amount, sqlite3_int64 offset);
    static int xTruncate(sqlite3_file *f, sqlite3_int64 size);
    static int xSync(sqlite3_file *f, int flags);
    static int xFileSize(sqlite3_file *f, sqlite3_int64 *size);
    static int xLock(sqlite3_file *f, int level);
    static int xUnlock(sqlite3_file *f, int level);
    static int xCheckReservedLock(sqlite3_file *f, int *result);
    static int xFileControl(sqlite3_file *f, int op, void *arg);
    static int xSectorSize(sqlite3_file *f);
    static int xDeviceCharacteristics(sqlite3_file *f);
    static int xShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out);
    static int xShmLock(sqlite3_file *f, int offset, int n, int flags);
    static void xShmBarrier(sqlite3_file *f);
    static int xShmUnmap(sqlite3_file *f, int deleteFlag);
    static int xFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out);
    static int xUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *p);

    sqlite3_file *m_real;
    std::vector<unsigned char> m_run;
    sqlite3_int64 m_runStart = 0;
    int m_lostFlush = SQLITE_OK;         // a hand-over that failed where no error could be returned
    SqliteRunFile *m_journal = nullptr;  // of a database file: its open journal
    SqliteRunFile *m_database = nullptr; // of a journal: its database file
};

} // namespace qz::db
