#pragma once
// The maker's web API (service-URL keys "lapi_..."): a digest helper, a GET helper and the forgotten-password
// request. Stateless: any thread may call them.
#include <QString>
#include <QStringList>

namespace qz {
class SettingsFile;
}

// SHA-256 of the text in the Windows code page, as 64 lower-case hexadecimal digits.
QString Sha256Hex(const QString &aTexto);

// GET following redirects; the body. A failure is logged ("GetUrl: " + URL + " - Exception: " + message)
// and raised again.
QString GetUrl(const QString &aURL);

// Asks the maker's service to send the password reminder of the named users to aEmail. The request carries
// the address and the user names, never a password. Raises when the token cannot be had; answers false when
// the service URL is not https or the post failed, true only when the service took it.
bool lapi_Esqueceu_Senha(const QString &aEmail, const QStringList &aUsuarios);

// The local setting "lapi_prefixo": the 64-character prefix of the request key, shared with the maker's API
// (a built-in value when it is not set). It is never written to a log.
class TqzLumoApiConfig {
public:
    static void Apply(const qz::SettingsFile &aSettings);
    static QString Prefixo();
};
