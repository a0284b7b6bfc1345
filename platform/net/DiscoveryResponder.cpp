/*
 * Answers discovery queries over one UDP socket. start binds the socket and ties its readyRead
 * signal to readPending, which drains the waiting datagrams and answers those that are exactly the
 * query, with the address hostFor picks for that sender. The socket pointer is set after a
 * successful bind and reset by stop, and isListening and port rely on it.
 */
#include "platform/net/DiscoveryResponder.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

#include "platform/net/LoopbackOnly.h"

namespace qz::net {

namespace {

bool isIPv4(const QHostAddress &a) {
    return a.protocol() == QAbstractSocket::IPv4Protocol;
}

// An IPv4 sender may arrive as an IPv4-mapped IPv6 address.
QHostAddress asIPv4(const QHostAddress &a) {
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : a;
}

} // namespace

DiscoveryResponder::DiscoveryResponder(QString serverName) : m_name(std::move(serverName)) {}

// Defined here because the header merely forward-declares QUdpSocket, and unique_ptr needs the
// complete type to delete it.
DiscoveryResponder::~DiscoveryResponder() = default;

bool DiscoveryResponder::start(quint16 port) {
    // Destroys an earlier socket first, so start may be called again, for instance with another
    // port.
    stop();
    m_error.clear();
    m_answered = 0;
    auto socket = std::make_unique<QUdpSocket>();
    const QHostAddress local =
        loopbackOnly() ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4);
    if (!socket->bind(local, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        m_error = QStringLiteral("Não foi possível abrir a porta %1 da descoberta de servidores: %2")
                      .arg(port)
                      .arg(socket->errorString());
        return false;
    }
    // The connection belongs to the socket and ends with it. The socket moves into the member
    // after binding, so a failed start leaves the responder not listening.
    QObject::connect(socket.get(), &QUdpSocket::readyRead, socket.get(), [this] { readPending(); });
    m_socket = std::move(socket);
    return true;
}

void DiscoveryResponder::stop() {
    m_socket.reset();
}

bool DiscoveryResponder::isListening() const {
    return m_socket && m_socket->state() == QAbstractSocket::BoundState;
}

quint16 DiscoveryResponder::port() const {
    return isListening() ? m_socket->localPort() : 0;
}

void DiscoveryResponder::readPending() {
    while (m_socket && m_socket->hasPendingDatagrams()) {
        // A datagram longer than this is cut at 513 bytes, still far too long to equal the query.
        const QNetworkDatagram d = m_socket->receiveDatagram(MaxDiscoveryDatagram + 1);
        if (!isDiscoveryQuery(d.data())) continue;
        const QHostAddress sender = asIPv4(d.senderAddress());
        // senderPort is -1 when the port is unknown, and no answer can be addressed then.
        if (sender.isNull() || d.senderPort() <= 0) continue;
        if (!loopbackRefusal(sender.toString()).isEmpty()) continue;
        const QByteArray answer = makeAnnouncement(m_name, hostFor(sender, asIPv4(d.destinationAddress())));
        if (m_socket->writeDatagram(answer, sender, quint16(d.senderPort())) >= 0) ++m_answered;
    }
}

QString DiscoveryResponder::hostFor(const QHostAddress &sender, const QHostAddress &destination) {
    if (sender.isLoopback()) return QStringLiteral("127.0.0.1");
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        if (!i.flags().testFlag(QNetworkInterface::IsUp)) continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            // A prefix length of 0 would match any sender, and a negative one means it is unknown.
            if (!isIPv4(e.ip()) || e.ip().isLoopback() || e.prefixLength() <= 0) continue;
            if (sender.isInSubnet(e.ip(), e.prefixLength())) return e.ip().toString();
        }
    }
    if (isIPv4(destination) && !destination.isBroadcast() && !destination.isMulticast() &&
        destination != QHostAddress(QHostAddress::AnyIPv4) && !destination.isLoopback())
        return destination.toString();
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (isIPv4(a) && !a.isLoopback()) return a.toString();
    return QStringLiteral("127.0.0.1");
}

} // namespace qz::net
