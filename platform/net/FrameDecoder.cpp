/*
 * Collects received bytes and hands them out as frames. The caller appends what arrives, then
 * calls next until it returns NeedMore or Error, since one append may hold several frames. m_start
 * marks where the unread bytes begin in the buffer, and a non-empty error text is the failed state
 * that append and next both test first.
 */
#include "platform/net/FrameDecoder.h"

#include <QtEndian>

namespace qz::net {

namespace {

std::uint32_t u32At(const char *p) {
    return qFromLittleEndian<std::uint32_t>(p);
}

constexpr qsizetype KeepCapacity = 256 * 1024;

} // namespace

FrameDecoder::FrameDecoder(std::initializer_list<FrameKind> accepted) {
    // One bit per kind: Reply and Event give 4 + 8 = 12.
    for (FrameKind k : accepted)
        m_acceptedMask |= std::uint8_t(1u << std::uint8_t(k));
}

bool FrameDecoder::accepts(std::uint8_t kind) const {
    // The bound keeps the shift within the 8 bits of the mask, as the kind byte may hold up to
    // 255.
    return kind < 8 && (m_acceptedMask & (1u << kind));
}

void FrameDecoder::append(QByteArrayView bytes) {
    if (failed() || bytes.isEmpty()) return;
    // Drop the consumed front before it costs more than what is still held.
    if (m_start > 0 && m_start >= m_buffer.size() - m_start) {
        // With 100 bytes held and 60 consumed, 40 are moved. A move copies no more bytes than were
        // consumed, so many small frames stay cheap.
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    m_buffer.append(bytes.data(), bytes.size());
}

FrameDecoder::Status FrameDecoder::fail(const QString &reason) {
    // The reason must not be empty, or failed() would not see the error.
    m_error = reason;
    m_buffer.clear();
    m_start = 0;
    return Status::Error;
}

FrameDecoder::Status FrameDecoder::next(Frame &out) {
    if (failed()) return Status::Error;
    const std::int64_t avail = m_buffer.size() - m_start;
    if (avail < 4) return Status::NeedMore;
    const char *p = m_buffer.constData() + m_start;
    const std::uint32_t length = u32At(p);
    if (length > m_maxLength)
        return fail(
            QStringLiteral("quadro de %1 bytes excede o limite de %2 bytes").arg(length).arg(m_maxLength));
    if (avail < 5) return Status::NeedMore;
    const std::uint8_t kindByte = std::uint8_t(p[4]);
    if (!accepts(kindByte)) return fail(QStringLiteral("tipo de quadro %1 inesperado").arg(kindByte));
    const FrameKind kind = FrameKind(kindByte);
    const int header = frameHeaderSize(kind);
    // Besides catching a malformed frame, this keeps the payload size below from going negative; a
    // length equal to the header is an empty payload.
    if (length < std::uint32_t(header))
        return fail(QStringLiteral("quadro curto: comprimento %1 menor que o cabeçalho de %2 bytes")
                        .arg(length)
                        .arg(header));
    if (avail < 4 + std::int64_t(length)) return Status::NeedMore;

    out.kind = kind;
    out.sequence = u32At(p + 5);
    out.id = std::int32_t(u32At(p + 9));
    out.result = kind == FrameKind::Reply ? std::int32_t(u32At(p + 13)) : 0;
    // Copies the bytes, so the frame stays valid when the buffer is later shifted or cleared.
    out.payload = QByteArray(p + 4 + header, qsizetype(length) - header);
    m_start += 4 + std::int64_t(length);
    if (m_start == m_buffer.size()) {
        // Keep a small buffer for the next frame; give a big one (an upload) back.
        if (m_buffer.capacity() > KeepCapacity)
            m_buffer.clear();
        else
            m_buffer.resize(0);
        m_start = 0;
    }
    return Status::Frame;
}

} // namespace qz::net
