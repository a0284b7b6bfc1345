#pragma once
// A process-wide receiver the host installs for what the engine hands on after a commit: replaced and read
// under a lock, and called outside it, so that a receiver may be replaced while another thread calls it.
#include <memory>
#include <mutex>
#include <utility>

namespace qz::engine {

template <class Fn> class GlobalSink {
public:
    // Returns the receiver it replaced (empty when none).
    Fn replace(Fn next) {
        std::lock_guard lock(m_mutex);
        auto previous =
            std::exchange(m_current, next ? std::make_shared<const Fn>(std::move(next)) : nullptr);
        return previous ? *previous : Fn();
    }
    std::shared_ptr<const Fn> current() const {
        std::lock_guard lock(m_mutex);
        return m_current;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const Fn> m_current;
};

} // namespace qz::engine
