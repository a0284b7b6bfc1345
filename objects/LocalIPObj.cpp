#include "objects/LocalIPObj.h"

#include <QHostInfo>

#include "objects/Admin.h"

TLocalIPObj::TLocalIPObj() : FHostName(QHostInfo::localHostName()) {
    // Any length of host name: a long name is no reason to find no address.
    FIPs = TAdmin::Get().MinhaListaIP();
    FOk = !FIPs.isEmpty();
}

QString TLocalIPObj::GetIPFromList(int aIndex) const {
    return aIndex >= 0 && aIndex < FIPs.size() ? FIPs.at(aIndex) : QStringLiteral("000.000.000.000");
}
