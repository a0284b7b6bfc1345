#pragma once
// One round of LAN discovery, blocking the calling thread (any thread, no event loop needed): the query goes
// to the destination and port, and the announcements are kept in order of arrival, without repeats, until
// the wait is over or, once one has come, a short settling time has passed (the servers of one network
// answer together). Under loopback-only the query goes to 127.0.0.1 whatever the destination. A
// thread asked to stop (QThread::requestInterruption) ends its wait within 100 ms.
#include <stdexcept>

#include <QString>
#include <QStringList>

#include "platform/net/DiscoveryProtocol.h"

namespace qz::net {

class DiscoveryError : public std::runtime_error {
public:
    explicit DiscoveryError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

class DiscoveryClient {
public:
    explicit DiscoveryClient(QString destination = DefaultDiscoveryBroadcast,
                             quint16 port = DefaultDiscoveryPort);

    // The announcements ("name@host"). Throws DiscoveryError when the query cannot go out (no socket, a
    // destination that is no address and does not resolve).
    QStringList query(int waitMs = 1500, int settleMs = 200) const;

    // Where the query goes, after the loopback rule.
    QString target() const;
    quint16 port() const { return m_port; }

private:
    QString m_destination;
    quint16 m_port;
};

} // namespace qz::net
