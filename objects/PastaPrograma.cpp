/*
 * Derives the program folder from the debug log's folder and builds native paths under it or
 * beside the executable.
 */
#include "objects/PastaPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "base/qzDebugLog.h"

// absolutePath() drops the last path component, so "/x/logs" gives "/x".
QString PastaPrograma() {
    // The debug log's folder is "<program folder>/logs".
    return QDir::cleanPath(QFileInfo(DebugLogFolder()).absolutePath());
}

QString CaminhoPrograma(const QString &relativo) {
    return QDir::toNativeSeparators(PastaPrograma() + u'/' + relativo);
}

QString PastaExecutavel() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

QString CaminhoInstalado(const QString &relativo) {
    const QString junto = QDir::toNativeSeparators(PastaExecutavel() + u'/' + relativo);
    if (QFileInfo::exists(junto)) return junto;
    // This path is returned without checking that it exists.
    return CaminhoPrograma(relativo);
}
