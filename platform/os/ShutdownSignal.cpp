/*
 * Carries signals out of the handler through a pipe: the handler writes the signal number as one
 * byte, the notifier wakes the event loop, and readSignal hands each byte to the callback. The
 * pipe is process-wide because a signal handler receives no object. Its read end also marks
 * whether an instance exists.
 */
#include "platform/os/ShutdownSignal.h"

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace qz::os {

namespace {

int g_pipe[2] = {-1, -1};

extern "C" void onSignalCaught(int sig) {
    // The write may change errno under the code the signal interrupted, so it is put back.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);
    errno = saved;
}

void install(int sig, void (*handler)(int)) {
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

} // namespace

ShutdownSignal::ShutdownSignal(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal)) {
    if (g_pipe[0] >= 0) throw std::logic_error("ShutdownSignal: já instalado");
    // Non-blocking at both ends: a full pipe cannot stall the handler, and readSignal's loop stops
    // once the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("ShutdownSignal: pipe");
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readSignal(); });
    install(SIGTERM, onSignalCaught);
    install(SIGINT, onSignalCaught);
    // A client that vanishes mid-write must not end the server.
    install(SIGPIPE, SIG_IGN);
}

ShutdownSignal::~ShutdownSignal() {
    // The handlers go first, then the notifier, and only then the descriptors both use.
    install(SIGTERM, SIG_DFL);
    install(SIGINT, SIG_DFL);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void ShutdownSignal::readSignal() {
    unsigned char b = 0;
    while (::read(g_pipe[0], &b, 1) == 1)
        if (m_onSignal) m_onSignal(int(b));
}

} // namespace qz::os
