/*
 * Lists the interfaces Qt reports as plain records, turning Qt's interface types into the
 * diagnostics' numbers.
 */
#include "platform/os/NetworkAdapters.h"

#include <QNetworkInterface>

namespace qz::os {

namespace {

int typeNumber(QNetworkInterface::InterfaceType type) {
    switch (type) {
    case QNetworkInterface::Ethernet:
        return 6;
    case QNetworkInterface::Fddi:
        return 15;
    case QNetworkInterface::Ppp:
        return 23;
    case QNetworkInterface::Loopback:
        return 24;
    case QNetworkInterface::Slip:
        return 28;
    case QNetworkInterface::Ieee80211:
        return 71;
    default:
        return 1;
    }
}

} // namespace

QList<NetworkAdapter> networkAdapters() {
    QList<NetworkAdapter> result;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        // Loopback is told by its flag, not by its type, so it is dropped whatever type the system
        // gives it.
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack)) continue;
        NetworkAdapter a;
        a.name = iface.name();
        a.description = iface.humanReadableName();
        a.hardwareAddress = iface.hardwareAddress().toUpper();
        a.index = iface.index();
        a.type = typeNumber(iface.type());
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            // Other protocols are skipped address by address: an adapter with only IPv6 is still
            // listed, with no addresses.
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
            a.addresses.append({entry.ip().toString(), entry.netmask().toString()});
        }
        // Interfaces that are down are listed too, as no flag but loopback is tested.
        result.append(a);
    }
    return result;
}

} // namespace qz::os
