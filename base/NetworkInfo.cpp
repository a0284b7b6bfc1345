/*
 * Copies the adapter list out of a TIPInfo at construction and answers from that copy, so later
 * network changes do not show. The constructor derives the MAC list and the assigned flag in one
 * pass over the adapters. The NetAdapter1 getters look at the first adapter and give an empty text
 * when there is none, while AsString lays out the whole list.
 */
#include "base/NetworkInfo.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

} // namespace

TNetworkInfo::TNetworkInfo() : TNetworkInfo(TIPInfo()) {}

TNetworkInfo::TNetworkInfo(const TIPInfo &info) : m_adapters(info.Adapters()) {
    for (const TAdapter &a : m_adapters) {
        for (const TInfoIPAddress &ip : a.FAddressList) {
            // Inside the address loop on purpose of the count: an adapter with two addresses adds
            // its MAC twice, one without addresses adds nothing.
            m_adaptersMAC << a.FHardwareAddress;
            if (ip.FAddress != QLatin1String("0.0.0.0")) m_ipAssigned = true;
        }
    }
}

QString TNetworkInfo::NetAdapter1Name() const {
    return m_adapters.isEmpty() ? QString() : m_adapters.first().FName;
}

QString TNetworkInfo::NetAdapter1Description() const {
    return m_adapters.isEmpty() ? QString() : m_adapters.first().FDescription;
}

QString TNetworkInfo::NetAdapter1MAC() const {
    return m_adapters.isEmpty() ? QString() : m_adapters.first().FHardwareAddress;
}

QString TNetworkInfo::NetAdapter1MACNumbers() const {
    // Both separator styles are removed, so "01-AB" and "01:AB" each give "01AB"; without an
    // adapter the result stays empty.
    QString digits = NetAdapter1MAC();
    digits.remove(u':');
    digits.remove(u'-');
    return digits;
}

QString TNetworkInfo::AsString() const {
    if (m_adapters.isEmpty()) return QStringLiteral("Não há adaptadores de rede presentes.");
    QString text = QStringLiteral("Adaptadores : %1").arg(m_adapters.size()) + CRLF;
    int n = 0;
    for (const TAdapter &a : m_adapters) {
        ++n;
        text += QStringLiteral("Adaptador %1: ").arg(n) + a.FName + CRLF;
        text += QStringLiteral("Tipo: ") + a.TypeName() + CRLF;
        if (!a.FDescription.trimmed().isEmpty())
            text += QStringLiteral("Descrição: ") + a.FDescription + CRLF;
        text += QStringLiteral("Endereço MAC: ") + a.FHardwareAddress + CRLF;
        int k = 0;
        for (const TInfoIPAddress &ip : a.FAddressList) {
            ++k;
            text += QStringLiteral("  Endereço IP %1: ").arg(k) + ip.FAddress + CRLF;
            text += QStringLiteral("   Máscara IP %1: ").arg(k) + ip.FNetmask + CRLF;
        }
    }
    return text;
}
