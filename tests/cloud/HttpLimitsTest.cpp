// Replies that never end well: a service that sends far more than any reply of its kind, or one byte a
// second. Each is refused within its limit and the request's deadline, without holding the body in memory.
#include <atomic>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "cloud/EqzHttp.h"
#include "cloud/qzMeuHttp.h"
#include "platform/net/HttpClient.h"
#include "tests/support/HttpTimeoutsGuard.h"

namespace {

using qz::net::HttpClient;
using qz::net::HttpError;

// One connection at a time on 127.0.0.1: reads the request head, then sends a 200 reply whose body it
// pushes as fast as the client takes it (up to `total` bytes) or one byte every `pauseMs`.
class Torneira {
public:
    Torneira(qint64 total, bool declara, int pauseMs) : m_total(total), m_declara(declara), m_pause(pauseMs) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_fd, 4);
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~Torneira() {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/dados").arg(m_port); }
    qint64 sent() const { return m_sent; }

private:
    void serve() {
        pollfd p{m_fd, POLLIN, 0};
        while (!m_stop) {
            if (::poll(&p, 1, 100) <= 0) continue;
            const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            QByteArray head;
            char buf[4096];
            while (!head.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, n);
            }
            QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
            if (m_declara) reply += "Content-Length: " + QByteArray::number(m_total) + "\r\n";
            reply += "\r\n";
            ::send(c, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
            const QByteArray bloco(m_pause > 0 ? 1 : 64 * 1024, 'x');
            while (!m_stop && m_sent < m_total) {
                if (::send(c, bloco.constData(), size_t(bloco.size()), MSG_NOSIGNAL) <= 0) break;
                m_sent += bloco.size();
                if (m_pause > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_pause));
            }
            ::close(c);
        }
    }

    qint64 m_total;
    bool m_declara;
    int m_pause;
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};

using qz::test::TimeoutsGuard;

constexpr qint64 MiB = 1024 * 1024;

// The message of the EqzHttp a service GET raises.
QString falhaDoGet(const QString &url) {
    try {
        TmeuHttp http;
        http.Get(url);
    } catch (const EqzHttp &e) {
        return e.Message();
    }
    return QStringLiteral("<sem erro>");
}

TEST(HttpLimits, AServiceReplyFarAboveItsKindsLimitIsRefusedAtTheLimit) {
    struct Caso {
        const char *what;
        bool declara;
    };
    for (const Caso c : {Caso{"declared 200 MiB", true}, Caso{"200 MiB without a length", false}}) {
        SCOPED_TRACE(c.what);
        Torneira t(200 * MiB, c.declara, 0);
        QElapsedTimer relogio;
        relogio.start();
        const QString falha = falhaDoGet(t.url());
        EXPECT_TRUE(falha.contains(QStringLiteral("excede o limite"))) << falha.toStdString();
        EXPECT_LT(relogio.elapsed(), 20000);
        // The client stopped reading near the limit, long before the 200 MiB were out.
        EXPECT_LT(t.sent(), qz::net::HttpRequest::TextReplyLimit + 32 * MiB);
    }
}

TEST(HttpLimits, ADownloadGoesToItsSinkUpToItsOwnLimit) {
    Torneira t(3 * MiB + 17, true, 0);
    QBuffer arquivo;
    arquivo.open(QIODevice::WriteOnly);
    qz::net::HttpRequest req;
    req.url = QUrl(t.url());
    req.sink = &arquivo;
    req.maxBodyBytes = 4 * MiB;
    const qz::net::HttpReply r = HttpClient::send(req);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(arquivo.data().size(), 3 * MiB + 17);

    Torneira maior(3 * MiB + 17, false, 0);
    QBuffer outro;
    outro.open(QIODevice::WriteOnly);
    req.url = QUrl(maior.url());
    req.sink = &outro;
    req.maxBodyBytes = 3 * MiB;
    try {
        HttpClient::send(req);
        ADD_FAILURE() << "no error";
    } catch (const HttpError &e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::TooLarge) << e.what();
    }
    EXPECT_LE(outro.data().size(), 3 * MiB);
}

TEST(HttpLimits, AReplyOfOneByteASecondEndsAtTheRequestsDeadline) {
    TimeoutsGuard limites({5000, 60000, 2500});
    Torneira t(1000, true, 1000);
    QElapsedTimer relogio;
    relogio.start();
    const QString falha = falhaDoGet(t.url());
    EXPECT_TRUE(falha.contains(QStringLiteral("não concluiu a resposta em 2500 ms"))) << falha.toStdString();
    // Each byte restarts the transfer time-out; the deadline holds all the same.
    EXPECT_GE(relogio.elapsed(), 2300);
    EXPECT_LT(relogio.elapsed(), 6000);
}

} // namespace
