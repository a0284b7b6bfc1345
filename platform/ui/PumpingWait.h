#pragma once
// Waiting on the user-interface thread without freezing it: the calling thread waits for its next event (at
// most a slice, 500 ms as the login and connection waits do), runs what is pending, checks the condition, and
// repeats until it holds or the time is up. Another thread makes it check at once with wake(). Make it on the
// thread that waits.
#include <functional>
#include <memory>

class QObject;

namespace qz::ui {

class PumpingWait {
public:
    static constexpr int DefaultSliceMs = 500;

    PumpingWait();
    ~PumpingWait();
    PumpingWait(const PumpingWait &) = delete;
    PumpingWait &operator=(const PumpingWait &) = delete;

    // Runs events on the calling thread until done() is true (checked before each slice and after it) or
    // timeoutMs passes (negative: no limit). Returns done().
    bool wait(const std::function<bool()> &done, int timeoutMs = -1, int sliceMs = DefaultSliceMs);

    // From any thread: ends the running slice so that done() is checked now.
    void wake();

private:
    std::unique_ptr<QObject> m_context; // on the waiting thread
};

// The same with a one-off waiter.
bool waitPumping(const std::function<bool()> &done, int timeoutMs = -1,
                 int sliceMs = PumpingWait::DefaultSliceMs);

} // namespace qz::ui
