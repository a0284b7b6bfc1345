#pragma once
// The HTTP layer the program's own code calls: stateless, one request per call, the reply body as text or an
// EqzHttp. hpmAll tries the first transport and then the second, but a request that is not a GET is repeated
// only when the first attempt failed before it was sent: a POST that reached the server is never sent twice.
#include <QString>
#include <QtGlobal>

#include "cloud/qzHttpTransport.h"

enum TqzHttpProxyMode : quint8 { hpmNet = 0, hpmIndy = 1, hpmAll = 2 };

class TqzHttpProxy {
public:
    static QString cmd(quint8 aCmd, const QString &aUrl, const QString &aDados, const QString &aContentType,
                       const QString &aAccept, TqzHttpProxyMode aProxyMode);
};

class TqzHttp {
public:
    static QString cmd(quint8 aCmd, const QString &aUrl, const QString &aDados, const QString &aContentType,
                       const QString &aAccept, TqzHttpProxyMode aProxyMode = hpmAll);
    static QString get(const QString &aUrl, const QString &aDados = {}, const QString &aContentType = {},
                       const QString &aAccept = {}, TqzHttpProxyMode aProxyMode = hpmAll);
    static QString post(const QString &aUrl, const QString &aDados, const QString &aContentType = {},
                        const QString &aAccept = {}, TqzHttpProxyMode aProxyMode = hpmAll);
    static QString Delete(const QString &aUrl, const QString &aDados, const QString &aContentType = {},
                          const QString &aAccept = {}, TqzHttpProxyMode aProxyMode = hpmAll);
    static QString put(const QString &aUrl, const QString &aDados, const QString &aContentType = {},
                       const QString &aAccept = {}, TqzHttpProxyMode aProxyMode = hpmAll);
};

// Content type and accept both "application/json".
class TqzHttpJson {
public:
    static QString cmd(quint8 aCmd, const QString &aUrl, const QString &aDados,
                       TqzHttpProxyMode aProxyMode = hpmAll);
    static QString get(const QString &aUrl, const QString &aDados = {}, TqzHttpProxyMode aProxyMode = hpmAll);
    static QString post(const QString &aUrl, const QString &aDados, TqzHttpProxyMode aProxyMode = hpmAll);
    static QString Delete(const QString &aUrl, const QString &aDados, TqzHttpProxyMode aProxyMode = hpmAll);
    static QString put(const QString &aUrl, const QString &aDados, TqzHttpProxyMode aProxyMode = hpmAll);
};

QString PostJsonProxy(const QString &aJson, const QString &aUrl, TqzHttpProxyMode aProxyMode = hpmAll);
