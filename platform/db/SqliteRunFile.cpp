/*
 * Stands between SQLite and the wrapped file system and gathers adjoining writes into one buffer.
 * SQLite calls the x-functions on a Shim; each finds its object through of(), and those whose
 * result depends on the file's content or locks flush the buffer before forwarding the call.
 * Flushing a database file sends its journal's run out first. Since xWrite may only fill the
 * buffer, a disk error can surface in a later call than the write that caused it. open() creates
 * the object and pairs a journal with its database; xClose() deletes it.
 */
#include "platform/db/SqliteRunFile.h"

#include <algorithm>

#include "platform/db/SqliteVfs.h"

namespace qz::db {

// What SQLite holds: its file header, then our state; the wrapped file's own object follows at `realOffset`.
struct SqliteRunFile::Shim {
    // Has to be the first member: SQLite treats the Shim as an sqlite3_file and reads the methods
    // pointer at its start.
    sqlite3_file header;
    // Created by open() and deleted by xClose(); the Shim's own memory belongs to SQLite.
    SqliteRunFile *self;
};

namespace {

// Rounded up to a multiple of 16 to keep the real file's object aligned. With 8-byte pointers: (8
// + 8 + 15) / 16 * 16 = 16.
constexpr int realOffset = (sizeof(sqlite3_file) + sizeof(void *) + 15) / 16 * 16;

// Most commits of a sale fit; a bigger one grows it.
constexpr std::size_t firstRunCapacity = 256 * 1024;

// The unix file system writes less than 128 KiB per call (it masks the length): a run goes out in pieces
// of whole pages below that.
constexpr int largestWrite = 0x1f000;

} // namespace

// SQLite makes one allocation for both objects; the assertion keeps the Shim from running into the
// real one.
int SqliteRunFile::objectSize(const sqlite3_vfs *base) {
    static_assert(sizeof(Shim) <= realOffset);
    return realOffset + base->szOsFile;
}

const sqlite3_io_methods *SqliteRunFile::methodsFor(int version) {
    // One table per version of the wrapped file's methods, so that SQLite calls only what it has.
    static const sqlite3_io_methods tables[3] = {
        {1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock,
         xFileControl, xSectorSize, xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr},
        {2, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock,
         xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap,
         nullptr, nullptr},
        {3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock,
         xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch,
         xUnfetch},
    };
    // Versions outside 1 to 3 are clamped: 0 uses the first table, 4 the third. The tables are
    // static, so their addresses stay fixed, and isWrapped() relies on that.
    return &tables[(version < 1 ? 1 : version > 3 ? 3 : version) - 1];
}

// Recognises a wrapped file by the address of its method table. Test this before calling of() on a
// file that may have been opened straight through the base.
bool SqliteRunFile::isWrapped(const sqlite3_file *file) {
    for (int v = 1; v <= 3; ++v)
        if (file->pMethods == methodsFor(v)) return true;
    return false;
}

SqliteRunFile &SqliteRunFile::of(sqlite3_file *file) {
    return *reinterpret_cast<Shim *>(file)->self;
}

int SqliteRunFile::open(sqlite3_vfs *base, const char *name, sqlite3_file *file, int flags, int *outFlags) {
    // Temporary files and statement journals are SQLite's scratch space: nothing to gain there.
    if (!name || !(flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL)))
        return base->xOpen(base, name, file, flags, outFlags);
    auto *shim = reinterpret_cast<Shim *>(file);
    auto *real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + realOffset);
    // Cleared before the real open: without methods in the header, SQLite does not call xClose
    // after a failure.
    shim->header.pMethods = nullptr;
    shim->self = nullptr;
    real->pMethods = nullptr;
    const int rc = base->xOpen(base, name, real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite would close only our header, which it sees without methods.
        if (real->pMethods) real->pMethods->xClose(real);
        return rc;
    }
    auto *self = new SqliteRunFile(real);
    if (flags & SQLITE_OPEN_MAIN_JOURNAL) {
        // SQLite accepts here only the name it passed to xOpen itself. A journal stays unpaired if
        // its database is not wrapped or already has one.
        sqlite3_file *database = sqlite3_database_file_object(name);
        if (database && isWrapped(database)) {
            SqliteRunFile &owner = of(database);
            if (!owner.m_journal) {
                owner.m_journal = self;
                self->m_database = &owner;
            }
        }
    }
    shim->self = self;
    // Offers the same method version as the real file, so SQLite does not call shared-memory or
    // mapping methods that file lacks.
    shim->header.pMethods = methodsFor(real->pMethods->iVersion);
    return SQLITE_OK;
}

// Either side may go first, so the partner's pointer is cleared to keep it from reaching a deleted
// object.
SqliteRunFile::~SqliteRunFile() {
    if (m_database) m_database->m_journal = nullptr;
    if (m_journal) m_journal->m_database = nullptr;
}

// Joins a write to the pending run if it starts exactly where the run ends and the total stays
// within maxRun. With 4096 bytes pending at offset 0, a write at 4096 can join; one at 12288 or
// back at 0 flushes and starts a new run. The first write of a run is accepted whatever its size.
int SqliteRunFile::write(const void *data, int amount, sqlite3_int64 offset) {
    const auto *bytes = static_cast<const unsigned char *>(data);
    const auto pending = static_cast<sqlite3_int64>(m_run.size());
    if (pending > 0 && offset == m_runStart + pending && pending + amount <= SqliteVfs::maxRun) {
        m_run.insert(m_run.end(), bytes, bytes + amount);
        return SQLITE_OK;
    }
    if (const int rc = flush(); rc != SQLITE_OK) return rc;
    // Needed only once: clear() and assign() keep the capacity.
    if (m_run.capacity() == 0) m_run.reserve(firstRunCapacity);
    m_run.assign(bytes, bytes + amount);
    m_runStart = offset;
    return SQLITE_OK;
}

// If the journal's run fails, this file's run is not sent, so the database does not get ahead of
// its journal.
int SqliteRunFile::flush() {
    if (m_journal)
        if (const int rc = m_journal->flushOwn(); rc != SQLITE_OK) return rc;
    return flushOwn();
}

int SqliteRunFile::flushOwn() {
    // An error kept by xShmBarrier() is reported once, by the next flush, before any pending bytes
    // are sent.
    if (m_lostFlush != SQLITE_OK) {
        const int rc = m_lostFlush;
        m_lostFlush = SQLITE_OK;
        return rc;
    }
    int rc = SQLITE_OK;
    // A run of 300000 bytes goes out as 126976, 126976 and 46048 bytes. The first piece that fails
    // ends the loop.
    for (std::size_t done = 0; done < m_run.size() && rc == SQLITE_OK; done += largestWrite) {
        const int piece = static_cast<int>(std::min<std::size_t>(largestWrite, m_run.size() - done));
        rc = m_real->pMethods->xWrite(m_real, m_run.data() + done, piece,
                                      m_runStart + static_cast<sqlite3_int64>(done));
    }
    // A failed run is dropped, never tried again later over whatever SQLite writes next.
    m_run.clear();
    return rc;
}

int SqliteRunFile::close() {
    // A journal's close is where its database's last bytes must be out too (the journal goes next).
    int rc = flushOwn();
    if (m_database)
        if (const int db = m_database->flushOwn(); rc == SQLITE_OK) rc = db;
    // The real file is closed whatever the flushes returned, because SQLite will not ask again;
    // the earliest error is the one reported.
    const int closed = m_real->pMethods->xClose(m_real);
    return rc != SQLITE_OK ? rc : closed;
}

int SqliteRunFile::xClose(sqlite3_file *f) {
    SqliteRunFile *self = &of(f);
    const int rc = self->close();
    delete self;
    f->pMethods = nullptr;
    return rc;
}

int SqliteRunFile::xRead(sqlite3_file *f, void *data, int amount, sqlite3_int64 offset) {
    SqliteRunFile &s = of(f);
    // The real file lacks the pending bytes, so reading it without a flush could return old
    // content.
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    return s.m_real->pMethods->xRead(s.m_real, data, amount, offset);
}

int SqliteRunFile::xWrite(sqlite3_file *f, const void *data, int amount, sqlite3_int64 offset) {
    return of(f).write(data, amount, offset);
}

int SqliteRunFile::xTruncate(sqlite3_file *f, sqlite3_int64 size) {
    SqliteRunFile &s = of(f);
    // Pending bytes beyond the new size would otherwise be written later and make the file grow
    // again.
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    return s.m_real->pMethods->xTruncate(s.m_real, size);
}

int SqliteRunFile::xSync(sqlite3_file *f, int flags) {
    SqliteRunFile &s = of(f);
    // A sync covers only what the real file has received.
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    return s.m_real->pMethods->xSync(s.m_real, flags);
}

int SqliteRunFile::xFileSize(sqlite3_file *f, sqlite3_int64 *size) {
    SqliteRunFile &s = of(f);
    // Without this the size would miss a pending run that extends the file.
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    return s.m_real->pMethods->xFileSize(s.m_real, size);
}

int SqliteRunFile::xLock(sqlite3_file *f, int level) {
    SqliteRunFile &s = of(f);
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    return s.m_real->pMethods->xLock(s.m_real, level);
}

int SqliteRunFile::xUnlock(sqlite3_file *f, int level) {
    SqliteRunFile &s = of(f);
    // Another connection may read as soon as the lock drops, so the bytes have to be out before
    // that.
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    return s.m_real->pMethods->xUnlock(s.m_real, level);
}

int SqliteRunFile::xCheckReservedLock(sqlite3_file *f, int *result) {
    SqliteRunFile &s = of(f);
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    return s.m_real->pMethods->xCheckReservedLock(s.m_real, result);
}

int SqliteRunFile::xFileControl(sqlite3_file *f, int op, void *arg) {
    SqliteRunFile &s = of(f);
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    const int rc = s.m_real->pMethods->xFileControl(s.m_real, op, arg);
    // Puts this layer's name before the real one, so "unix" becomes the layer's name, a slash and
    // "unix". The %z format frees the old string.
    if (op == SQLITE_FCNTL_VFSNAME && rc == SQLITE_OK) {
        char **out = static_cast<char **>(arg);
        *out = *out ? sqlite3_mprintf("%s/%z", SqliteVfs::name(), *out)
                    : sqlite3_mprintf("%s", SqliteVfs::name());
    }
    return rc;
}

// No flush here or in the next method: both ask about the device, not about the content.
int SqliteRunFile::xSectorSize(sqlite3_file *f) {
    SqliteRunFile &s = of(f);
    return s.m_real->pMethods->xSectorSize(s.m_real);
}

int SqliteRunFile::xDeviceCharacteristics(sqlite3_file *f) {
    SqliteRunFile &s = of(f);
    return s.m_real->pMethods->xDeviceCharacteristics(s.m_real);
}

int SqliteRunFile::xShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out) {
    SqliteRunFile &s = of(f);
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    return s.m_real->pMethods->xShmMap(s.m_real, region, size, extend, out);
}

int SqliteRunFile::xShmLock(sqlite3_file *f, int offset, int n, int flags) {
    SqliteRunFile &s = of(f);
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    return s.m_real->pMethods->xShmLock(s.m_real, offset, n, flags);
}

void SqliteRunFile::xShmBarrier(sqlite3_file *f) {
    SqliteRunFile &s = of(f);
    // This method returns nothing, so the error is kept for the next flushOwn() to report.
    if (const int rc = s.flush(); rc != SQLITE_OK) s.m_lostFlush = rc;
    s.m_real->pMethods->xShmBarrier(s.m_real);
}

int SqliteRunFile::xShmUnmap(sqlite3_file *f, int deleteFlag) {
    SqliteRunFile &s = of(f);
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    return s.m_real->pMethods->xShmUnmap(s.m_real, deleteFlag);
}

int SqliteRunFile::xFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out) {
    SqliteRunFile &s = of(f);
    *out = nullptr;
    // A mapped page shows only what the real file holds, so pending bytes go first; on failure the
    // caller gets a null pointer along with the error.
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    return s.m_real->pMethods->xFetch(s.m_real, offset, amount, out);
}

int SqliteRunFile::xUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *p) {
    SqliteRunFile &s = of(f);
    if (const int rc = s.flush(); rc != SQLITE_OK) return rc;
    return s.m_real->pMethods->xUnfetch(s.m_real, offset, p);
}

} // namespace qz::db
