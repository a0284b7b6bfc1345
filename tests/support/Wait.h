#pragma once
// Runs the calling thread's events until the condition holds or the time is up (a bound, not a pause: it
// returns as soon as the condition holds).
#include <functional>

namespace qz::test {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);

} // namespace qz::test
