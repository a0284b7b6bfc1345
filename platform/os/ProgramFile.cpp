#include "platform/os/ProgramFile.h"

#include <mutex>

#include <QCoreApplication>
#include <QFileInfo>

namespace qz::os {

namespace {

std::mutex g_mutex;
QString g_override;

} // namespace

QString programFilePath() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.isEmpty()) return g_override;
    }
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void setProgramFilePath(const QString &path) {
    std::lock_guard lock(g_mutex);
    g_override = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

} // namespace qz::os
