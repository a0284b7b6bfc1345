#pragma once
// A clock whose sleeps advance its own time at once: a thread that waits "10 s" runs on immediately, and the
// time at which each request reached a fake service tells the schedule.
#include <atomic>
#include <thread>

#include "cloud/qzTickClock.h"

class FakeClock : public TqzTickClock {
public:
    quint64 Ticks() override { return m_now.load(); }
    void Sleep(quint32 aMs) override {
        m_now += aMs;
        std::this_thread::yield();
    }

private:
    std::atomic<quint64> m_now{0};
};
