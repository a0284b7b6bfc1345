#pragma once
// The plain socket calls the channel's data path runs on: descriptors that close themselves, a wake-up
// descriptor for threads blocked in poll(), connecting with a time-out, and writing a whole buffer. The
// listeners stay on Qt; once a connection stands, each frame costs only the system calls it needs.
#include <cstdint>

#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QString>

namespace qz::net {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd &&o) noexcept : m_fd(o.release()) {}
    UniqueFd &operator=(UniqueFd &&o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

// An eventfd: signal() from any thread makes get() readable until drain().
class WakeFd {
public:
    WakeFd();
    void signal();
    void drain();
    int get() const { return m_fd.get(); }

private:
    UniqueFd m_fd;
};

// The Unix socket path of a local name: a full path as it stands, else the name in the temporary folder (as
// the listener places it).
QString localSocketPath(const QString &name);

// Connected, non-blocking descriptors; invalid with *error on failure. A readable cancelFd ends the wait at
// once (a name look-up already under way still runs to its end).
UniqueFd connectTcp(const QString &host, quint16 port, int timeoutMs, QString *error, int cancelFd = -1);
UniqueFd connectLocal(const QString &name, int timeoutMs, QString *error, int cancelFd = -1);

// Makes the descriptor non-blocking (and, for TCP, sends small frames at once and keeps the link probed).
void prepareSocket(int fd, bool tcp);
// "tcp 127.0.0.1:40112", or "local".
QString peerName(int fd);

enum class IoResult { Done, Failed, TimedOut };
// Writes all of data on a non-blocking descriptor, waiting for room until the deadline.
IoResult sendAll(int fd, QByteArrayView data, QDeadlineTimer deadline);
QString lastErrorText();
// The poll() time-out left until the deadline (-1 for none).
int pollTimeout(const QDeadlineTimer &deadline);

} // namespace qz::net
