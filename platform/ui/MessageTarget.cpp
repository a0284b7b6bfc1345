/*
 * Carries messages between threads on Qt's event queue. Each target enters itself under its handle
 * in one registry shared by the process; post looks the handle up and queues a MessageEvent, and
 * event later unwraps it and passes it to receive on the target's thread.
 */
#include "platform/ui/MessageTarget.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <unordered_map>

#include <QCoreApplication>
#include <QEvent>
#include <QtGlobal>

namespace qz::ui {

namespace {

const QEvent::Type MessageEventType = QEvent::Type(QEvent::registerEventType());

class MessageEvent : public QEvent {
public:
    explicit MessageEvent(Message m) : QEvent(MessageEventType), message(std::move(m)) {}
    Message message;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<MessageHandle, MessageTarget *> targets;
    std::atomic<MessageHandle> last{0};
};

Registry &registry() {
    static Registry r;
    return r;
}

} // namespace

// Counting up before use makes the first handle 1, which leaves 0 free to mean no target.
MessageTarget::MessageTarget(Receiver receiver, QObject *parent)
    : QObject(parent), m_handle(++registry().last), m_receiver(std::move(receiver)) {
    std::lock_guard lock(registry().mutex);
    registry().targets.emplace(m_handle, this);
}

MessageTarget::~MessageTarget() {
    // Out of the registry before QObject's destructor drops the messages still queued for us (and their
    // payloads): a post either got in before this or finds the handle gone.
    std::lock_guard lock(registry().mutex);
    registry().targets.erase(m_handle);
}

bool MessageTarget::post(MessageHandle target, int msg, std::uintptr_t wParam, std::intptr_t lParam,
                         std::unique_ptr<MessagePayload> payload) {
    if (target == 0) return false;
    // Held through postEvent, so the target's destructor cannot remove and destroy it between the
    // lookup and the post.
    std::lock_guard lock(registry().mutex);
    auto it = registry().targets.find(target);
    if (it == registry().targets.end()) return false;
    QCoreApplication::postEvent(it->second,
                                new MessageEvent(Message{msg, wParam, lParam, std::move(payload)}));
    return true;
}

// The answer may be outdated on return, as another thread can destroy the target; post repeats the
// lookup itself.
bool MessageTarget::exists(MessageHandle target) {
    std::lock_guard lock(registry().mutex);
    return registry().targets.count(target) > 0;
}

bool MessageTarget::event(QEvent *e) {
    if (e->type() != MessageEventType) return QObject::event(e);
    // Qt does not support exceptions passing through its event loop, so they end here.
    try {
        receive(static_cast<MessageEvent *>(e)->message);
    } catch (const std::exception &ex) {
        qWarning("MessageTarget: mensagem %d: %s", static_cast<MessageEvent *>(e)->message.msg, ex.what());
    } catch (...) {
        qWarning("MessageTarget: mensagem %d: exceção desconhecida",
                 static_cast<MessageEvent *>(e)->message.msg);
    }
    return true;
}

void MessageTarget::receive(Message &message) {
    if (m_receiver) m_receiver(message);
}

} // namespace qz::ui
