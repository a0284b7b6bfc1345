#include "platform/ui/PumpingWait.h"

#include <algorithm>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

namespace qz::ui {

PumpingWait::PumpingWait() : m_context(std::make_unique<QObject>()) {}

PumpingWait::~PumpingWait() = default;

void PumpingWait::wake() {
    // Any event wakes the waiting thread's dispatcher, which then checks the condition.
    QMetaObject::invokeMethod(
        m_context.get(), [] {}, Qt::QueuedConnection);
}

bool PumpingWait::wait(const std::function<bool()> &done, int timeoutMs, int sliceMs) {
    const QDeadlineTimer deadline =
        timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    sliceMs = std::max(1, sliceMs);
    QEventLoop loop;
    QTimer slice; // its time-out ends a slice in which nothing else happened
    slice.setSingleShot(true);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        int ms = sliceMs;
        if (!deadline.isForever()) ms = int(std::clamp<qint64>(deadline.remainingTime(), 1, sliceMs));
        slice.start(ms);
        // Blocks until at least one event came (or the slice ended), runs what is pending, returns.
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool waitPumping(const std::function<bool()> &done, int timeoutMs, int sliceMs) {
    PumpingWait w;
    return w.wait(done, timeoutMs, sliceMs);
}

} // namespace qz::ui
