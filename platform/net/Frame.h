#pragma once
// One frame of the store-server channel, all integers little-endian:
//   u32 length of what follows, u8 kind, u32 sequence, i32 id, [i32 result: replies only], payload.
#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>

namespace qz::net {

enum class FrameKind : std::uint8_t { Request = 1, Reply = 2, Event = 3 };

struct Frame {
    FrameKind kind = FrameKind::Request;
    std::uint32_t sequence = 0; // a reply echoes its request's; events carry 0
    std::int32_t id = 0;        // request id, or event message id; a reply repeats its request's
    std::int32_t result = 0;    // replies only
    QByteArray payload;
};

// The largest length field a peer may send (it counts everything after the length field).
constexpr std::uint32_t MaxFrameLength = 64u * 1024u * 1024u;
// Bytes after the length field before the payload.
constexpr int RequestHeaderSize = 9;
constexpr int ReplyHeaderSize = 13;

int frameHeaderSize(FrameKind kind);
// Largest payload a frame of that kind can carry.
std::int64_t maxPayloadSize(FrameKind kind);

// Whole frame, length field included. A payload over maxPayloadSize throws std::length_error.
QByteArray encodeFrame(const Frame &frame);
QByteArray encodeRequest(std::uint32_t sequence, std::int32_t id, QByteArrayView payload);
QByteArray encodeReply(std::uint32_t sequence, std::int32_t id, std::int32_t result, QByteArrayView payload);
QByteArray encodeEvent(std::int32_t id, QByteArrayView payload);

} // namespace qz::net
