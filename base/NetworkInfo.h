#pragma once
// The network part of the start-up diagnostics: the adapters, their hardware and IP addresses.
#include <QList>
#include <QString>
#include <QStringList>

#include "base/IPInfo.h"

class TNetworkInfo {
public:
    TNetworkInfo(); // this computer
    explicit TNetworkInfo(const TIPInfo &info);

    int Adaptadores() const { return int(m_adapters.size()); }
    // Some adapter has an address other than "0.0.0.0".
    bool IPAssigned() const { return m_ipAssigned; }
    // The hardware address of an adapter once per IP address it has.
    const QStringList &NetAdaptersMAC() const { return m_adaptersMAC; }
    QString NetAdapter1Name() const;
    QString NetAdapter1Description() const;
    QString NetAdapter1MAC() const;
    // The first adapter's hardware address without separators: 12 hexadecimal digits.
    QString NetAdapter1MACNumbers() const;
    const QList<TAdapter> &Adapters() const { return m_adapters; }

    // "Não há adaptadores de rede presentes." when there is no adapter.
    QString AsString() const;

private:
    QList<TAdapter> m_adapters;
    bool m_ipAssigned = false;
    QStringList m_adaptersMAC;
};
