/*
 * Opens a pseudo-terminal pair and plays the device on its master side. A failed setup leaves
 * m_master at -1, on which reading returns nothing and writing returns false.
 */
#include "PseudoTerminalTeste.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDeadlineTimer>

namespace qz::test {

PseudoTerminalTeste::PseudoTerminalTeste() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) return;
    // The slave can be opened only after both calls.
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    m_dispositivo = QString::fromLocal8Bit(::ptsname(m_master));
    // Held open by the test, so that the master side keeps what the program sent after it closed its port.
    m_slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
}

PseudoTerminalTeste::~PseudoTerminalTeste() {
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
}

QByteArray PseudoTerminalTeste::le(int n, int timeoutMs) {
    QByteArray res;
    QDeadlineTimer prazo(timeoutMs);
    while (m_master >= 0 && res.size() < n && !prazo.hasExpired()) {
        pollfd p{m_master, POLLIN, 0};
        // Waits for the time left, at least 1 ms; a negative value would make poll() wait without
        // end.
        if (::poll(&p, 1, int(qMax<qint64>(1, prazo.remainingTime()))) <= 0) break;
        char buf[4096];
        const ssize_t k = ::read(m_master, buf, sizeof buf);
        if (k <= 0) break;
        // May go past n: with n = 10 and 25 bytes waiting, all 25 are returned.
        res.append(buf, k);
    }
    return res;
}

bool PseudoTerminalTeste::escreve(const QByteArray &bytes) {
    return m_master >= 0 && ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

} // namespace qz::test
