/*
 * Helpers that turn hex text into bytes and back, stream an object into memory, and capture debug
 * log lines in a temporary folder.
 */
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "base/qzDebugLog.h"
#include "objects/ClasseCS.h"
#include "platform/core/ByteStream.h"

// "01 06 03 41" -> bytes.
inline QByteArray Hex(const char *text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
inline std::string HexDe(const QByteArray &b) {
    return b.toHex(' ').toUpper().toStdString();
}

inline QByteArray Grava(TClasseCS &obj, bool soAlterados = false) {
    qz::MemoryStream s;
    obj.SalvaStream(s, soAlterados);
    return s.data();
}

// The debug lines written while it lives, switched on in a folder of its own.
class CapturaLog {
public:
    CapturaLog() {
        SetDebugLogHome(m_dir.path());
        SetDebugLigado(true);
    }
    // The body runs before m_dir is destroyed, so the log is closed before its folder is deleted.
    ~CapturaLog() {
        CloseDebugLog();
        SetDebugLogHome(QString());
    }
    QString Texto() {
        // The log is closed before its files are read, then switched on again so that later lines
        // are still captured.
        CloseDebugLog();
        SetDebugLigado(true);
        QString out;
        const QDir logs(m_dir.path() + QStringLiteral("/logs"));
        for (const QString &f : logs.entryList(QDir::Files)) {
            QFile file(logs.filePath(f));
            if (file.open(QIODevice::ReadOnly)) out += QString::fromUtf8(file.readAll());
        }
        return out;
    }

private:
    QTemporaryDir m_dir;
};
