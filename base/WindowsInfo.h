#pragma once
// The operating system as the start-up diagnostics name it: "<name> [<service pack> ]Version a.b.c".
#include <QString>

#include "platform/os/SystemInfo.h"

class TWindowsInfo {
public:
    TWindowsInfo(); // this computer
    explicit TWindowsInfo(const qz::os::OsVersion &version);

    const QString &Nome() const { return m_nome; }
    const QString &ServicePack() const { return m_servicePack; }
    int Major() const { return m_major; }
    int Minor() const { return m_minor; }
    int Build() const { return m_build; }
    QString AsString() const;

private:
    QString m_nome;
    QString m_servicePack; // this system has none
    int m_major = 0;
    int m_minor = 0;
    int m_build = 0;
};
