/*
 * Sends one discovery datagram and gathers the distinct announcements that come back. query()
 * resolves the target, binds a socket to a free port, sends, then reads in short slices until its
 * deadline, which the first announcement can bring forward.
 */
#include "platform/net/DiscoveryClient.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include "platform/net/LoopbackOnly.h"

namespace qz::net {

namespace {

// The longest single wait, and so the delay before a stop request is noticed.
constexpr int SliceMs = 100;

bool stopRequested() {
    QThread *t = QThread::currentThread();
    return t && t->isInterruptionRequested();
}

QHostAddress resolve(const QString &host) {
    QHostAddress address;
    if (address.setAddress(host)) return address;
    const QHostInfo info = QHostInfo::fromName(host);
    // Only IPv4 results will do, since query() binds its socket to an IPv4 address.
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) return a;
    throw DiscoveryError(QStringLiteral("Endereço de descoberta de servidores inválido: \"%1\"").arg(host));
}

} // namespace

DiscoveryClient::DiscoveryClient(QString destination, quint16 port)
    : m_destination(std::move(destination)), m_port(port) {}

QString DiscoveryClient::target() const {
    return loopbackDatagramTarget(m_destination);
}

QStringList DiscoveryClient::query(int waitMs, int settleMs) const {
    const QHostAddress to = resolve(target());
    QUdpSocket socket;
    const QHostAddress local =
        loopbackOnly() ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4);
    if (!socket.bind(local, 0))
        throw DiscoveryError(QStringLiteral("Não foi possível abrir a descoberta de servidores: ") +
                             socket.errorString());
    if (socket.writeDatagram(discoveryQuery(), to, m_port) < 0)
        throw DiscoveryError(QStringLiteral("Não foi possível enviar a descoberta de servidores para %1: %2")
                                 .arg(to.toString(), socket.errorString()));

    QStringList found;
    QDeadlineTimer deadline(qMax(0, waitMs));
    while (!deadline.hasExpired() && !stopRequested()) {
        if (!socket.hasPendingDatagrams() &&
            !socket.waitForReadyRead(int(qMin<qint64>(SliceMs, deadline.remainingTime())))) {
            // A socket error ends the wait at once; pause so that the loop does not spin.
            if (socket.error() != QAbstractSocket::SocketTimeoutError) QThread::msleep(20);
            continue;
        }
        while (socket.hasPendingDatagrams()) {
            // The extra byte keeps an oversized datagram from being cut down to look like one of
            // exactly the maximum size.
            const QNetworkDatagram d = socket.receiveDatagram(MaxDiscoveryDatagram + 1);
            // Servers answer from the discovery port.
            if (d.senderPort() != m_port) continue;
            const QString announcement = parseAnnouncement(d.data());
            if (announcement.isEmpty() || found.contains(announcement)) continue;
            // Only the first announcement moves the deadline, and only forward. With 1500 and 200
            // ms, an answer at 300 ms ends the wait near 500, while one at 1400 leaves the end at
            // 1500.
            if (found.isEmpty() && deadline.remainingTime() > settleMs)
                deadline = QDeadlineTimer(qMax(0, settleMs));
            found << announcement;
        }
    }
    return found;
}

} // namespace qz::net
