/*
 * Turns a command code and text into a request on the platform client. The shared cmd() wraps the
 * text in a stream and calls the virtual cmdStream(), where one transport checks the status itself
 * and the other leaves that to TmeuHttp's methods.
 */
#include "cloud/qzHttpTransport.h"

#include "cloud/EqzHttp.h"
#include "cloud/qzMeuHttp.h"

namespace {

qz::net::HttpMethod methodOf(quint8 aCmd) {
    switch (aCmd) {
    case cmdPost:
        return qz::net::HttpMethod::Post;
    case cmdDelete:
        return qz::net::HttpMethod::Delete;
    case cmdPut:
        return qz::net::HttpMethod::Put;
    default:
        return qz::net::HttpMethod::Get;
    }
}

} // namespace

QString TqzBaseHttp::cmd(quint8 aCmd, const QString &aUrl, const QString &aDados, const QString &aContentType,
                         const QString &aAccept) const {
    if (aCmd == cmdGet) return cmdStream(aCmd, aUrl, nullptr, aContentType, aAccept);
    // Lives on the stack, so cmdStream() must be finished with it before returning. Empty aDados
    // still gives a non-null stream, of zero length.
    qz::MemoryStream body(aDados.toUtf8());
    return cmdStream(aCmd, aUrl, &body, aContentType, aAccept);
}

QString TqzHttpNet::cmdStream(quint8 aCmd, const QString &aUrl, qz::ByteStream *aDados,
                              const QString &aContentType, const QString &aAccept) const {
    const QByteArray body = aCmd == cmdGet ? QByteArray() : TmeuHttp::ReadRest(aDados);
    const qz::net::HttpReply reply = TmeuHttp::Send(methodOf(aCmd), aUrl, body, aContentType, aAccept);
    // A 204 is thrown here although it is a success; the exception carries the status and body,
    // from which TqzHttpProxy can still return the answer of a POST.
    if (reply.status != 200 && reply.status != 201) throw EqzHttp::FromStatus(reply.status, reply.text());
    return reply.text();
}

QString TqzHttpIndy::cmdStream(quint8 aCmd, const QString &aUrl, qz::ByteStream *aDados,
                               const QString &aContentType, const QString &aAccept) const {
    TmeuHttp http;
    http.Accept = aAccept;
    http.ContentType = aContentType;
    switch (aCmd) {
    case cmdPost:
        return http.Post(aUrl, aDados);
    case cmdDelete:
        return http.MeuDelete(aUrl, aDados);
    case cmdPut:
        return http.Put(aUrl, aDados);
    default:
        return http.Get(aUrl);
    }
}
