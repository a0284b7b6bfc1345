/*
 * Routes each request to one of two transports, or to both in turn. The TqzHttp and TqzHttpJson
 * helpers only fix the command code and the headers; all of them end in TqzHttpProxy::cmd, which
 * holds the one decision made here: whether a failed first attempt may be repeated on the second
 * transport.
 */
#include "cloud/qzHttp.h"

#include "base/qzDebugLog.h"
#include "cloud/EqzHttp.h"
#include "platform/net/SecretMask.h"

QString TqzHttpProxy::cmd(quint8 aCmd, const QString &aUrl, const QString &aDados,
                          const QString &aContentType, const QString &aAccept, TqzHttpProxyMode aProxyMode) {
    switch (aProxyMode) {
    case hpmNet:
        return TqzHttpNet().cmd(aCmd, aUrl, aDados, aContentType, aAccept);
    case hpmIndy:
        return TqzHttpIndy().cmd(aCmd, aUrl, aDados, aContentType, aAccept);
    case hpmAll:
        // Leaves the switch for the two-step path below; the other two modes return at once and
        // let their transport's exception reach the caller.
        break;
    }
    try {
        // Only an EqzHttp leads to the second transport. An exception of another type leaves this
        // method at once.
        return TqzHttpNet().cmd(aCmd, aUrl, aDados, aContentType, aAccept);
    } catch (const EqzHttp &e) {
        LogDebugClass(QStringLiteral("TqzHttpProxy"), QStringLiteral("cmd - ") + qz::net::maskSecrets(aUrl) +
                                                          QStringLiteral(" - ") +
                                                          qz::net::maskSecrets(e.Message()));
        // A GET skips this test, so even one answered with 404 is tried again on the second
        // transport. A POST that failed before it was sent also falls through, while one that was
        // sent and answered with 500 is rethrown here.
        if (aCmd != cmdGet && e.RequestSent()) {
            // The server has it already; a 2xx is the answer the second transport would have taken.
            if (e.StatusCode() >= 200 && e.StatusCode() <= 299) return e.Body();
            throw;
        }
    }
    return TqzHttpIndy().cmd(aCmd, aUrl, aDados, aContentType, aAccept);
}

QString TqzHttp::cmd(quint8 aCmd, const QString &aUrl, const QString &aDados, const QString &aContentType,
                     const QString &aAccept, TqzHttpProxyMode aProxyMode) {
    return TqzHttpProxy::cmd(aCmd, aUrl, aDados, aContentType, aAccept, aProxyMode);
}

// aDados has no effect on a GET: the transport's cmd passes no body for that command, so
// parameters must already be in aUrl.
QString TqzHttp::get(const QString &aUrl, const QString &aDados, const QString &aContentType,
                     const QString &aAccept, TqzHttpProxyMode aProxyMode) {
    return cmd(cmdGet, aUrl, aDados, aContentType, aAccept, aProxyMode);
}

QString TqzHttp::post(const QString &aUrl, const QString &aDados, const QString &aContentType,
                      const QString &aAccept, TqzHttpProxyMode aProxyMode) {
    return cmd(cmdPost, aUrl, aDados, aContentType, aAccept, aProxyMode);
}

QString TqzHttp::Delete(const QString &aUrl, const QString &aDados, const QString &aContentType,
                        const QString &aAccept, TqzHttpProxyMode aProxyMode) {
    return cmd(cmdDelete, aUrl, aDados, aContentType, aAccept, aProxyMode);
}

QString TqzHttp::put(const QString &aUrl, const QString &aDados, const QString &aContentType,
                     const QString &aAccept, TqzHttpProxyMode aProxyMode) {
    return cmd(cmdPut, aUrl, aDados, aContentType, aAccept, aProxyMode);
}

QString TqzHttpJson::cmd(quint8 aCmd, const QString &aUrl, const QString &aDados,
                         TqzHttpProxyMode aProxyMode) {
    static const QString json = QStringLiteral("application/json");
    return TqzHttp::cmd(aCmd, aUrl, aDados, json, json, aProxyMode);
}

QString TqzHttpJson::get(const QString &aUrl, const QString &aDados, TqzHttpProxyMode aProxyMode) {
    return cmd(cmdGet, aUrl, aDados, aProxyMode);
}

QString TqzHttpJson::post(const QString &aUrl, const QString &aDados, TqzHttpProxyMode aProxyMode) {
    return cmd(cmdPost, aUrl, aDados, aProxyMode);
}

QString TqzHttpJson::Delete(const QString &aUrl, const QString &aDados, TqzHttpProxyMode aProxyMode) {
    return cmd(cmdDelete, aUrl, aDados, aProxyMode);
}

QString TqzHttpJson::put(const QString &aUrl, const QString &aDados, TqzHttpProxyMode aProxyMode) {
    return cmd(cmdPut, aUrl, aDados, aProxyMode);
}

// Takes the JSON before the URL, the reverse of TqzHttpJson::post; both are strings, so the
// compiler does not notice swapped arguments.
QString PostJsonProxy(const QString &aJson, const QString &aUrl, TqzHttpProxyMode aProxyMode) {
    return TqzHttpJson::post(aUrl, aJson, aProxyMode);
}
