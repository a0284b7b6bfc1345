// Round trips per second of KeepAlive through the client channel and the store server, against a plain TCP
// echo of frames of the same size (blocking sockets, a thread per connection) in the same run. Loopback only.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include "platform/net/Channel.h"
#include "platform/net/Frame.h"
#include "server/RequestHandlers.h"
#include "server/RequestIds.h"
#include "server/ServerLog.h"
#include "server/StoreServer.h"

namespace {

using Clock = std::chrono::steady_clock;
// Each figure is the median of Rounds slices of RunFor, the four set-ups taking turns, so that a change of
// machine load between two set-ups does not pass for a difference between them.
constexpr auto RunFor = std::chrono::milliseconds(500);
// Odd, so that the median is a measured slice: index 3 of the 7 sorted values.
constexpr int Rounds = 7;

// recv may hand over less than asked, so the loop goes on until n bytes are in. A closed
// connection (0) counts as a failure just as an error does.
bool readExact(int fd, char *p, size_t n) {
    while (n > 0) {
        const ssize_t r = ::recv(fd, p, n, 0);
        if (r <= 0) return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

// send may take a part of the bytes, hence the loop. MSG_NOSIGNAL makes a connection closed by the
// peer show as an error here instead of a SIGPIPE that would end the process.
bool writeAll(int fd, const char *p, size_t n) {
    while (n > 0) {
        const ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
        if (r <= 0) return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

// Turns off Nagle's algorithm, which could hold back a small frame while earlier data is
// unacknowledged and so distort the round-trip times.
void noDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Reads a length-prefixed frame and sends it straight back, until the client leaves.
class EchoServer {
public:
    explicit EchoServer(bool asReply = false) : m_asReply(asReply) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one at bind; getsockname reads it back for
        // port().
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t alen = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &alen);
        m_port = ntohs(a.sin_port);
        ::listen(m_fd, 64);
        // Runs until accept fails, which is how the destructor ends it.
        m_accept = std::thread([this] {
            for (;;) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0) return;
                noDelay(c);
                // This thread alone adds to m_conns, and the destructor walks the list after
                // joining it, so the vector needs no lock.
                m_conns.emplace_back([this, c] {
                    // One recv for whatever came, one send per whole frame: as lean as a frame echo gets.
                    std::vector<char> buf(1 << 16);
                    size_t have = 0;
                    for (;;) {
                        const ssize_t n = ::recv(c, buf.data() + have, buf.size() - have, 0);
                        if (n <= 0) break;
                        have += size_t(n);
                        size_t off = 0;
                        bool ok = true;
                        while (ok && have - off >= 4) {
                            const std::uint32_t len = qFromLittleEndian<std::uint32_t>(buf.data() + off);
                            // A frame longer than 65532 bytes plus its prefix could never be
                            // complete in the buffer, so the connection ends instead of waiting
                            // for it.
                            if (len > buf.size() - 4) ok = false;
                            if (!ok || have - off < 4 + len) break;
                            if (m_asReply) {
                                // The same bytes as the store server's reply: kind 2, sequence, id, result 0.
                                const QByteArray r = qz::net::encodeReply(
                                    qFromLittleEndian<std::uint32_t>(buf.data() + off + 5),
                                    qFromLittleEndian<std::int32_t>(buf.data() + off + 9), 0, {});
                                ok = writeAll(c, r.constData(), size_t(r.size()));
                            } else {
                                ok = writeAll(c, buf.data() + off, 4 + len);
                            }
                            off += 4 + len;
                        }
                        if (!ok) break;
                        // Moves an unfinished frame to the front for the next recv to complete.
                        // With 40 bytes held and two 17-byte frames answered, off is 34 and 6
                        // bytes move. The ranges may overlap, hence memmove.
                        std::memmove(buf.data(), buf.data() + off, have - off);
                        have -= off;
                    }
                    ::close(c);
                });
            }
        });
    }
    // Shutting the listening socket down wakes the blocked accept, so its thread can be joined.
    // The connection threads end when their clients close, so a client still connected would hold
    // up the last joins.
    ~EchoServer() {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_accept.join();
        for (auto &t : m_conns)
            t.join();
    }
    quint16 port() const { return m_port; }

private:
    bool m_asReply;
    int m_fd;
    quint16 m_port;
    std::thread m_accept;
    std::vector<std::thread> m_conns;
};

// Runs `clients` loops at once for RunFor; returns round trips per second, all clients together.
template <typename MakeLoop> double measure(int clients, MakeLoop makeLoop) {
    std::atomic<bool> stop{false};
    std::atomic<long> total{0};
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&] {
            // Built inside the thread, so each client has a connection of its own, and opening it
            // falls outside the timed span.
            auto step = makeLoop();
            for (int w = 0; w < 500; ++w)
                step(); // warm-up
            ++ready;
            // Clients wait here until the last one is warm, so none runs its timed loop while
            // another is still connecting.
            while (ready < clients)
                std::this_thread::yield();
            long n = 0;
            while (!stop) {
                if (!step()) break;
                ++n;
            }
            // Added once at the end, so that the clients don't contend for a shared counter during
            // the timed loop.
            total += n;
        });
    while (ready < clients)
        std::this_thread::yield();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(RunFor);
    stop = true;
    for (auto &t : threads)
        t.join();
    // Read after the joins, because round trips under way when stop was set are still counted. If
    // the last one ends at 501 ms, the total is divided by 0.501, not 0.5.
    const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    return double(total) / secs;
}

// Runs the store server on a thread with its own event loop. The server is created, used and
// destroyed inside run(), so it stays on that thread.
class ServerThread : public QThread {
public:
    explicit ServerThread(const QString &home) : m_home(home) {}
    // Also tells the main thread how the start went: 0 while starting, 1 after a failure,
    // otherwise the port to connect to.
    std::atomic<quint16> port{0};

protected:
    void run() override {
        qz::server::ServerLog log(m_home + "/logs", false);
        qz::server::ServerOptions o;
        o.home = m_home;
        o.dbUrl = "sqlite:" + m_home + "/data/qel.db";
        o.port = 0;
        o.localName = m_home + "/QEL";
        o.listenAddress = QHostAddress::LocalHost;
        qz::server::StoreServer srv(o, log);
        qz::server::registerLinkHandlers(srv);
        QString error;
        if (!srv.start(&error)) {
            std::fprintf(stderr, "link bench: %s\n", qPrintable(error));
            port = 1;
            return;
        }
        // Set after start() has succeeded, because the main thread begins connecting as soon as it
        // sees a value other than 0.
        port = srv.tcpPort();
        // Blocks until quit() is called from the main thread; the server is then shut down before
        // it and the log leave scope, the server first.
        exec();
        srv.shutdown(1000);
    }

private:
    QString m_home;
};

} // namespace

// A blocking client that sends the request frame and reads `replySize` bytes back per round trip.
auto plainClient(quint16 port, const QByteArray &request, size_t replySize) {
    // Two stages: this outer function opens a connection in the thread that calls it, and the
    // function it returns does one round trip on it.
    return [port, request, replySize] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        noDelay(fd);
        // The returned function may be copied, so the copies share the socket, and the last one to
        // go closes it. That close also lets the echo server's thread for this connection finish.
        auto closer = std::shared_ptr<int>(new int(fd), [](int *p) {
            ::close(*p);
            delete p;
        });
        return [closer, request, replySize] {
            // Bounds the reply: replySize must not exceed 64.
            char buf[64];
            const int sock = *closer;
            return writeAll(sock, request.constData(), size_t(request.size())) &&
                   readExact(sock, buf, replySize);
        };
    };
}

auto channelClient(quint16 port) {
    return [port] {
        auto ch = std::make_shared<qz::net::Channel>();
        ch->open(qz::net::Endpoint::tcp("127.0.0.1", port));
        // The channel lives as long as this function does. A result other than 0 makes it return
        // false, which ends that client's loop in measure().
        return [ch] { return ch->request(qz::ReqKeepAlive, {}, 10000).result == 0; };
    };
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    ServerThread server(home.path());
    server.start();
    while (server.port == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (server.port == 1) return 1;
    EchoServer echo;
    EchoServer replier(true);

    // Encoded once and sent again unchanged, sequence 1 included; the plain client counts the
    // reply's bytes and doesn't look at their content.
    const QByteArray request = qz::net::encodeRequest(1, qz::ReqKeepAlive, {});
    // The 4 is the length prefix in front of the reply header; a KeepAlive reply has no body.
    const size_t replySize = size_t(4 + qz::net::ReplyHeaderSize);
    std::printf("link bench: KeepAlive (request frame %lld bytes, reply %zu bytes); medians of %d slices of "
                "%lld ms\n",
                qint64(request.size()), replySize, Rounds, qint64(RunFor.count()));
    // Takes its vector by value, since sorting would otherwise reorder the caller's figures.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (int clients : {1, 8}) {
        std::vector<double> link, plain, clientOnly, serverOnly;
        for (int r = 0; r < Rounds; ++r) {
            link.push_back(measure(clients, channelClient(server.port)));
            plain.push_back(measure(clients, plainClient(echo.port(), request, size_t(request.size()))));
            // Where a difference lies: each half of the link against the plain other half.
            clientOnly.push_back(measure(clients, channelClient(replier.port())));
            serverOnly.push_back(measure(clients, plainClient(server.port, request, replySize)));
        }
        std::printf(
            "  %d client(s): link %.0f round trips/s, plain TCP echo %.0f round trips/s, ratio %.0f %%\n",
            clients, median(link), median(plain), 100.0 * median(link) / median(plain));
        std::printf("  %d client(s): channel client + plain server %.0f, plain client + store server %.0f\n",
                    clients, median(clientOnly), median(serverOnly));
    }
    server.quit();
    // The thread must have ended before server is destroyed, as Qt aborts when a running QThread
    // is deleted. The temporary directory, declared earlier, goes after both.
    server.wait();
    return 0;
}
