#pragma once
// The network adapters of this computer as the start-up diagnostics hold them.
#include <QList>
#include <QString>

#include "platform/os/NetworkAdapters.h"

struct TInfoIPAddress {
    QString FAddress; // up to 15 characters
    QString FNetmask;
    // address "/" mask; empty when both are empty.
    QString AsString() const;
};

struct TAdapter {
    QString FName;            // up to 260 characters
    QString FDescription;     // up to 132 characters
    QString FHardwareAddress; // "00:1A:2B:3C:4D:5E"
    int FIndex = 0;
    int FType = 1;
    // This system reports no DHCP lease, gateway or WINS server per adapter, so the adapter holds none.
    TInfoIPAddress FCurrentAddress;
    QList<TInfoIPAddress> FAddressList;

    // "ETHERNET", "LOOPBACK", …; the number for a type without a name.
    QString TypeName() const;
};

// The adapter list, read once.
class TIPInfo {
public:
    TIPInfo(); // this computer
    explicit TIPInfo(const QList<qz::os::NetworkAdapter> &adapters);

    const QList<TAdapter> &Adapters() const { return m_adapters; }

private:
    QList<TAdapter> m_adapters;
};
