/*
 * Builds and checks the texts of the discovery datagrams and keeps no state. On the sending side
 * "@" is replaced in the server name, so the first "@" of an announcement is the separator. On the
 * receiving side a datagram passes size, encoding and control-character checks before its host
 * part is cut out and checked.
 */
#include "platform/net/DiscoveryProtocol.h"

namespace qz::net {

namespace {

bool hasControl(const QString &text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

} // namespace

QByteArray discoveryQuery() {
    return QByteArrayLiteral("QELSERV?");
}

bool isDiscoveryQuery(const QByteArray &datagram) {
    // The whole datagram must match: a different case or a trailing byte makes it no query.
    return datagram == discoveryQuery();
}

QByteArray makeAnnouncement(const QString &serverName, const QString &host) {
    QString name = serverName;
    for (QChar &c : name)
        if (c == u'@' || c.category() == QChar::Other_Control) c = u'_';
    return (name + u'@' + host).toUtf8();
}

QString parseAnnouncement(const QByteArray &datagram) {
    if (datagram.isEmpty() || datagram.size() > MaxDiscoveryDatagram) return {};
    const QString text = QString::fromUtf8(datagram);
    // A byte sequence that is no UTF-8 comes back with replacement characters.
    if (text.contains(QChar::ReplacementCharacter) || hasControl(text)) return {};
    if (!text.contains(u'@') || !isValidHostText(announcementHost(text))) return {};
    return text;
}

QString announcementHost(const QString &announcement) {
    const qsizetype at = announcement.indexOf(u'@');
    return at < 0 ? announcement : announcement.mid(at + 1);
}

bool isValidHostText(const QString &host) {
    if (host.isEmpty() || host.size() > 255) return false;
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        u == u'.' || u == u'-' || u == u'_' || u == u':' || u == u'[' || u == u']';
        if (!ok) return false;
    }
    return true;
}

} // namespace qz::net
