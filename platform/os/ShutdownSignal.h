#pragma once
// SIGTERM and SIGINT turned into a call on the thread that made this object (through a self-pipe watched by
// its event loop), so that nothing but one write runs inside the signal handler. One at a time.
#include <functional>
#include <memory>

class QSocketNotifier;

namespace qz::os {

class ShutdownSignal {
public:
    explicit ShutdownSignal(std::function<void(int signal)> onSignal);
    ~ShutdownSignal();
    ShutdownSignal(const ShutdownSignal &) = delete;
    ShutdownSignal &operator=(const ShutdownSignal &) = delete;

private:
    void readSignal();

    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace qz::os
