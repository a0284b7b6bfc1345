#pragma once
// The block that event frame 9453 carries: i32 event id, i32 payload length n, then n payload bytes.
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>

namespace qz::net {

// Event message ids of the channel.
constexpr std::int32_t MsgComEv = 9453;
constexpr std::int32_t HorarioEv = 9455;

struct EventBlock {
    std::int32_t eventId = 0;
    QByteArray payload;
};

QByteArray encodeEventBlock(std::int32_t eventId, QByteArrayView payload);
// Empty when the block is shorter than its header, n is negative, or 8 + n is not the block's size.
std::optional<EventBlock> decodeEventBlock(QByteArrayView block);

} // namespace qz::net
