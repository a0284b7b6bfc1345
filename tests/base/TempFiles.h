#pragma once
// Reading and writing the files a test leaves in its temporary folder.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace testfiles {

inline QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The files of a folder matching a pattern, by name.
inline QStringList filesIn(const QString &folder, const QString &pattern = QStringLiteral("*")) {
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

// Every debug-log file of the folder, one after the other, as text.
inline QString debugLogText(const QString &logsFolder) {
    QString text;
    for (const QString &name : filesIn(logsFolder, QStringLiteral("*_debug_*.txt")))
        text += QString::fromUtf8(readBytes(logsFolder + u'/' + name));
    return text;
}

} // namespace testfiles
