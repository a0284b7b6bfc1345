/*
 * Opens stream sockets over TCP or a local path within a time limit, writes whole buffers to them
 * and wakes threads that wait in poll(). Both connect functions start a non-blocking connect and
 * leave the waiting to finishConnect(), which watches the new socket and the cancel descriptor
 * together. Descriptors opened here go straight into a UniqueFd, so each early return closes them.
 */
#include "platform/net/SocketIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace qz::net {

void UniqueFd::reset(int fd) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
}

WakeFd::WakeFd() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// Adds 1 to the eventfd's counter. A full counter makes the write fail, but the descriptor is then
// readable already, so the result can be ignored.
void WakeFd::signal() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_fd.get(), &one, sizeof one);
}

// One read sets the counter back to zero however many signals came before it: three signals need
// one drain. With nothing signalled the non-blocking read just fails and does not wait.
void WakeFd::drain() {
    std::uint64_t v;
    [[maybe_unused]] const ssize_t n = ::read(m_fd.get(), &v, sizeof v);
}

int pollTimeout(const QDeadlineTimer &deadline) {
    if (deadline.isForever()) return -1;
    // A deadline already past gives 0, so poll() checks once and returns. The cap of 1 << 30 ms,
    // about 12 days, keeps the 64-bit remainder within an int.
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, 1 << 30));
}

QString lastErrorText() {
    // Reads errno, so it must run before any other call that could change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString localSocketPath(const QString &name) {
    if (name.startsWith(u'/')) return name;
    return QDir::tempPath() + u'/' + name;
}

void prepareSocket(int fd, bool tcp) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (!tcp) return;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
}

namespace {

const QString Cancelled = QStringLiteral("conexão cancelada");

bool cancelled(int cancelFd) {
    if (cancelFd < 0) return false;
    pollfd p{cancelFd, POLLIN, 0};
    // The zero time-out makes this a check that does not block.
    return ::poll(&p, 1, 0) > 0;
}

// Finishes a non-blocking connect within the deadline, or as soon as cancelFd becomes readable.
bool finishConnect(int fd, int rc, QDeadlineTimer deadline, int cancelFd, QString *error) {
    if (rc == 0) return true;
    // errno must still be the one connect() left, so nothing that could change it may run between
    // that call and this test.
    if (errno != EINPROGRESS && errno != EAGAIN) {
        *error = lastErrorText();
        return false;
    }
    pollfd p[2] = {{fd, POLLOUT, 0}, {cancelFd, POLLIN, 0}};
    int n;
    do {
        // Without a cancel descriptor only the first entry is passed and p[1].revents stays 0. The
        // time-out is worked out again after each interruption, so signals cannot stretch the
        // deadline.
        n = ::poll(p, cancelFd >= 0 ? 2 : 1, pollTimeout(deadline));
    } while (n < 0 && errno == EINTR);
    if (n == 0) {
        *error = QStringLiteral("tempo de conexão esgotado");
        return false;
    }
    // Tested before the socket's own result, so a cancel wins when both are ready at once.
    if (n > 0 && (p[1].revents & POLLIN)) {
        *error = Cancelled;
        return false;
    }
    // Writable means only that the attempt is over; SO_ERROR tells whether it succeeded.
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (n < 0 || err != 0) {
        *error = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : err));
        return false;
    }
    return true;
}

} // namespace

UniqueFd connectTcp(const QString &host, quint16 port, int timeoutMs, QString *error, int cancelFd) {
    // One deadline serves the look-up and all addresses: of 3000 ms, a first address that takes
    // 2000 leaves the next at most 1000.
    const QDeadlineTimer deadline(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    const int gai =
        ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &list);
    if (gai != 0) {
        *error = QString::fromLocal8Bit(::gai_strerror(gai));
        return {};
    }
    UniqueFd result;
    // Addresses are tried in the order getaddrinfo() gives until one connects. A failed attempt
    // leaves its text in *error even if a later one succeeds, so only the descriptor tells
    // success.
    for (addrinfo *a = list; a && !result.valid(); a = a->ai_next) {
        if (cancelled(cancelFd)) {
            *error = Cancelled;
            break;
        }
        UniqueFd fd(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
        if (!fd.valid()) continue;
        prepareSocket(fd.get(), true);
        if (finishConnect(fd.get(), ::connect(fd.get(), a->ai_addr, a->ai_addrlen), deadline, cancelFd,
                          error))
            result = std::move(fd);
    }
    ::freeaddrinfo(list);
    return result;
}

UniqueFd connectLocal(const QString &name, int timeoutMs, QString *error, int cancelFd) {
    const QByteArray path = QFile::encodeName(localSocketPath(name));
    sockaddr_un addr{};
    // The >= keeps one byte for the ending null, which the zeroed addr already holds.
    if (path.size() >= qsizetype(sizeof addr.sun_path)) {
        *error = QStringLiteral("nome de soquete local longo demais");
        return {};
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        *error = lastErrorText();
        return {};
    }
    prepareSocket(fd.get(), false);
    if (!finishConnect(fd.get(), ::connect(fd.get(), reinterpret_cast<sockaddr *>(&addr), sizeof addr),
                       QDeadlineTimer(timeoutMs), cancelFd, error))
        return {};
    return fd;
}

QString peerName(int fd) {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    // A failed getpeername(), as when the peer has already gone, gives "local" too.
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&ss), &len) != 0 || ss.ss_family == AF_UNIX)
        return QStringLiteral("local");
    char host[INET6_ADDRSTRLEN] = {};
    quint16 port = 0;
    if (ss.ss_family == AF_INET) {
        const auto *a = reinterpret_cast<const sockaddr_in *>(&ss);
        ::inet_ntop(AF_INET, &a->sin_addr, host, sizeof host);
        port = ntohs(a->sin_port);
    } else if (ss.ss_family == AF_INET6) {
        const auto *a = reinterpret_cast<const sockaddr_in6 *>(&ss);
        ::inet_ntop(AF_INET6, &a->sin6_addr, host, sizeof host);
        port = ntohs(a->sin6_port);
    }
    return QStringLiteral("tcp %1:%2").arg(QString::fromLatin1(host)).arg(port);
}

// After TimedOut or Failed a first part of data may already be sent, so the same buffer cannot
// simply be sent again on this stream. Empty data is Done without a system call.
IoResult sendAll(int fd, QByteArrayView data, QDeadlineTimer deadline) {
    qsizetype off = 0;
    while (off < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE could end
        // the process. The kernel may take less than asked: if 60000 of 100000 bytes go, the next
        // round sends the last 40000.
        const ssize_t n = ::send(fd, data.data() + off, size_t(data.size() - off), MSG_NOSIGNAL);
        if (n > 0) {
            off += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            // Reached only when the socket has no room, so the deadline limits the waiting, not
            // the sending. A socket error also ends the wait, and the next send() then reports it.
            const int r = ::poll(&p, 1, pollTimeout(deadline));
            if (r == 0) return IoResult::TimedOut;
            if (r < 0 && errno != EINTR) return IoResult::Failed;
            continue;
        }
        return IoResult::Failed;
    }
    return IoResult::Done;
}

} // namespace qz::net
