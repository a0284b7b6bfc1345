#pragma once
// One HTTP request at a time, blocking the calling thread (any thread) on a local event loop that ignores
// user input. TLS 1.2 or newer with peer and host verification, redirects followed (never from https to
// http), a connect and a transfer time-out, and the loopback-only rule checked before any name look-up, for
// the first address and for every redirect. Any HTTP status is a reply; only a transport failure throws
// HttpError.
#include <functional>
#include <stdexcept>

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

namespace qz::net {

enum class HttpMethod { Get, Post, Delete, Put };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    QUrl url;
    // Sent for every method but GET (DELETE included).
    QByteArray body;
    QByteArray contentType; // empty: no header of our own
    QByteArray accept;      // empty: no header of our own
    QList<QPair<QByteArray, QByteArray>> headers;
    bool followRedirects = true;

    // The longest body taken: a reply that declares or sends more is refused (HttpError::Kind::TooLarge) and
    // no more of it is read. A service's text reply is small; a download goes to a sink with its own limit.
    static constexpr qint64 TextReplyLimit = 8ll * 1024 * 1024;
    static constexpr qint64 DownloadLimit = 1024ll * 1024 * 1024;
    qint64 maxBodyBytes = TextReplyLimit;
    // A download: the body is written here as it comes (the reply's body stays empty); not owned.
    QIODevice *sink = nullptr;
    // Bytes of the final reply's body taken so far and its declared size (-1 when unknown), on the sending
    // thread, each time some arrive.
    std::function<void(qint64 received, qint64 total)> progress;
};

struct HttpReply {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QUrl finalUrl;

    QByteArray header(const QByteArray &name) const; // first one, name without case
    // The body decoded by the charset of Content-Type; UTF-8 when there is none or it is unknown.
    QString text() const;
};

class HttpError : public std::runtime_error {
public:
    enum class Kind { Refused, Network, Tls, Timeout, Canceled, TooLarge };
    HttpError(Kind kind, bool requestSent, const QString &message);

    Kind kind() const { return m_kind; }
    // True once the request went out to the server: from then on it may have acted on it.
    bool requestSent() const { return m_sent; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
    bool m_sent;
};

struct HttpTimeouts {
    int connectMs = 15000;  // name look-up, connection and TLS handshake, until the request is out
    int transferMs = 60000; // longest time without any byte moving once the request is out
    int totalMs = 300000;   // the whole request, redirects included: a reply trickling in still ends
};

class HttpClient {
public:
    // Process-wide settings, read at the start of each request.
    static void setTimeouts(const HttpTimeouts &timeouts);
    static HttpTimeouts timeouts();
    // Certificates trusted beside the system's (a private authority, a test's own certificate).
    static void setExtraCaCertificates(const QList<QSslCertificate> &certificates);
    static QList<QSslCertificate> extraCaCertificates();

    // A request on a thread asked to stop (QThread::requestInterruption) ends within a few milliseconds with
    // Kind::Canceled.
    static HttpReply send(const HttpRequest &request);
};

// Charset-aware decoding shared with the other HTTP code: "utf-8" (default), "iso-8859-1"/"windows-1252" (the
// Windows code page, as browsers read both), "us-ascii", and what QStringDecoder knows.
QString decodeHttpBody(const QByteArray &body, const QByteArray &contentType);

} // namespace qz::net
