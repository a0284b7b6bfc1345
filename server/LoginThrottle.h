#pragma once
// Slows down guessed passwords: after a few failed logins for one user or from one address, each further
// try waits its turn, the wait doubling up to a cap, so that guesses cannot run at full speed over one or
// many connections. A success clears the count of its user and address. Thread-safe.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include <QString>

namespace qz::server {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int FreeFailures = 5;
    static constexpr std::chrono::milliseconds FirstWait{1000};
    static constexpr std::chrono::milliseconds MaxWait{30000};

    // When this try may be checked (now when no wait applies), its turn taken; empty when its turn is past
    // the cap, so that it is refused at once.
    std::optional<Clock::time_point> reserve(const QString &user, const QString &address);
    // True the first time the user or the address passes the free failures, for one log line.
    bool failed(const QString &user, const QString &address);
    void succeeded(const QString &user, const QString &address);

private:
    struct Counter {
        int failures = 0;
        Clock::time_point next{};
    };
    static std::chrono::milliseconds waitAfter(int failures);
    Counter &counter(const QString &key);

    std::mutex m_mutex;
    std::map<QString, Counter> m_counters; // "u:name" and "a:address"
};

} // namespace qz::server
