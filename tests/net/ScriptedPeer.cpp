/*
 * Runs the server side of a socket conversation for tests. The constructor binds and listens
 * before it starts the accept thread, so a client may connect as soon as it returns. The accept
 * loop hands every connection to the script as a PeerSocket, which turns received bytes into
 * request frames through its decoder and sends encoded replies and events back. Teardown goes in a
 * fixed order: stop flag, accept thread, connection threads, then the listening socket.
 */
#include "ScriptedPeer.h"

#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/net/SocketIo.h"

namespace qz::test {

std::optional<net::Frame> PeerSocket::readRequest(int timeoutMs) {
    net::Frame frame;
    for (;;) {
        // The decoder is asked before the socket because one recv may bring several frames; those
        // left over come back without waiting.
        const auto st = m_decoder.next(frame);
        if (st == net::FrameDecoder::Status::Frame) return frame;
        if (st == net::FrameDecoder::Status::Error) return std::nullopt;
        pollfd p{m_fd, POLLIN, 0};
        // timeoutMs bounds each wait for more bytes, so a frame that arrives in pieces may take
        // longer in total.
        if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
        char buf[65536];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0) return std::nullopt;
        m_decoder.append(QByteArrayView(buf, n));
    }
}

bool PeerSocket::writeAll(const QByteArray &bytes) {
    return net::sendAll(m_fd, bytes, QDeadlineTimer(QDeadlineTimer::Forever)) == net::IoResult::Done;
}

void PeerSocket::reply(const net::Frame &request, std::int32_t result, const QByteArray &payload) {
    writeAll(net::encodeReply(request.sequence, request.id, result, payload));
}

void PeerSocket::event(std::int32_t id, const QByteArray &payload) {
    writeAll(net::encodeEvent(id, payload));
}

bool PeerSocket::waitClosed(int timeoutMs) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char b;
    // Zero is an orderly close and -1 a reset; a byte still unread gives 1 and counts as open.
    return ::recv(m_fd, &b, 1, MSG_DONTWAIT) <= 0;
}

ScriptedPeer::ScriptedPeer(Script script, const std::string &unixPath)
    : m_script(std::move(script)), m_unixPath(unixPath) {
    if (m_unixPath.empty()) {
        m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
            throw std::runtime_error("bind");
        // The port was left 0 for the bind, so the kernel chose one, and it has to be read back.
        socklen_t len = sizeof a;
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
    } else {
        m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, m_unixPath.c_str(), sizeof a.sun_path - 1);
        ::unlink(m_unixPath.c_str());
        if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
            throw std::runtime_error("bind unix");
    }
    ::listen(m_listenFd, 16);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

ScriptedPeer::~ScriptedPeer() {
    m_stop = true;
    ::shutdown(m_listenFd, SHUT_RDWR);
    // The accept thread appends to m_connections, so it must end before the loop walks that
    // vector. A script that does not return holds up the destructor here.
    m_acceptThread.join();
    for (auto &t : m_connections)
        t.join();
    ::close(m_listenFd);
    if (!m_unixPath.empty()) ::unlink(m_unixPath.c_str());
}

void ScriptedPeer::acceptLoop() {
    while (!m_stop) {
        pollfd p{m_listenFd, POLLIN, 0};
        // The 100 ms limit lets the loop look at m_stop again even when no client comes.
        if (::poll(&p, 1, 100) <= 0) continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (m_unixPath.empty()) {
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        }
        // Counted before the script starts, so accepted() already includes the connection a script
        // is serving.
        ++m_accepted;
        m_connections.emplace_back([this, fd] {
            PeerSocket s(fd);
            m_script(s);
            ::close(fd);
        });
    }
}

} // namespace qz::test
