#pragma once
// With QZ_LOOPBACK_ONLY=1 (tests and CI) nothing may leave this machine: every outside address is refused
// before any name look-up, with an error that names the host.
#include <QString>
#include <QUrl>

namespace qz::net {

bool loopbackOnly();
// 127.0.0.1, ::1 or localhost (any case, IPv6 brackets ignored).
bool isLoopbackHost(const QString &host);
// Empty when the host may be reached, else the Portuguese refusal naming it.
QString loopbackRefusal(const QString &host);
// Where a datagram for the store's network goes: the address as given, or 127.0.0.1 under loopback-only
// when it is not a loopback host (a broadcast then reaches only the servers of this machine).
QString loopbackDatagramTarget(const QString &host);

} // namespace qz::net
