/*
 * Picks the shared data folder anew at each call from a mutex-guarded override, a writable system
 * folder or the user's own data folder.
 */
#include "platform/os/MachineDataDir.h"

#include <mutex>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qz::os {

namespace {

std::mutex g_machineDirMutex;
QString g_folder;

QString defaultFolder() {
    const QFileInfo shared(QStringLiteral("/var/lib/vuzuruzi"));
    if (shared.isDir() && shared.isWritable()) return shared.absoluteFilePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QDir::separator() +
           QStringLiteral("vuzuruzi");
}

} // namespace

QString machineDataDir(bool create) {
    QString folder;
    {
        // Only the copy is made under the lock; the disk checks and mkpath below run without it.
        std::lock_guard lock(g_machineDirMutex);
        folder = g_folder;
    }
    if (folder.isEmpty()) folder = defaultFolder();
    folder = QDir::cleanPath(folder);
    if (create) QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder);
}

void setMachineDataDir(const QString &folder) {
    std::lock_guard lock(g_machineDirMutex);
    g_folder = folder;
}

} // namespace qz::os
