#pragma once
// The network adapters of this computer for the start-up diagnostics: the loopback interface is left out and
// only IPv4 addresses are listed (address and mask each fit 15 characters).
#include <QList>
#include <QString>

namespace qz::os {

struct AdapterAddress {
    QString address; // "192.168.0.10"
    QString netmask; // "255.255.255.0"
};

struct NetworkAdapter {
    QString name;            // "eth0"
    QString description;     // the readable name
    QString hardwareAddress; // "00:1A:2B:3C:4D:5E"
    int index = 0;
    // Interface type numbers of the diagnostics: 1 other, 6 Ethernet, 15 FDDI, 23 PPP, 24 loopback, 28 SLIP,
    // 71 wireless.
    int type = 1;
    QList<AdapterAddress> addresses;
};

QList<NetworkAdapter> networkAdapters();

} // namespace qz::os
