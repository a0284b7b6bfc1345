/*
 * Counts failed logins per user and per address and tells each try when its password may be
 * checked. The caller takes its turn with reserve, sleeps until then without holding the lock, and
 * reports the result through failed or succeeded. One mutex guards the counters all three share.
 */
#include "server/LoginThrottle.h"

#include <algorithm>

namespace qz::server {

namespace {

QString chaveUsuario(const QString &user) {
    return QStringLiteral("u:") + user.toLower();
}

QString chaveEndereco(const QString &address) {
    return QStringLiteral("a:") + address;
}

} // namespace

// Five failures give 1 s, six 2 s, nine 16 s; from ten on, 32 s is cut to 30 s, and the capped
// exponent keeps the shift small.
std::chrono::milliseconds LoginThrottle::waitAfter(int failures) {
    if (failures < FreeFailures) return std::chrono::milliseconds(0);
    const int doubling = std::min(failures - FreeFailures, 5);
    return std::min(MaxWait, FirstWait * (1 << doubling));
}

LoginThrottle::Counter &LoginThrottle::counter(const QString &key) {
    // Bounded: an attacker cycling through made-up names must not grow the map for ever.
    if (m_counters.size() > 100000 && !m_counters.contains(key)) m_counters.clear();
    return m_counters[key];
}

std::optional<LoginThrottle::Clock::time_point> LoginThrottle::reserve(const QString &user,
                                                                       const QString &address) {
    std::lock_guard lock(m_mutex);
    const Clock::time_point now = Clock::now();
    Clock::time_point turn = now;
    Counter *slowed[2] = {nullptr, nullptr};
    int n = 0;
    for (const QString &key : {chaveUsuario(user), chaveEndereco(address)}) {
        auto it = m_counters.find(key);
        if (it == m_counters.end() || it->second.failures < FreeFailures) continue;
        turn = std::max(turn, it->second.next);
        slowed[n++] = &it->second;
    }
    if (n == 0) return now;
    // Refused before a counter moves, so a refused try does not push later turns back.
    if (turn - now > MaxWait) return std::nullopt;
    // The next try of the same user or address comes after this one's wait.
    for (int i = 0; i < n; ++i)
        slowed[i]->next = turn + waitAfter(slowed[i]->failures);
    return turn;
}

bool LoginThrottle::failed(const QString &user, const QString &address) {
    std::lock_guard lock(m_mutex);
    bool first = false;
    const Clock::time_point now = Clock::now();
    for (const QString &key : {chaveUsuario(user), chaveEndereco(address)}) {
        Counter &c = counter(key);
        ++c.failures;
        // Only at the threshold: past it reserve moves next on, and setting it here would undo
        // turns already queued.
        if (c.failures == FreeFailures) {
            first = true;
            c.next = now + waitAfter(c.failures);
        }
    }
    return first;
}

void LoginThrottle::succeeded(const QString &user, const QString &address) {
    std::lock_guard lock(m_mutex);
    m_counters.erase(chaveUsuario(user));
    m_counters.erase(chaveEndereco(address));
}

} // namespace qz::server
