#pragma once
// Finding the store servers of the local network: a client sends the query datagram to the broadcast address
// and the discovery port; each store server answers the sender with one datagram "name@host", the host being
// its own address on the sender's network. Texts are UTF-8.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace qz::net {

constexpr quint16 DefaultDiscoveryPort = 17200;
inline const QString DefaultDiscoveryBroadcast = QStringLiteral("255.255.255.255");
// Datagrams longer than this are no announcement (and no query).
constexpr int MaxDiscoveryDatagram = 512;

QByteArray discoveryQuery();
bool isDiscoveryQuery(const QByteArray &datagram);

// "name@host"; an "@" or a control character in the name becomes "_".
QByteArray makeAnnouncement(const QString &serverName, const QString &host);
// The announcement text when the datagram is one: UTF-8, no control characters, an "@" followed by a valid
// host; else empty.
QString parseAnnouncement(const QByteArray &datagram);
// What follows the first "@" (the whole text when there is none).
QString announcementHost(const QString &announcement);

// A host name or address as a server may be named: 1 to 255 letters, digits, ".", "-", "_", ":", "[" or "]".
bool isValidHostText(const QString &host);

} // namespace qz::net
