#pragma once
// A receiver of posted messages (msg, wParam, lParam and an optional owned payload), known by a handle. Any
// thread may post to a handle; the message is delivered on the target's own thread (the one that made it,
// normally the user-interface thread), in the order posted. A handle whose target is gone, or 0, takes
// nothing: the post reports false and the payload is freed.
#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>

namespace qz::ui {

using MessageHandle = std::uintptr_t;

// A payload that travels with a message and belongs to the receiver; freed after handling.
class MessagePayload {
public:
    virtual ~MessagePayload() = default;
};

struct Message {
    int msg = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::unique_ptr<MessagePayload> payload;
};

class MessageTarget : public QObject {
public:
    using Receiver = std::function<void(Message &)>;

    explicit MessageTarget(Receiver receiver = {}, QObject *parent = nullptr);
    ~MessageTarget() override;

    // Never 0, never used again by another target.
    MessageHandle handle() const { return m_handle; }
    void setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }

    // Thread-safe.
    static bool post(MessageHandle target, int msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0,
                     std::unique_ptr<MessagePayload> payload = {});
    static bool exists(MessageHandle target);

protected:
    bool event(QEvent *e) override;
    // Calls the receiver. An exception that escapes it is reported as a Qt warning and goes no further.
    virtual void receive(Message &message);

private:
    MessageHandle m_handle;
    Receiver m_receiver;
};

} // namespace qz::ui
