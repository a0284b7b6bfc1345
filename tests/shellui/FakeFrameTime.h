#pragma once
// A clock that only moves when the test says, and the frames' timers on it: Avanca(ms) fires every timer
// that falls due on the way, in time order, so deferred work is driven without waiting.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include "platform/core/DateTime.h"
#include "platform/core/ScopedHook.h"
#include "shell/FrameTimer.h"

namespace qz::test {

class FakeFrameTime {
public:
    explicit FakeFrameTime(qz::DateTime inicio)
        : m_inicio(inicio),
          m_gancho(SetFrameTime,
                   FrameTime{[this] { return std::make_unique<Timer>(*this); }, [this] { return Agora(); }}) {
    }
    FakeFrameTime(const FakeFrameTime &) = delete;
    FakeFrameTime &operator=(const FakeFrameTime &) = delete;

    qz::DateTime Agora() const { return m_inicio.addDays(double(m_ms) / 86400000.0); }
    void MudaInicio(qz::DateTime inicio) { m_inicio = inicio; }

    void Avanca(int ms) {
        const std::int64_t fim = m_ms + ms;
        for (;;) {
            Timer *proximo = nullptr;
            for (Timer *t : m_timers)
                if (t->due && *t->due <= fim && (!proximo || *t->due < *proximo->due)) proximo = t;
            if (!proximo) break;
            m_ms = *proximo->due;
            proximo->due.reset();
            if (proximo->OnTimer) proximo->OnTimer();
        }
        m_ms = fim;
    }

private:
    struct Timer : IFrameTimer {
        explicit Timer(FakeFrameTime &t) : time(t) { time.m_timers.insert(this); }
        ~Timer() override { time.m_timers.erase(this); }
        void Start(int ms) override { due = time.m_ms + ms; }
        void Stop() override { due.reset(); }
        bool Ativo() const override { return due.has_value(); }

        FakeFrameTime &time;
        std::optional<std::int64_t> due;
    };

    qz::DateTime m_inicio;
    std::int64_t m_ms = 0;
    std::set<Timer *> m_timers;
    qz::ScopedHook<FrameTime> m_gancho;
};

} // namespace qz::test
