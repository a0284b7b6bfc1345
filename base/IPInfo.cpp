/*
 * Copies the system's adapter list into TAdapter records at construction, cutting long texts to
 * fixed lengths, and turns addresses and adapter types into text. The default constructor fetches
 * the adapters of this computer and delegates to the other one.
 */
#include "base/IPInfo.h"

QString TInfoIPAddress::AsString() const {
    // An address without a mask still gets the slash at its end.
    if (FAddress.isEmpty() && FNetmask.isEmpty()) return {};
    return FAddress + u'/' + FNetmask;
}

QString TAdapter::TypeName() const {
    switch (FType) {
    case 1:
        return QStringLiteral("OTHER");
    case 6:
        return QStringLiteral("ETHERNET");
    case 9:
        return QStringLiteral("TOKENRING");
    case 15:
        return QStringLiteral("FDDI");
    case 23:
        return QStringLiteral("PPP");
    case 24:
        return QStringLiteral("LOOPBACK");
    case 28:
        return QStringLiteral("SLIP");
    default:
        return QString::number(FType);
    }
}

TIPInfo::TIPInfo() : TIPInfo(qz::os::networkAdapters()) {}

TIPInfo::TIPInfo(const QList<qz::os::NetworkAdapter> &adapters) {
    for (const qz::os::NetworkAdapter &a : adapters) {
        TAdapter t;
        t.FName = a.name.left(260);
        t.FDescription = a.description.left(132);
        t.FHardwareAddress = a.hardwareAddress;
        t.FIndex = a.index;
        t.FType = a.type;
        for (const qz::os::AdapterAddress &addr : a.addresses)
            t.FAddressList.append({addr.address.left(15), addr.netmask.left(15)});
        // The first address counts as the current one; an adapter without addresses leaves it
        // empty.
        if (!t.FAddressList.isEmpty()) t.FCurrentAddress = t.FAddressList.first();
        m_adapters.append(t);
    }
}
