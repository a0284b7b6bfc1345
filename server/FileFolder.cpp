/*
 * Judges a name by its text alone, without touching the disk, so the file need not exist.
 */
#include "server/FileFolder.h"

#include <QDir>

namespace qz::server {

std::optional<QString> confinedPath(const QString &folder, const QString &name) {
    // Even "a..b" is refused.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return std::nullopt;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) return std::nullopt;
    return QDir(folder).filePath(name);
}

} // namespace qz::server
