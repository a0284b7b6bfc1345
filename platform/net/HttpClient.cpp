/*
 * Runs a single HTTP request to its end on the calling thread and turns the outcome into an
 * HttpReply or an HttpError. send copies the shared settings under their mutex, starts the request
 * and waits in a local event loop. Handlers for timers, data and redirects record the first reason
 * to stop and abort the reply, whose finished signal ends the loop. Then the stop reason, the HTTP
 * status and the completeness of the body are checked in that order. Body bytes are counted as
 * they arrive and go to memory or to the caller's sink.
 */
#include "platform/net/HttpClient.h"

#include <algorithm>

#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include "platform/core/CodePage.h"
#include "platform/net/LoopbackOnly.h"

namespace qz::net {

namespace {

// Read and written under the mutex, as requests may run on several threads at once.
struct Shared {
    QMutex mutex;
    HttpTimeouts timeouts;
    QList<QSslCertificate> extraCa;
    QList<QSslCertificate> trusted; // system + extra, built once per change
};

Shared &shared() {
    // A local static is built once, on first use, even when several threads arrive together.
    static Shared s;
    return s;
}

QByteArray verbOf(HttpMethod m) {
    switch (m) {
    case HttpMethod::Get:
        return "GET";
    case HttpMethod::Post:
        return "POST";
    case HttpMethod::Delete:
        return "DELETE";
    case HttpMethod::Put:
        return "PUT";
    }
    return "GET";
}

QString hostOf(const QUrl &url) {
    return url.host().isEmpty() ? url.toString() : url.host();
}

} // namespace

// The text is stored as UTF-8, which message() decodes again, so accented characters survive the
// trip through what().
HttpError::HttpError(Kind kind, bool requestSent, const QString &message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_sent(requestSent) {}

void HttpClient::setTimeouts(const HttpTimeouts &timeouts) {
    QMutexLocker lock(&shared().mutex);
    shared().timeouts = timeouts;
}

HttpTimeouts HttpClient::timeouts() {
    QMutexLocker lock(&shared().mutex);
    return shared().timeouts;
}

void HttpClient::setExtraCaCertificates(const QList<QSslCertificate> &certificates) {
    QList<QSslCertificate> trusted;
    // The system list is read before the lock is taken, so other requests do not wait for it. With
    // no extra certificates the list stays empty, which tells send to keep Qt's default
    // authorities.
    if (!certificates.isEmpty()) trusted = QSslConfiguration::systemCaCertificates() + certificates;
    QMutexLocker lock(&shared().mutex);
    shared().extraCa = certificates;
    shared().trusted = trusted;
}

QList<QSslCertificate> HttpClient::extraCaCertificates() {
    QMutexLocker lock(&shared().mutex);
    return shared().extraCa;
}

QByteArray HttpReply::header(const QByteArray &name) const {
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

QString HttpReply::text() const {
    return decodeHttpBody(body, header("Content-Type"));
}

QString decodeHttpBody(const QByteArray &body, const QByteArray &contentType) {
    QByteArray charset;
    // text/html; charset="ISO-8859-1" gives iso-8859-1: the quotes are stripped and the case is
    // folded. If charset appears twice, the last one counts.
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) {
            charset = p.mid(8).trimmed().toLower();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8") return QString::fromUtf8(body);
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "windows-1252" || charset == "cp1252")
        return qz::Win1252::decode(body);
    if (charset == "us-ascii") return QString::fromLatin1(body);
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) return QString::fromUtf8(body);
    return decoder.decode(body);
}

HttpReply HttpClient::send(const HttpRequest &request) {
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw HttpError(HttpError::Kind::Network, false,
                        QStringLiteral("Endereço HTTP inválido: \"%1\"").arg(request.url.toString()));
    // Checked before a manager exists, so a refused host causes no network traffic and the error
    // reports the request as not sent.
    if (const QString refusal = loopbackRefusal(request.url.host()); !refusal.isEmpty())
        throw HttpError(HttpError::Kind::Refused, false, refusal);

    HttpTimeouts limits;
    QList<QSslCertificate> trusted;
    {
        // Copied once, so a change made by another thread during this request affects later
        // requests only.
        QMutexLocker lock(&shared().mutex);
        limits = shared().timeouts;
        trusted = shared().trusted;
    }

    QNetworkRequest req(request.url);
    // With the user-verified policy Qt waits at each redirect until redirectAllowed is emitted,
    // which lets the handler below refuse it. With the manual policy the 3xx reply itself is the
    // result.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     request.followRedirects ? QNetworkRequest::UserVerifiedRedirectPolicy
                                             : QNetworkRequest::ManualRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // This replaces the authority list instead of adding to it, which is why the stored list
    // already includes the system's certificates.
    if (!trusted.isEmpty()) tls.setCaCertificates(trusted);
    req.setSslConfiguration(tls);
    if (!request.accept.isEmpty()) req.setRawHeader("Accept", request.accept);
    // True for every method but GET, even with empty body bytes, so an empty POST still gets the
    // default content type.
    const bool hasBody = request.method != HttpMethod::Get;
    if (!request.contentType.isEmpty())
        req.setRawHeader("Content-Type", request.contentType);
    else if (hasBody)
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    // Set last, so a caller's header replaces one of the same name set above.
    for (const auto &h : request.headers)
        req.setRawHeader(h.first, h.second);

    // Must be declared before the reply: locals are destroyed in reverse order, so the reply goes
    // first. Otherwise the manager, as its parent, would delete it and the unique_ptr would do so
    // again.
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(
        hasBody ? manager.sendCustomRequest(req, verbOf(request.method), request.body) : manager.get(req));

    enum class Stop {
        None,
        ConnectTimeout,
        TransferTimeout,
        Deadline,
        Canceled,
        Refused,
        TooLarge,
        SinkFailed
    };
    Stop stop = Stop::None;
    QString refusedMessage;
    bool sent = false;
    // A negative limit counts as 0, meaning no body byte is accepted. The read buffer set below is
    // still at least 1 byte, because 0 means unlimited to Qt.
    const qint64 limit = std::max<qint64>(0, request.maxBodyBytes);
    QByteArray body;
    qint64 received = 0;
    QString sinkError;

    // Context object of the connections below. It is destroyed before the reply, so no handler can
    // run on dead locals while the reply is torn down.
    QEventLoop loop;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    QTimer transferTimer;
    transferTimer.setSingleShot(true);
    QTimer totalTimer;
    totalTimer.setSingleShot(true);
    totalTimer.setTimerType(Qt::PreciseTimer);
    QTimer interruptPoll;
    QNetworkReply *r = reply.get();
    // The network is read only as fast as the body is taken, so that a reply far above its limit is not
    // pulled into memory behind our back before the limit is seen.
    r->setReadBufferSize(std::min<qint64>(std::max<qint64>(request.maxBodyBytes, 1), 256 * 1024));
    // The reason is stored before abort, because abort makes the reply finish and that may run
    // other handlers at once. A later reason does not overwrite the first.
    auto abortWith = [&](Stop why) {
        if (stop == Stop::None) stop = why;
        r->abort();
    };
    // The body is taken as it comes, so that its size is known before it is all in memory.
    auto take = [&] {
        // After a stop nothing more is stored, written or reported.
        if (stop != Stop::None) return;
        const QByteArray chunk = r->read(std::max<qint64>(r->bytesAvailable(), 0));
        if (chunk.isEmpty()) return;
        received += chunk.size();
        // Tested before the chunk is kept: with a limit of 100 and 90 bytes taken, a chunk of 20
        // is dropped whole, while one of 10 still fits.
        if (received > limit) {
            abortWith(Stop::TooLarge);
            return;
        }
        if (!request.sink) {
            body += chunk;
        } else if (request.sink->write(chunk) != chunk.size()) {
            // A short write counts as a failure too. Bytes written earlier stay in the sink, so
            // after an error the caller has to discard them.
            sinkError = request.sink->errorString();
            abortWith(Stop::SinkFailed);
            return;
        }
        if (request.progress) {
            bool known = false;
            const qint64 declared = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            request.progress(received, known ? declared : -1);
        }
    };
    QObject::connect(&connectTimer, &QTimer::timeout, &loop, [&] { abortWith(Stop::ConnectTimeout); });
    QObject::connect(&transferTimer, &QTimer::timeout, &loop, [&] { abortWith(Stop::TransferTimeout); });
    QObject::connect(&totalTimer, &QTimer::timeout, &loop, [&] { abortWith(Stop::Deadline); });
    QObject::connect(r, &QIODevice::readyRead, &loop, take);
    // requestInterruption sets a flag but does not wake an event loop, so the flag has to be
    // polled.
    QObject::connect(&interruptPoll, &QTimer::timeout, &loop, [&] {
        if (QThread::currentThread()->isInterruptionRequested()) abortWith(Stop::Canceled);
    });
    // From here the server may have acted on the request, and the wait moves from the connect
    // limit to the transfer limit.
    QObject::connect(r, &QNetworkReply::requestSent, &loop, [&] {
        sent = true;
        connectTimer.stop();
        transferTimer.start(limits.transferMs);
    });
    auto moved = [&] {
        // Restarts a running timer but does not start a stopped one, so the transfer limit cannot
        // begin while the connect phase is still being timed.
        if (transferTimer.isActive()) transferTimer.start(limits.transferMs);
    };
    QObject::connect(r, &QNetworkReply::uploadProgress, &loop, moved);
    QObject::connect(r, &QNetworkReply::downloadProgress, &loop, moved);
    QObject::connect(r, &QNetworkReply::metaDataChanged, &loop, [&] {
        moved();
        // A body declared larger than the limit is refused before any of it is read.
        bool known = false;
        const qint64 declared = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        const int code = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Redirect statuses are exempt, since the body of a followed redirect is not the one asked
        // for.
        if (known && declared > limit && (code < 300 || code >= 400)) abortWith(Stop::TooLarge);
    });
    QObject::connect(r, &QNetworkReply::redirected, &loop, [&](const QUrl &target) {
        const QUrl current = r->url();
        // Compares with the address of the current hop, so a chain from http to https cannot drop
        // back to http. Going from http to https is allowed.
        if (current.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
            target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
            refusedMessage =
                QStringLiteral("Redirecionamento de https para \"%1\" recusado").arg(target.toString());
            abortWith(Stop::Refused);
            return;
        }
        if (const QString refusal = loopbackRefusal(target.host()); !refusal.isEmpty()) {
            refusedMessage = refusal;
            abortWith(Stop::Refused);
            return;
        }
        // The next hop may need a new look-up and connection, so it gets a full connect time-out.
        // The total timer keeps running across hops.
        transferTimer.stop();
        connectTimer.start(limits.connectMs);
        // Only the final reply's body counts.
        if (!request.sink) {
            body.clear();
            received = 0;
        }
        emit r->redirectAllowed();
    });
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    connectTimer.start(limits.connectMs);
    // At least 1 ms, so a zero or negative setting ends the request almost at once instead of
    // removing the limit.
    totalTimer.start(std::max(limits.totalMs, 1));
    interruptPoll.start(20);
    // A reply that has already finished will not signal again, and a quit issued before exec has
    // no effect, so waiting here would hang.
    if (!r->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    connectTimer.stop();
    transferTimer.stop();
    totalTimer.stop();
    interruptPoll.stop();
    // Picks up bytes still buffered when the reply finished. It must come before the switch, as
    // this last chunk can itself exceed the limit or fail to be written.
    take();

    // The host of the last address reached, which after redirects may differ from the one
    // requested.
    const QString host = hostOf(r->url());
    switch (stop) {
    case Stop::ConnectTimeout:
        throw HttpError(
            HttpError::Kind::Timeout, sent,
            QStringLiteral("Tempo esgotado ao conectar a %1 (%2 ms)").arg(host).arg(limits.connectMs));
    case Stop::TransferTimeout:
        throw HttpError(HttpError::Kind::Timeout, sent,
                        QStringLiteral("Tempo esgotado aguardando resposta de %1 (%2 ms)")
                            .arg(host)
                            .arg(limits.transferMs));
    case Stop::Deadline:
        throw HttpError(HttpError::Kind::Timeout, sent,
                        QStringLiteral("Tempo esgotado: %1 não concluiu a resposta em %2 ms")
                            .arg(host)
                            .arg(limits.totalMs));
    case Stop::TooLarge:
        throw HttpError(HttpError::Kind::TooLarge, sent,
                        QStringLiteral("A resposta de %1 excede o limite de %2 bytes").arg(host).arg(limit));
    case Stop::SinkFailed:
        throw HttpError(HttpError::Kind::Network, sent,
                        QStringLiteral("Falha ao gravar a resposta de %1: %2").arg(host, sinkError));
    case Stop::Canceled:
        throw HttpError(HttpError::Kind::Canceled, sent,
                        QStringLiteral("Requisição a %1 cancelada").arg(host));
    case Stop::Refused:
        throw HttpError(HttpError::Kind::Refused, sent, refusedMessage);
    case Stop::None:
        break;
    }

    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP reply arrived at all. A 404 or 500 has one and goes on to be
    // returned as a normal reply.
    if (!status.isValid() || status.toInt() <= 0) {
        const bool tlsFailure = r->error() == QNetworkReply::SslHandshakeFailedError;
        throw HttpError(tlsFailure ? HttpError::Kind::Tls : HttpError::Kind::Network, sent,
                        (tlsFailure ? QStringLiteral("Falha na conexão segura com %1: %2")
                                    : QStringLiteral("Falha de comunicação com %1: %2"))
                            .arg(host, r->errorString()));
    }

    // A body cut short (the connection failed or closed before the length it declared) is a failed
    // transfer, never a complete reply; a compressed body's length is not the length read.
    bool known = false;
    const qint64 declared = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // Qt unpacks a compressed body while reading, so the received count can be compared with the
    // declared length only when there is no encoding.
    const QByteArray encoding = r->rawHeader("Content-Encoding").trimmed().toLower();
    const bool plain = encoding.isEmpty() || encoding == "identity";
    // Qt numbers its network-layer errors below the proxy ones and puts HTTP-status errors such as
    // "not found" above them, so a complete 404 reply does not count as a failed transfer.
    const bool networkFailed =
        r->error() != QNetworkReply::NoError && r->error() < QNetworkReply::ProxyConnectionRefusedError;
    // With 1000 bytes declared and 600 received in a plain body this throws, even if Qt reported
    // no error. With no declared length, the reported error alone decides.
    if (networkFailed || (known && plain && received < declared))
        throw HttpError(HttpError::Kind::Network, sent,
                        QStringLiteral("Download incompleto de %1: %2 de %3 bytes recebidos (%4)")
                            .arg(host)
                            .arg(received)
                            .arg(known ? QString::number(declared) : QStringLiteral("?"))
                            .arg(r->errorString()));

    HttpReply result;
    result.status = status.toInt();
    result.body = std::move(body);
    // The address after the last redirect followed, or the requested one when there was none.
    result.finalUrl = r->url();
    for (const auto &h : r->rawHeaderPairs())
        result.headers.append(h);
    return result;
}

} // namespace qz::net
