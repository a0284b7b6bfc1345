#pragma once
// Facts about the store server this program is connected to: its name as the connection reports it, and
// whether it runs on this PC.
#include <QString>
#include <QStringList>

class TAdmin {
public:
    // The single instance.
    static TAdmin &Get();

    TAdmin() = default;
    TAdmin(const TAdmin &) = delete;
    TAdmin &operator=(const TAdmin &) = delete;

    QString GetServerName() const { return FServerName; }
    // Set by the login once connected.
    void SetServerName(const QString &nome) { FServerName = nome; }

    // This PC's IPv4 addresses in dotted form, from resolving its own host name.
    QStringList MinhaListaIP() const;
    // The server name is "localhost" (any case), "127.0.0.1", the fully qualified name of this PC (any case)
    // or one of its addresses. A host-name lookup that fails or takes too long counts as no match.
    bool EhServidor() const;
    bool EhEstacao() const { return !EhServidor(); }

private:
    QString FServerName;
};
