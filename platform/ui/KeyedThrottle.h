#pragma once
// Runs an action for a key at most once per interval: the first trigger of a quiet key runs it at once, and
// whatever triggers arrive while the interval runs become one more run when it ends. A burst of notices
// (a long import, many sales in a second) thus costs one run per key and interval. Thread of its object.
#include <functional>
#include <map>

#include <QObject>

class QTimer;

namespace qz::ui {

class KeyedThrottle : public QObject {
public:
    using Action = std::function<void(int key)>;
    KeyedThrottle(int intervalMs, Action action, QObject *parent = nullptr);
    ~KeyedThrottle() override;

    void trigger(int key);
    // Whether a run for the key waits for its interval to end.
    bool pending(int key) const;

private:
    struct Slot {
        QTimer *timer = nullptr;
        bool pending = false;
    };
    void run(int key, Slot &slot);
    void intervalEnded(int key);

    int m_intervalMs;
    Action m_action;
    std::map<int, Slot> m_slots;
};

} // namespace qz::ui
