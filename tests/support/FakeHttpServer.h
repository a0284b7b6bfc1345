#pragma once
// A scripted HTTP (or HTTPS) service on 127.0.0.1 and a free port, running on its own thread so that a test
// may block its main thread on a request. Each path answers a fixed reply, a sequence of replies (one per
// call, the last one repeated) or a handler; an unscripted path answers 404. Every request is recorded.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

namespace qz::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct FakeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/plain; charset=utf-8";
    HeaderList headers;
    int delayMs = 0;             // answer this much later (a client time-out test)
    bool dropConnection = false; // close the connection without an answer
    qint64 declaredLength = -1;  // a Content-Length other than the body's: a reply cut short

    static FakeReply text(const QString &body, int status = 200);
    static FakeReply json(const QByteArray &body, int status = 200);
    static FakeReply redirect(const QString &location, int status = 302);
};

struct FakeRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    HeaderList headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const; // first one, name without case
};

struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

class FakeHttpServer {
public:
    using Handler = std::function<FakeReply(const FakeRequest &)>;

    FakeHttpServer();                                // plain HTTP
    explicit FakeHttpServer(const TlsIdentity &tls); // HTTPS with that certificate
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT" (or https, or with another host name such as localhost); no trailing slash.
    QString baseUrl(const QString &host = QStringLiteral("127.0.0.1")) const;

    // Path without query, as the request line has it ("/mailer/").
    void route(const QString &path, const FakeReply &reply);
    void routeSequence(const QString &path, const QList<FakeReply> &replies);
    // Runs on the server's thread.
    void routeHandler(const QString &path, Handler handler);

    int callCount(const QString &path) const;
    int totalCalls() const;
    // TCP connections accepted (TLS ones counted when their handshake starts, whether it succeeds or not).
    int connectionCount() const;
    QList<FakeRequest> requests(const QString &path = {}) const;
    FakeRequest lastRequest(const QString &path) const;
    // Block up to timeoutMs until path has at least count calls, or count connections were accepted.
    bool waitForCalls(const QString &path, int count, int timeoutMs = 10000) const;
    bool waitForConnections(int count, int timeoutMs = 10000) const;

private:
    class Worker;
    friend class Worker;
    struct Route {
        QList<FakeReply> replies;
        Handler handler;
    };
    FakeReply answer(const FakeRequest &request);
    void countConnection();
    void start(const TlsIdentity *tls);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    QHash<QString, Route> m_routes;
    QList<FakeRequest> m_requests;
    int m_connections = 0;
    bool m_tls = false;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_thread;
};

// The parts of a multipart form in the order sent: the name, a text field's text, a file part's file name.
struct ParteForm {
    QString nome;
    QString valor;
    QString arquivo;
};
QList<ParteForm> partesDoForm(const FakeRequest &r);
// The text fields of a multipart form by name.
QMap<QString, QString> camposDoForm(const FakeRequest &r);

} // namespace qz::test
