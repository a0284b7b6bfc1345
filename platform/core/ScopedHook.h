#pragma once
// Installs a process-wide hook (a setter that returns the hook it replaces) for the guard's lifetime and puts
// the previous one back when the guard goes, or at restore(), so that no hook outlives the object or test
// that installed it.
#include <utility>

namespace qz {

template <class T> class ScopedHook {
public:
    using Setter = T (*)(T);
    ScopedHook(Setter set, T hook) : m_set(set), m_previous(set(std::move(hook))) {}
    ~ScopedHook() { restore(); }
    ScopedHook(const ScopedHook &) = delete;
    ScopedHook &operator=(const ScopedHook &) = delete;

    void restore() {
        if (m_installed) m_set(std::move(m_previous));
        m_installed = false;
    }

private:
    Setter m_set;
    T m_previous;
    bool m_installed = true;
};

template <class T, class U> ScopedHook(T (*)(T), U) -> ScopedHook<T>;

} // namespace qz
