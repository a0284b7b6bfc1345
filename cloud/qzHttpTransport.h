#pragma once
// The two transports behind the HTTP layer. Both are the platform client with the same rules (TLS 1.2 or
// newer with verification, redirects, time-outs, loopback-only); they differ in what counts as success: the
// first takes only 200 and 201, the second any 2xx. Both raise EqzHttp "HTTP <code> <body>" otherwise.
#include <QString>
#include <QtGlobal>

#include "platform/core/ByteStream.h"

// Command codes.
constexpr quint8 cmdGet = 0;
constexpr quint8 cmdPost = 1;
constexpr quint8 cmdDelete = 2;
constexpr quint8 cmdPut = 3;

class TqzBaseHttp {
public:
    virtual ~TqzBaseHttp() = default;

    // For a command other than GET, aDados goes as UTF-8 without a byte-order mark; GET sends no body.
    QString cmd(quint8 aCmd, const QString &aUrl, const QString &aDados, const QString &aContentType,
                const QString &aAccept) const;
    // aDados is sent from its position to its end (may be null).
    virtual QString cmdStream(quint8 aCmd, const QString &aUrl, qz::ByteStream *aDados,
                              const QString &aContentType, const QString &aAccept) const = 0;
};

class TqzHttpNet : public TqzBaseHttp {
public:
    QString cmdStream(quint8 aCmd, const QString &aUrl, qz::ByteStream *aDados, const QString &aContentType,
                      const QString &aAccept) const override;
};

class TqzHttpIndy : public TqzBaseHttp {
public:
    QString cmdStream(quint8 aCmd, const QString &aUrl, qz::ByteStream *aDados, const QString &aContentType,
                      const QString &aAccept) const override;
};
