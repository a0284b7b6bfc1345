/*
 * Runs the four verbs along one path: Request reads what is left of the source stream, passes it
 * to Send and raises EqzHttp for a status outside 200-299. Send can also be called alone; it
 * returns the reply whatever its status and raises just for transport failures.
 */
#include "cloud/qzMeuHttp.h"

#include "cloud/EqzHttp.h"

qz::net::HttpReply TmeuHttp::Send(qz::net::HttpMethod aMethod, const QString &aURL, const QByteArray &aBody,
                                  const QString &aContentType, const QString &aAccept) {
    qz::net::HttpRequest req;
    req.method = aMethod;
    req.url = QUrl(aURL);
    req.body = aBody;
    req.contentType = aContentType.toUtf8();
    req.accept = aAccept.toUtf8();
    try {
        return qz::net::HttpClient::send(req);
    } catch (const qz::net::HttpError &e) {
        throw EqzHttp(e.message(), 0, e.requestSent());
    }
}

QByteArray TmeuHttp::ReadRest(qz::ByteStream *aStream) {
    if (!aStream) return {};
    return aStream->readBytes(aStream->remaining());
}

QString TmeuHttp::Request(qz::net::HttpMethod aMethod, const QString &aURL, qz::ByteStream *aSource) {
    // Cleared first, so that after a transport failure it reads 0 and not the status of the
    // previous request.
    ResponseCode = 0;
    const qz::net::HttpReply reply = Send(aMethod, aURL, ReadRest(aSource), ContentType, Accept);
    // Stored before the check below, so a caller that catches the exception for a 404 can still
    // read 404 here.
    ResponseCode = reply.status;
    if (reply.status < 200 || reply.status > 299) throw EqzHttp::FromStatus(reply.status, reply.text());
    return reply.text();
}

QString TmeuHttp::Get(const QString &aURL) {
    return Request(qz::net::HttpMethod::Get, aURL, nullptr);
}

QString TmeuHttp::Post(const QString &aURL, qz::ByteStream *aSource) {
    return Request(qz::net::HttpMethod::Post, aURL, aSource);
}

QString TmeuHttp::Put(const QString &aURL, qz::ByteStream *aSource) {
    return Request(qz::net::HttpMethod::Put, aURL, aSource);
}

QString TmeuHttp::MeuDelete(const QString &aURL, qz::ByteStream *aStream) {
    return Request(qz::net::HttpMethod::Delete, aURL, aStream);
}
