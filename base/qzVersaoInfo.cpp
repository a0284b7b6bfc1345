/*
 * Splits a dotted file version into four numbers and builds the program's version texts from them.
 * FromFile reads the text and hands it to the constructor, which parses it once; the getters then
 * only format the stored numbers. Get does this a single time for the running program and keeps
 * the result.
 */
#include "base/qzVersaoInfo.h"

#include <QStringList>

#include "base/EXEVersionData.h"
#include "platform/os/ProgramFile.h"

TqzVersaoInfo &TqzVersaoInfo::Get() {
    static TqzVersaoInfo info = FromFile(qz::os::programFilePath());
    return info;
}

TqzVersaoInfo TqzVersaoInfo::FromFile(const QString &programFile) {
    return TqzVersaoInfo(LeVersaoArquivo(programFile));
}

TqzVersaoInfo::TqzVersaoInfo(const QString &fileVersion) : m_fileVersion(fileVersion) {
    const QStringList parts = fileVersion.split(u'.');
    // Parts after the fourth are ignored, and numbers without a part keep their initial zero.
    for (qsizetype i = 0; i < qsizetype(m_numeros.size()) && i < parts.size(); ++i)
        m_numeros[size_t(i)] = parts[i].trimmed().toInt();
}

QString TqzVersaoInfo::GetVerPrograma() const {
    return QStringLiteral("%1.%2.0.%3").arg(m_numeros[0]).arg(m_numeros[1]).arg(m_numeros[3]);
}

int TqzVersaoInfo::GetVersaoRelease() const {
    return m_numeros[3];
}

QString TqzVersaoInfo::GetVersaoReleaseStr() const {
    return QString::number(m_numeros[3]);
}

QString TqzVersaoInfo::GetSelfShortVer() const {
    return GetVersaoReleaseStr();
}

QString TqzVersaoInfo::GetProgShortVer() const {
    return QStringLiteral("C") + GetVersaoReleaseStr();
}

int TqzVersaoInfo::GetWProgShortVer() const {
    return m_numeros[3];
}
