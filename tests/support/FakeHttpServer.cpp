/*
 * Serves prepared replies over HTTP or HTTPS on the loopback interface from a thread of its own,
 * so a test may block in a client call meanwhile. start() builds the listener and its Worker
 * inside that thread and gets the port back through a promise. Each request goes from Worker to
 * answer(), which picks the reply by path, logs the request and wakes waiting tests. Routes, log
 * and connection count are shared by both threads and touched only under m_mutex.
 */
#include "tests/support/FakeHttpServer.h"

#include <chrono>
#include <future>

#include <QAbstractHttpServer>
#include <QEventLoop>
#include <QHttpServerRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace qz::test {

namespace {

QByteArray methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "UNKNOWN";
    }
}

// A status outside the list still gets a valid status line: 418 is sent as "418 Status".
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QByteArray responseBytes(const FakeReply &r) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
    if (!r.contentType.isEmpty() && r.status != 204) out += "Content-Type: " + r.contentType + "\r\n";
    for (const auto &h : r.headers)
        out += h.first + ": " + h.second + "\r\n";
    // A declaredLength of zero or more replaces the real size. A 5-byte body declared as 100 ends
    // early for the client, because the connection closes after 5 bytes. A 204 sends no type, no
    // body and length 0 whatever the reply holds.
    const qint64 length = r.declaredLength >= 0 ? r.declaredLength : r.body.size();
    out += "Content-Length: " + QByteArray::number(r.status == 204 ? 0 : length) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (r.status != 204) out += r.body;
    return out;
}

} // namespace

FakeReply FakeReply::text(const QString &body, int status) {
    FakeReply r;
    r.status = status;
    r.body = body.toUtf8();
    return r;
}

FakeReply FakeReply::json(const QByteArray &body, int status) {
    FakeReply r;
    r.status = status;
    r.body = body;
    r.contentType = "application/json; charset=utf-8";
    return r;
}

FakeReply FakeReply::redirect(const QString &location, int status) {
    FakeReply r;
    r.status = status;
    r.headers.append({"Location", location.toUtf8()});
    return r;
}

// Names match without regard to case and the first match wins. An absent header and an empty one
// both give an empty array.
QByteArray FakeRequest::header(const QByteArray &name) const {
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

class FakeHttpServer::Worker : public QAbstractHttpServer {
public:
    explicit Worker(FakeHttpServer *owner) : m_owner(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override {
        FakeRequest req;
        req.method = methodName(request.method());
        req.path = request.url().path();
        req.query = request.query();
        req.headers = request.headers();
        req.body = request.body();
        // Runs on the server thread and logs the request before the reply is sent, so
        // waitForCalls() can return while a delayed reply is still pending. A slow handler holds
        // up other requests; delayMs does not, being a timer.
        const FakeReply reply = m_owner->answer(req);
        // Answered from the event loop, so that a late answer finds the socket gone rather than freed.
        QPointer<QTcpSocket> target(socket);
        QTimer::singleShot(reply.delayMs, this, [target, reply] {
            if (!target) return;
            // Dropping also waits for delayMs, then closes the socket without sending a byte.
            if (reply.dropConnection) {
                target->abort();
                return;
            }
            target->write(responseBytes(reply));
            // Closes only after the written bytes have gone out, so each connection carries one
            // reply.
            target->disconnectFromHost();
        });
        return true;
    }
    // Nothing is left to do here, since handleRequest accepts every request.
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    FakeHttpServer *m_owner;
};

namespace {

class ServerThread : public QThread {
public:
    using Body = std::function<void()>;
    explicit ServerThread(Body body) : m_body(std::move(body)) {}

protected:
    void run() override { m_body(); }

private:
    Body m_body;
};

} // namespace

FakeHttpServer::FakeHttpServer() {
    start(nullptr);
}

FakeHttpServer::FakeHttpServer(const TlsIdentity &tls) {
    m_tls = true;
    start(&tls);
}

// quit() ends the event loop inside the thread's body, and wait() lasts until the body has
// unwound, destroying Worker and listener on the thread they belong to.
FakeHttpServer::~FakeHttpServer() {
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

void FakeHttpServer::start(const TlsIdentity *tls) {
    std::promise<quint16> ready;
    std::future<quint16> port = ready.get_future();
    TlsIdentity identity;
    if (tls) identity = *tls;
    const bool useTls = tls != nullptr;
    // The promise is captured by reference, as start() stays in port.get() until the body sets it;
    // the identity is copied.
    auto *thread = new ServerThread([this, &ready, identity, useTls] {
        // Created inside the thread so that its sockets and timers are served by the loop below.
        Worker worker(this);
        QTcpServer *listener = nullptr;
        if (useTls) {
            auto *ssl = new QSslServer(&worker);
            QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
            conf.setLocalCertificate(identity.certificate);
            conf.setPrivateKey(identity.key);
            conf.setPeerVerifyMode(QSslSocket::VerifyNone);
            conf.setProtocol(QSsl::TlsV1_2OrLater);
            ssl->setSslConfiguration(conf);
            // Counted when the handshake starts, so a client that goes on to refuse the
            // certificate is counted as well.
            QObject::connect(ssl, &QSslServer::startedEncryptionHandshake, &worker,
                             [this](QSslSocket *) { countConnection(); });
            listener = ssl;
        } else {
            listener = new QTcpServer(&worker);
            QObject::connect(listener, &QTcpServer::newConnection, &worker, [this] { countConnection(); });
        }
        // Port 0 lets the system choose a free port. A result of 0 through the promise signals
        // failure, which start() turns into an exception on the caller's thread.
        if (!listener->listen(QHostAddress::LocalHost, 0)) {
            ready.set_value(0);
            return;
        }
        // Bound before the port is published, so the first request already meets the Worker.
        worker.bind(listener);
        ready.set_value(listener->serverPort());
        // Without a running loop the body would return at once and take the listener with it.
        QEventLoop loop;
        loop.exec();
    });
    m_thread.reset(thread);
    thread->start();
    m_port = port.get();
    if (m_port == 0) throw std::runtime_error("FakeHttpServer: could not listen on 127.0.0.1");
}

QString FakeHttpServer::baseUrl(const QString &host) const {
    return QStringLiteral("%1://%2:%3")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"), host, QString::number(m_port));
}

void FakeHttpServer::route(const QString &path, const FakeReply &reply) {
    routeSequence(path, {reply});
}

// Replaces whatever the path had, but the log is not cleared: after two earlier calls to the path,
// a new sequence starts at its third reply, or at its last if it is shorter.
void FakeHttpServer::routeSequence(const QString &path, const QList<FakeReply> &replies) {
    std::lock_guard lock(m_mutex);
    m_routes[path] = Route{replies, {}};
}

void FakeHttpServer::routeHandler(const QString &path, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_routes[path] = Route{{}, std::move(handler)};
}

FakeReply FakeHttpServer::answer(const FakeRequest &request) {
    Handler handler;
    // Stands for an unknown path, and also for a route with neither handler nor replies.
    FakeReply reply = FakeReply::text(QStringLiteral("not found"), 404);
    {
        std::lock_guard lock(m_mutex);
        int seen = 0;
        // Counts earlier requests only, as this one is logged further down. With two replies the
        // indexes are min(0, 1), min(1, 1), min(2, 1): first, second, and then the second again.
        for (const FakeRequest &r : m_requests)
            if (r.path == request.path) ++seen;
        auto it = m_routes.find(request.path);
        if (it != m_routes.end()) {
            if (it->handler)
                handler = it->handler;
            else if (!it->replies.isEmpty())
                reply = it->replies.at(std::min<qsizetype>(seen, it->replies.size() - 1));
        }
    }
    // Called with the mutex released, so a handler may use methods that lock it, such as
    // callCount(); its own request is not in the log yet.
    if (handler) reply = handler(request);
    {
        std::lock_guard lock(m_mutex);
        m_requests.append(request);
    }
    m_changed.notify_all();
    return reply;
}

void FakeHttpServer::countConnection() {
    {
        std::lock_guard lock(m_mutex);
        ++m_connections;
    }
    m_changed.notify_all();
}

int FakeHttpServer::callCount(const QString &path) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const FakeRequest &r : m_requests)
        if (r.path == path) ++n;
    return n;
}

int FakeHttpServer::totalCalls() const {
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

int FakeHttpServer::connectionCount() const {
    std::lock_guard lock(m_mutex);
    return m_connections;
}

// An empty path means the whole log. The result is a copy, so it can be read while the server goes
// on adding.
QList<FakeRequest> FakeHttpServer::requests(const QString &path) const {
    std::lock_guard lock(m_mutex);
    if (path.isEmpty()) return m_requests;
    QList<FakeRequest> out;
    for (const FakeRequest &r : m_requests)
        if (r.path == path) out.append(r);
    return out;
}

// Gives a default FakeRequest when nothing matches, so check callCount() where the difference
// matters.
FakeRequest FakeHttpServer::lastRequest(const QString &path) const {
    const QList<FakeRequest> all = requests(path);
    return all.isEmpty() ? FakeRequest{} : all.last();
}

// Counts from the server's start, not from this call, so it returns at once if enough requests are
// already logged, and false when the time runs out first.
bool FakeHttpServer::waitForCalls(const QString &path, int count, int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        int n = 0;
        for (const FakeRequest &r : m_requests)
            if (r.path == path) ++n;
        return n >= count;
    });
}

bool FakeHttpServer::waitForConnections(int count, int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_connections >= count; });
}

QList<ParteForm> partesDoForm(const FakeRequest &r) {
    QList<ParteForm> partes;
    const QString corpo = QString::fromUtf8(r.body);
    // Captures the name, an optional file name and the value, skipping further header lines of the
    // part. The value ends at the first line break followed by "--", where the next boundary
    // begins.
    static const QRegularExpression parte(
        QStringLiteral("Content-Disposition: form-data; name=\"([^\"]+)\"(?:; filename=\"([^\"]*)\")?\\r\\n"
                       "(?:[^\\r\\n]+\\r\\n)*\\r\\n(.*?)\\r\\n--"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = parte.globalMatch(corpo); it.hasNext();) {
        const auto m = it.next();
        // The order changes here: the value is the third capture but goes second, and the file
        // name, empty for plain fields, goes last.
        partes.append({m.captured(1), m.captured(3), m.captured(2)});
    }
    return partes;
}

// A name that occurs twice keeps its last value; file names are left out.
QMap<QString, QString> camposDoForm(const FakeRequest &r) {
    QMap<QString, QString> campos;
    for (const ParteForm &p : partesDoForm(r))
        campos.insert(p.nome, p.valor);
    return campos;
}

} // namespace qz::test
