/*
 * Turns replies of TmeuHttp into result records in which status 200 alone is success. A GET
 * answered by another 2xx, such as 204, is sent once more with a JSON content type.
 */
#include "cloud/qzMongoHTTP.h"

#include "cloud/qzMeuHttp.h"

namespace {

void firstAttempt(TQelRet &r, TmeuHttp &http, const QString &body) {
    r.Sucesso = http.ResponseCode == 200;
    if (r.Sucesso) {
        r.Response = body;
    } else {
        r.Response.clear();
        r.Erro = QStringLiteral("Error = ");
    }
}

} // namespace

TQelRet TMongoHTTP::DoPost(const QString &JSON, const QString &aUrl) {
    TQelRet r;
    TmeuHttp http;
    qz::MemoryStream body(JSON.toUtf8());
    const QString reply = http.Post(aUrl, &body);
    firstAttempt(r, http, reply);
    return r;
}

TQelRet TMongoHTTP::DoGet(const QString &aUrl) {
    TQelRet r;
    TmeuHttp http;
    const QString reply = http.Get(aUrl);
    firstAttempt(r, http, reply);
    if (r.Sucesso) return r;
    // Send does not raise on an error status, so a 500 here ends as a failed record, whereas Get
    // above would have raised it.
    const qz::net::HttpReply second =
        TmeuHttp::Send(qz::net::HttpMethod::Get, aUrl, {}, QStringLiteral("application/json"), {});
    if (second.status == 200) {
        r.Sucesso = true;
        r.Response = second.text();
    } else {
        r.Erro = QStringLiteral("Error = ");
    }
    return r;
}
