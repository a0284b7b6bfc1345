#pragma once
// Cuts a byte stream into frames. Received bytes are never trusted: a length over MaxFrameLength, a length
// too short for its kind's header, or a kind this side does not accept is a protocol error, found as soon as
// the frame's first bytes are in, so that no more than one frame is ever buffered. After an error the decoder
// yields nothing more.
#include <cstdint>
#include <initializer_list>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "platform/net/Frame.h"

namespace qz::net {

class FrameDecoder {
public:
    enum class Status { Frame, NeedMore, Error };

    // The kinds this side may receive: a server takes requests, a client replies and events.
    explicit FrameDecoder(std::initializer_list<FrameKind> accepted);

    // Frames longer than this (at most MaxFrameLength) are a protocol error.
    void setMaxLength(std::uint32_t length) {
        m_maxLength = length < MaxFrameLength ? length : MaxFrameLength;
    }
    void append(QByteArrayView bytes);
    // Takes the next whole frame out of the buffer.
    Status next(Frame &out);

    bool failed() const { return !m_error.isEmpty(); }
    // The reason of the protocol error, in Portuguese.
    const QString &error() const { return m_error; }
    // Bytes held for the frame being received.
    std::int64_t buffered() const { return m_buffer.size() - m_start; }

private:
    Status fail(const QString &reason);
    bool accepts(std::uint8_t kind) const;

    std::uint8_t m_acceptedMask = 0;
    std::uint32_t m_maxLength = MaxFrameLength;
    QByteArray m_buffer;
    std::int64_t m_start = 0;
    QString m_error;
};

} // namespace qz::net
