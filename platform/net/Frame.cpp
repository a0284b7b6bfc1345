/*
 * Turns frames into bytes for the channel. The public encoders all go through one private encode,
 * which fixes the layout, so a layout change belongs there and in FrameDecoder, which reads the
 * same offsets. Both take the header size from frameHeaderSize.
 */
#include "platform/net/Frame.h"

#include <cstring>
#include <stdexcept>

#include <QtEndian>

namespace qz::net {

namespace {

void putU32(char *p, std::uint32_t v) {
    qToLittleEndian(v, p);
}

QByteArray encode(FrameKind kind, std::uint32_t sequence, std::int32_t id, std::int32_t result,
                  QByteArrayView payload) {
    if (payload.size() > maxPayloadSize(kind)) throw std::length_error("frame payload too large");
    const int header = frameHeaderSize(kind);
    // The leading 4 is the length field, which does not count itself: a reply with 10 payload
    // bytes takes 27 bytes and its length field says 23.
    QByteArray out(4 + header + payload.size(), Qt::Uninitialized);
    char *p = out.data();
    putU32(p, std::uint32_t(header + payload.size()));
    p[4] = char(kind);
    putU32(p + 5, sequence);
    putU32(p + 9, std::uint32_t(id));
    // In other kinds the payload starts at offset 13, so the result is left out of them.
    if (kind == FrameKind::Reply) putU32(p + 13, std::uint32_t(result));
    if (!payload.isEmpty()) std::memcpy(p + 4 + header, payload.data(), size_t(payload.size()));
    return out;
}

} // namespace

int frameHeaderSize(FrameKind kind) {
    return kind == FrameKind::Reply ? ReplyHeaderSize : RequestHeaderSize;
}

std::int64_t maxPayloadSize(FrameKind kind) {
    // That is 67108855 bytes for requests and events, 67108851 for replies.
    return std::int64_t(MaxFrameLength) - frameHeaderSize(kind);
}

QByteArray encodeFrame(const Frame &frame) {
    return encode(frame.kind, frame.sequence, frame.id, frame.result, frame.payload);
}

QByteArray encodeRequest(std::uint32_t sequence, std::int32_t id, QByteArrayView payload) {
    return encode(FrameKind::Request, sequence, id, 0, payload);
}

QByteArray encodeReply(std::uint32_t sequence, std::int32_t id, std::int32_t result, QByteArrayView payload) {
    return encode(FrameKind::Reply, sequence, id, result, payload);
}

QByteArray encodeEvent(std::int32_t id, QByteArrayView payload) {
    return encode(FrameKind::Event, 0, id, 0, payload);
}

} // namespace qz::net
