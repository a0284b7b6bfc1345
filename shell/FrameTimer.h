#pragma once
// The one-shot timers of the frames' deferred work and the clock their periods start from. Both come from
// one place that tests replace, so that deferred runs and "today" are driven without waiting.
#include <functional>
#include <memory>

#include "platform/core/DateTime.h"

class IFrameTimer {
public:
    virtual ~IFrameTimer() = default;
    // Starts it, or starts it again from now when it is running: requests closer than the interval give
    // one run.
    virtual void Start(int ms) = 0;
    virtual void Stop() = 0;
    virtual bool Ativo() const = 0;

    // Called once per run, after the timer stopped itself.
    std::function<void()> OnTimer;
};

struct FrameTime {
    std::function<std::unique_ptr<IFrameTimer>()> NovoTimer;
    std::function<qz::DateTime()> Agora;
};

// Empty members bring back Qt timers and the system clock.
FrameTime SetFrameTime(FrameTime time);
std::unique_ptr<IFrameTimer> NovoFrameTimer();
qz::DateTime AgoraFrame();
