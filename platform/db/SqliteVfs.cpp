/*
 * Registers a second SQLite file system that differs from the one it wraps only in how it opens
 * files: opening goes to SqliteRunFile, the rest is forwarded to the wrapped system. The wrapped
 * one is kept in pAppData, and each callback fetches it from there, because its functions expect
 * their own object and not this one. Asking for the name or building a URI registers it, so a
 * caller cannot hand SQLite a URI naming a file system it does not know yet.
 */
#include "platform/db/SqliteVfs.h"

#include <sqlite3.h>

#include "platform/db/DbError.h"
#include "platform/db/SqliteRunFile.h"

namespace qz::db {

namespace {

sqlite3_vfs *baseOf(sqlite3_vfs *vfs) {
    return static_cast<sqlite3_vfs *>(vfs->pAppData);
}

int vfsOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags) {
    return SqliteRunFile::open(baseOf(vfs), name, file, flags, outFlags);
}

// Everything but opening is the wrapped file system's, called with its own object.
int vfsDelete(sqlite3_vfs *vfs, const char *name, int syncDir) {
    return baseOf(vfs)->xDelete(baseOf(vfs), name, syncDir);
}
int vfsAccess(sqlite3_vfs *vfs, const char *name, int flags, int *result) {
    return baseOf(vfs)->xAccess(baseOf(vfs), name, flags, result);
}
int vfsFullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out) {
    return baseOf(vfs)->xFullPathname(baseOf(vfs), name, size, out);
}
void *vfsDlOpen(sqlite3_vfs *vfs, const char *name) {
    return baseOf(vfs)->xDlOpen(baseOf(vfs), name);
}
void vfsDlError(sqlite3_vfs *vfs, int size, char *out) {
    baseOf(vfs)->xDlError(baseOf(vfs), size, out);
}
void (*vfsDlSym(sqlite3_vfs *vfs, void *handle, const char *symbol))() {
    return baseOf(vfs)->xDlSym(baseOf(vfs), handle, symbol);
}
void vfsDlClose(sqlite3_vfs *vfs, void *handle) {
    baseOf(vfs)->xDlClose(baseOf(vfs), handle);
}
int vfsRandomness(sqlite3_vfs *vfs, int size, char *out) {
    return baseOf(vfs)->xRandomness(baseOf(vfs), size, out);
}
int vfsSleep(sqlite3_vfs *vfs, int microseconds) {
    return baseOf(vfs)->xSleep(baseOf(vfs), microseconds);
}
int vfsCurrentTime(sqlite3_vfs *vfs, double *out) {
    return baseOf(vfs)->xCurrentTime(baseOf(vfs), out);
}
int vfsGetLastError(sqlite3_vfs *vfs, int size, char *out) {
    return baseOf(vfs)->xGetLastError(baseOf(vfs), size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *out) {
    return baseOf(vfs)->xCurrentTimeInt64(baseOf(vfs), out);
}
int vfsSetSystemCall(sqlite3_vfs *vfs, const char *name, sqlite3_syscall_ptr call) {
    return baseOf(vfs)->xSetSystemCall(baseOf(vfs), name, call);
}
sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs *vfs, const char *name) {
    return baseOf(vfs)->xGetSystemCall(baseOf(vfs), name);
}
const char *vfsNextSystemCall(sqlite3_vfs *vfs, const char *name) {
    return baseOf(vfs)->xNextSystemCall(baseOf(vfs), name);
}

// Fills the table once from the wrapped system and hands it to SQLite. The object is static
// because SQLite keeps the pointer it is given, not a copy.
const char *registerVfs() {
    sqlite3_vfs *base = sqlite3_vfs_find("unix");
    if (!base) base = sqlite3_vfs_find(nullptr);
    if (!base) throw Error(QStringLiteral("O SQLite não tem um sistema de arquivos padrão"));
    static sqlite3_vfs vfs{};
    // SQLite reads the later fields according to this number. A base of version 2 gives 2 here,
    // and the system call fields stay null; a base above 3 is cut to 3, the last version filled in
    // below.
    vfs.iVersion = base->iVersion < 3 ? base->iVersion : 3;
    // SQLite allocates this many bytes for a file object before it calls xOpen, so the size has to
    // be the one SqliteRunFile needs over this base.
    vfs.szOsFile = SqliteRunFile::objectSize(base);
    vfs.mxPathname = base->mxPathname;
    vfs.zName = "qz-runs";
    vfs.pAppData = base;
    vfs.xOpen = vfsOpen;
    vfs.xDelete = vfsDelete;
    vfs.xAccess = vfsAccess;
    vfs.xFullPathname = vfsFullPathname;
    // A build without extension loading leaves these null. The null is passed on, since a
    // forwarder would call through it.
    vfs.xDlOpen = base->xDlOpen ? vfsDlOpen : nullptr;
    vfs.xDlError = base->xDlError ? vfsDlError : nullptr;
    vfs.xDlSym = base->xDlSym ? vfsDlSym : nullptr;
    vfs.xDlClose = base->xDlClose ? vfsDlClose : nullptr;
    vfs.xRandomness = vfsRandomness;
    vfs.xSleep = vfsSleep;
    vfs.xCurrentTime = vfsCurrentTime;
    vfs.xGetLastError = vfsGetLastError;
    if (vfs.iVersion >= 2) vfs.xCurrentTimeInt64 = base->xCurrentTimeInt64 ? vfsCurrentTimeInt64 : nullptr;
    if (vfs.iVersion >= 3) {
        vfs.xSetSystemCall = base->xSetSystemCall ? vfsSetSystemCall : nullptr;
        vfs.xGetSystemCall = base->xGetSystemCall ? vfsGetSystemCall : nullptr;
        vfs.xNextSystemCall = base->xNextSystemCall ? vfsNextSystemCall : nullptr;
    }
    if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK)
        throw Error(QStringLiteral("Não foi possível registrar o sistema de arquivos do SQLite"));
    return vfs.zName;
}

} // namespace

const char *SqliteVfs::name() {
    // Initialized once, even with several threads asking. If registering throws, the static stays
    // unset and the next call tries again.
    static const char *const registered = registerVfs();
    return registered;
}

QString SqliteVfs::uri(const QString &path) {
    // Percent-encoded, so that no '?', '#' or '%' in a file name reads as part of the URI.
    const QString encoded = QString::fromLatin1(path.toUtf8().toPercentEncoding("/"));
    // An absolute path after an empty authority: "file:" + "//x" would name a host.
    const QString head =
        path.startsWith(QLatin1Char('/')) ? QStringLiteral("file://") : QStringLiteral("file:");
    return head + encoded + QStringLiteral("?vfs=") + QLatin1String(name());
}

} // namespace qz::db
