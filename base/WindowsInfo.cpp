/*
 * Copies the system's name and version numbers at construction and formats them as one line.
 */
#include "base/WindowsInfo.h"

TWindowsInfo::TWindowsInfo() : TWindowsInfo(qz::os::osVersion()) {}

TWindowsInfo::TWindowsInfo(const qz::os::OsVersion &version)
    : m_nome(version.productName), m_major(version.major), m_minor(version.minor), m_build(version.build) {}

QString TWindowsInfo::AsString() const {
    QString text = m_nome + u' ';
    // A blank service pack is skipped whole, so no second blank appears before "Version".
    if (!m_servicePack.trimmed().isEmpty()) text += m_servicePack + u' ';
    return text + QStringLiteral("Version %1.%2.%3").arg(m_major).arg(m_minor).arg(m_build);
}
