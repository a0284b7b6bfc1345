/*
 * Keeps one single-shot timer per key: trigger runs the action only when that timer is idle and
 * otherwise marks the key pending, and intervalEnded turns the mark into a run that starts the
 * timer again.
 */
#include "platform/ui/KeyedThrottle.h"

#include <QTimer>

namespace qz::ui {

KeyedThrottle::KeyedThrottle(int intervalMs, Action action, QObject *parent)
    : QObject(parent), m_intervalMs(intervalMs), m_action(std::move(action)) {}

KeyedThrottle::~KeyedThrottle() = default;

void KeyedThrottle::trigger(int key) {
    // References into a std::map survive insertions, so s stays valid even if the action triggers
    // a new key.
    Slot &s = m_slots[key];
    if (!s.timer) {
        s.timer = new QTimer(this);
        s.timer->setSingleShot(true);
        connect(s.timer, &QTimer::timeout, this, [this, key] { intervalEnded(key); });
    }
    if (s.timer->isActive()) {
        s.pending = true;
        return;
    }
    run(key, s);
}

bool KeyedThrottle::pending(int key) const {
    const auto it = m_slots.find(key);
    return it != m_slots.end() && it->second.pending;
}

void KeyedThrottle::run(int key, Slot &slot) {
    slot.pending = false;
    slot.timer->start(m_intervalMs);
    // The action may trigger again (a refresh that announces); that waits for the interval.
    if (m_action) m_action(key);
}

void KeyedThrottle::intervalEnded(int key) {
    Slot &s = m_slots[key];
    if (s.pending) run(key, s);
}

} // namespace qz::ui
