/*
 * Answers from one environment variable, read afresh on each call, whether outside hosts are
 * barred, and compares host names purely as text, without resolving them.
 */
#include "platform/net/LoopbackOnly.h"

#include <QtGlobal>

namespace qz::net {

bool loopbackOnly() {
    return qEnvironmentVariable("QZ_LOOPBACK_ONLY").trimmed() == QLatin1String("1");
}

bool isLoopbackHost(const QString &host) {
    QString h = host.trimmed().toLower();
    if (h.startsWith(u'[') && h.endsWith(u']')) h = h.mid(1, h.size() - 2);
    return h == QLatin1String("127.0.0.1") || h == QLatin1String("::1") || h == QLatin1String("localhost");
}

QString loopbackRefusal(const QString &host) {
    if (!loopbackOnly() || isLoopbackHost(host)) return {};
    return QStringLiteral(
               "Acesso recusado ao endereço externo \"%1\": QZ_LOOPBACK_ONLY=1 permite apenas 127.0.0.1, "
               "::1 e localhost")
        .arg(host);
}

QString loopbackDatagramTarget(const QString &host) {
    if (!loopbackOnly() || isLoopbackHost(host)) return host.trimmed();
    return QStringLiteral("127.0.0.1");
}

} // namespace qz::net
