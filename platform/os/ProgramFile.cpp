/*
 * Gives the program's path from a mutex-guarded override, else from Qt, else from the kernel's
 * link to the running executable.
 */
#include "platform/os/ProgramFile.h"

#include <mutex>

#include <QCoreApplication>
#include <QFileInfo>

namespace qz::os {

namespace {

std::mutex g_programFileMutex;
QString g_override;

} // namespace

QString programFilePath() {
    {
        std::lock_guard lock(g_programFileMutex);
        if (!g_override.isEmpty()) return g_override;
    }
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void setProgramFilePath(const QString &path) {
    std::lock_guard lock(g_programFileMutex);
    // Made absolute now, so a later change of working directory does not move it.
    g_override = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

} // namespace qz::os
