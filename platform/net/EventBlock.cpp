/*
 * Packs an event id and its payload behind an 8-byte little-endian header, and unpacks them into a
 * copy that outlives the caller's view.
 */
#include "platform/net/EventBlock.h"

#include <cstring>

#include <QtEndian>

namespace qz::net {

QByteArray encodeEventBlock(std::int32_t eventId, QByteArrayView payload) {
    QByteArray out(8 + payload.size(), Qt::Uninitialized);
    qToLittleEndian(eventId, out.data());
    qToLittleEndian(std::int32_t(payload.size()), out.data() + 4);
    if (!payload.isEmpty()) std::memcpy(out.data() + 8, payload.data(), size_t(payload.size()));
    return out;
}

std::optional<EventBlock> decodeEventBlock(QByteArrayView block) {
    if (block.size() < 8) return std::nullopt;
    const auto n = qFromLittleEndian<std::int32_t>(block.data() + 4);
    // A 3-byte payload makes an 11-byte block with n = 3. Subtracting 8 from the size, not adding
    // it to n, keeps a huge n from overflowing.
    if (n < 0 || block.size() - 8 != n) return std::nullopt;
    EventBlock ev;
    ev.eventId = qFromLittleEndian<std::int32_t>(block.data());
    ev.payload = QByteArray(block.data() + 8, n);
    return ev;
}

} // namespace qz::net
