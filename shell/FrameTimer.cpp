/*
 * Hands out the frames' one-shot timers and the current time from a single process-wide FrameTime,
 * whose functions are looked up on each call and replaced by QTimer and the system clock when
 * empty.
 */
#include "shell/FrameTimer.h"

#include <utility>

#include <QTimer>

namespace {

class QtFrameTimer : public IFrameTimer {
public:
    QtFrameTimer() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (OnTimer) OnTimer();
        });
    }
    void Start(int ms) override { m_timer.start(ms); }
    void Stop() override { m_timer.stop(); }
    bool Ativo() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

FrameTime &Atual() {
    static FrameTime time;
    return time;
}

} // namespace

// Returns the settings it replaces so the caller can put them back; timers already handed out are
// not changed.
FrameTime SetFrameTime(FrameTime time) {
    return std::exchange(Atual(), std::move(time));
}

std::unique_ptr<IFrameTimer> NovoFrameTimer() {
    if (Atual().NovoTimer) return Atual().NovoTimer();
    return std::make_unique<QtFrameTimer>();
}

qz::DateTime AgoraFrame() {
    return Atual().Agora ? Atual().Agora() : qz::DateTime::now();
}
