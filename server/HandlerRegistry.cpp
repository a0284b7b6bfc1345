/*
 * Keeps the handlers in a hash map keyed by request id, with no lock of its own.
 */
#include "server/HandlerRegistry.h"

namespace qz::server {

void HandlerRegistry::add(std::int32_t id, const QString &name, Handler handler, std::int32_t exceptionCode) {
    m_entries[id] = HandlerEntry{name, std::move(handler), exceptionCode};
}

void HandlerRegistry::remove(std::int32_t id) {
    m_entries.erase(id);
}

// The pointer survives later adds, but not its entry's removal.
const HandlerEntry *HandlerRegistry::find(std::int32_t id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}

} // namespace qz::server
