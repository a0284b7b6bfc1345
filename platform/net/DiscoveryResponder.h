#pragma once
// The store server's side of LAN discovery: it listens for the query on the discovery port and answers each
// sender with "name@host", the host being this machine's address on the sender's network. It binds every
// IPv4 interface (queries come as broadcasts), or 127.0.0.1 alone under loopback-only, and shares the port
// with other servers of the same machine. It works on the thread that makes it, which needs an event loop.
#include <memory>

#include <QHostAddress>
#include <QString>

#include "platform/net/DiscoveryProtocol.h"

class QUdpSocket;

namespace qz::net {

class DiscoveryResponder {
public:
    explicit DiscoveryResponder(QString serverName);
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder &) = delete;
    DiscoveryResponder &operator=(const DiscoveryResponder &) = delete;

    // Port 0 takes a free one. False, with errorString(), when the port cannot be bound.
    bool start(quint16 port = DefaultDiscoveryPort);
    void stop();
    bool isListening() const;
    // The bound port (0 when not listening).
    quint16 port() const;
    QString errorString() const { return m_error; }
    const QString &serverName() const { return m_name; }
    // Queries answered since start.
    int answered() const { return m_answered; }

    // This machine's address as a sender at that address reaches it: 127.0.0.1 for a loopback sender, the
    // address of the interface whose network holds the sender, else the address the query was sent to when
    // it names one interface, else the first address that is not loopback.
    static QString hostFor(const QHostAddress &sender, const QHostAddress &destination);

private:
    void readPending();

    QString m_name;
    QString m_error;
    int m_answered = 0;
    std::unique_ptr<QUdpSocket> m_socket;
};

} // namespace qz::net
