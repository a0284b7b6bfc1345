#pragma once
// The millisecond tick count and the sleep that the background threads schedule their retries with. Tests
// give a thread a clock of their own, so that a retry "10 s later" needs no 10 s of waiting.
#include <memory>

#include <QtGlobal>

class TqzTickClock {
public:
    virtual ~TqzTickClock() = default;
    // Monotonic milliseconds.
    virtual quint64 Ticks() = 0;
    virtual void Sleep(quint32 aMs) = 0;

    static std::shared_ptr<TqzTickClock> System();
};
