#pragma once
// This PC's host name and its IPv4 addresses (dotted text), from resolving the host name, so that the main
// window can tell whether the store server runs here. The look-up is bounded in time; one that fails or
// does not answer leaves the list empty and the flag false.
#include <QString>
#include <QStringList>

class TLocalIPObj {
public:
    TLocalIPObj(); // collects the addresses

    QString HostName() const { return FHostName; }
    bool Ok() const { return FOk; }
    int GetIPCount() const { return int(FIPs.size()); }
    // "000.000.000.000" for an index outside the list.
    QString GetIPFromList(int aIndex) const;
    QString GetLocalIPAddress() const { return GetIPFromList(0); }

private:
    QString FHostName;
    QStringList FIPs;
    bool FOk = false;
};
