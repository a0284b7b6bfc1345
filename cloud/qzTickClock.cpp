/*
 * Supplies the real clock, one instance shared by its callers; its ticks count from the creation
 * of that instance, so they serve for measuring intervals, not for the time of day.
 */
#include "cloud/qzTickClock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

class TSystemClock : public TqzTickClock {
public:
    TSystemClock() { m_timer.start(); }
    quint64 Ticks() override { return quint64(m_timer.elapsed()); }
    void Sleep(quint32 aMs) override {
        if (aMs == 0)
            QThread::yieldCurrentThread();
        else
            QThread::msleep(aMs);
    }

private:
    QElapsedTimer m_timer;
};

} // namespace

std::shared_ptr<TqzTickClock> TqzTickClock::System() {
    static const std::shared_ptr<TqzTickClock> clock = std::make_shared<TSystemClock>();
    return clock;
}
