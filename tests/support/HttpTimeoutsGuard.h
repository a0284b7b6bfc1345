// Sets the HTTP client's time limits for one test and puts the previous ones back.
#pragma once

#include "platform/net/HttpClient.h"

namespace qz::test {

class TimeoutsGuard {
public:
    explicit TimeoutsGuard(qz::net::HttpTimeouts t) : m_saved(qz::net::HttpClient::timeouts()) {
        qz::net::HttpClient::setTimeouts(t);
    }
    ~TimeoutsGuard() { qz::net::HttpClient::setTimeouts(m_saved); }
    TimeoutsGuard(const TimeoutsGuard &) = delete;
    TimeoutsGuard &operator=(const TimeoutsGuard &) = delete;

private:
    qz::net::HttpTimeouts m_saved;
};

} // namespace qz::test
