#pragma once
// The second HTTP client of the layer: redirects followed, TLS 1.2 or newer with verification, and an error
// status (outside 200-299) raised as EqzHttp "HTTP <code> <body>". Besides GET, POST and PUT it sends DELETE
// with a body. A stream argument is sent from its position to its end.
#include <QString>

#include "platform/core/ByteStream.h"
#include "platform/net/HttpClient.h"

class TmeuHttp {
public:
    QString Accept;      // empty: no header
    QString ContentType; // empty: no header of our own
    int ResponseCode = 0;

    QString Get(const QString &aURL);
    QString Post(const QString &aURL, qz::ByteStream *aSource);
    QString Put(const QString &aURL, qz::ByteStream *aSource);
    // DELETE with aStream as the request body; the reply decoded by its character set.
    QString MeuDelete(const QString &aURL, qz::ByteStream *aStream);

    // One request over the platform client; transport failures become EqzHttp with status 0.
    static qz::net::HttpReply Send(qz::net::HttpMethod aMethod, const QString &aURL, const QByteArray &aBody,
                                   const QString &aContentType, const QString &aAccept);
    // The bytes from the stream's position to its end (none for a missing stream).
    static QByteArray ReadRest(qz::ByteStream *aStream);

private:
    QString Request(qz::net::HttpMethod aMethod, const QString &aURL, qz::ByteStream *aSource);
};
