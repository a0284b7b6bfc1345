#include "objects/PastaPrograma.h"

#include <QDir>
#include <QFileInfo>

#include "base/qzDebugLog.h"

QString PastaPrograma() {
    // The debug log's folder is "<program folder>/logs".
    return QDir::cleanPath(QFileInfo(DebugLogFolder()).absolutePath());
}

QString CaminhoPrograma(const QString &relativo) {
    return QDir::toNativeSeparators(PastaPrograma() + u'/' + relativo);
}
