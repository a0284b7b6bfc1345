/*
 * Pins the bytes of the frames and event blocks both ends exchange, and how the readers treat
 * wrong ones. The encoders are compared with bytes and offsets written out by hand, then
 * FrameDecoder is fed good and broken streams in pieces. A decoder is built with the kinds its
 * side accepts, requests for the server, replies and events for the client, and any other kind is
 * an error that lasts. Event blocks are a second layer, carried as the payload of an event frame,
 * with a length of their own to check.
 */
#include <cstring>

#include <gtest/gtest.h>

#include <QtEndian>

#include "platform/net/ChannelTypes.h"
#include "platform/net/EventBlock.h"
#include "platform/net/Frame.h"
#include "platform/net/FrameDecoder.h"

using namespace qz::net;

namespace {

// Builds the 13 bytes by hand, length, kind, sequence and id, with no check at all, so that tests
// can make headers no encoder would write. The length counts what follows it: a bare request has
// 9, its kind, sequence and id.
QByteArray header(std::uint32_t length, std::uint8_t kind, std::uint32_t seq = 1, std::int32_t id = 9414) {
    QByteArray b(9 + 4, '\0');
    qToLittleEndian(length, b.data());
    b[4] = char(kind);
    qToLittleEndian(seq, b.data() + 5);
    qToLittleEndian(id, b.data() + 9);
    return b;
}

} // namespace

TEST(Frame, RequestBytesAreLittleEndianWithLengthOfWhatFollows) {
    // The sequence has four different bytes, so a wrong byte order cannot pass unseen.
    const QByteArray f = encodeRequest(0x01020304, 9356, QByteArray("\xAA\xBB", 2));
    const QByteArray expected("\x0B\x00\x00\x00" // 9 header bytes + 2 payload
                              "\x01"             // request
                              "\x04\x03\x02\x01" // sequence
                              "\x8C\x24\x00\x00" // 9356
                              "\xAA\xBB",
                              15);
    EXPECT_EQ(f, expected);
}

TEST(Frame, ReplyCarriesResultAfterIdAndEventCarriesSequenceZero) {
    const QByteArray r = encodeReply(7, 9361, -2, "x");
    ASSERT_EQ(r.size(), 4 + 13 + 1);
    // 14 is the 13 header bytes after the length (kind 1, sequence 4, id 4, result 4) and 1 byte
    // of payload. The result is at offset 13, after the length, kind, sequence and id.
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(r.constData()), 14u);
    EXPECT_EQ(r[4], char(2));
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(r.constData() + 13), -2);
    const QByteArray e = encodeEvent(9453, {});
    EXPECT_EQ(e.size(), 13);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(e.constData() + 5), 0u);
}

TEST(FrameDecoder, RoundTripsFramesFedOneByteAtATimeAndSeveralAtOnce) {
    std::vector<Frame> in = {
        {FrameKind::Reply, 1, 9356, 0, QByteArray("\x01\x00\x00\x00", 4)},
        {FrameKind::Event, 0, 9453, 0, encodeEventBlock(11046, "\x03")},
        {FrameKind::Reply, 2, 9414, 7, {}},
        {FrameKind::Reply, 3, 9416, 0, QByteArray(200000, 'z')},
    };
    QByteArray stream;
    for (const Frame &f : in)
        stream += encodeFrame(f);

    // One byte at a time cuts at every possible place, 7 bytes cut across header fields, and the
    // whole stream brings four frames in one append.
    for (int chunk : {1, 7, int(stream.size())}) {
        FrameDecoder d{FrameKind::Reply, FrameKind::Event};
        std::vector<Frame> out;
        for (qsizetype off = 0; off < stream.size(); off += chunk) {
            d.append(QByteArrayView(stream).sliced(off, std::min<qsizetype>(chunk, stream.size() - off)));
            Frame f;
            // One append can complete several frames, so the decoder is emptied before more is
            // fed. Any other status ends the loop, such as a frame still incomplete.
            while (d.next(f) == FrameDecoder::Status::Frame)
                out.push_back(f);
        }
        ASSERT_EQ(out.size(), in.size()) << "chunk " << chunk;
        for (size_t i = 0; i < in.size(); ++i) {
            EXPECT_EQ(out[i].kind, in[i].kind);
            EXPECT_EQ(out[i].sequence, in[i].sequence);
            EXPECT_EQ(out[i].id, in[i].id);
            EXPECT_EQ(out[i].result, in[i].result);
            EXPECT_EQ(out[i].payload, in[i].payload);
        }
        // A byte left over would mean that a frame's end was reckoned wrongly.
        EXPECT_EQ(d.buffered(), 0);
    }
}

TEST(FrameDecoder, MalformedFramesAreErrorsAsSoonAsTheirHeaderIsIn) {
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // The cuts show how early each error must come: after 4 bytes when the length alone is too
    // big, after 5 when the kind or a zero length gives it away. Waiting for the rest would mean
    // buffering for a frame that cannot be good.
    const std::vector<Case> cases = {
        {"length over 64 MiB", header(MaxFrameLength + 1, 1).left(4)},
        {"length 0xFFFFFFFF", header(0xFFFFFFFFu, 1).left(4)},
        {"length shorter than the request header", header(8, 1)},
        {"length 0", header(0, 1).left(5)},
        {"kind 0", header(9, 0).left(5)},
        {"kind 4", header(9, 4).left(5)},
        {"kind 255", header(9, 255).left(5)},
        {"a reply sent to the server", header(13, 2).left(5)},
        {"an event sent to the server", header(9, 3).left(5)},
    };
    for (const Case &c : cases) {
        // Accepts requests alone, as the server's side does, so the reply and the event are
        // refused for their kind although their lengths are right.
        FrameDecoder d{FrameKind::Request};
        d.append(c.bytes);
        Frame f;
        EXPECT_EQ(d.next(f), FrameDecoder::Status::Error) << c.what;
        EXPECT_FALSE(d.error().isEmpty()) << c.what;
        // Nothing more comes out after an error, whatever follows.
        d.append(encodeRequest(1, 9414, {}));
        EXPECT_EQ(d.next(f), FrameDecoder::Status::Error) << c.what;
    }
}

TEST(FrameDecoder, ReplyShorterThanItsHeaderIsAnErrorOnTheClient) {
    FrameDecoder d{FrameKind::Reply, FrameKind::Event};
    d.append(header(12, 2)); // 9-byte header of a request, but a reply needs 13
    Frame f;
    EXPECT_EQ(d.next(f), FrameDecoder::Status::Error);
    // A new decoder, because the first one stays in error and would refuse anything.
    FrameDecoder client{FrameKind::Reply, FrameKind::Event};
    client.append(encodeRequest(1, 9414, {}));
    EXPECT_EQ(client.next(f), FrameDecoder::Status::Error) << "a request sent to the client";
}

TEST(FrameDecoder, LargestFrameIsAcceptedAndBuffersOnlyItself) {
    FrameDecoder d{FrameKind::Request};
    // The limit is on the frame's length, so the largest payload depends on how much header its
    // kind has.
    const QByteArray payload(qsizetype(maxPayloadSize(FrameKind::Request)), 'p');
    d.append(encodeRequest(9, 9418, payload));
    Frame f;
    ASSERT_EQ(d.next(f), FrameDecoder::Status::Frame);
    EXPECT_EQ(f.payload.size(), payload.size());
    // One byte more and the encoder throws, so an oversized frame is stopped at the sender and not
    // left for the receiver to refuse.
    EXPECT_THROW(encodeRequest(1, 9418, QByteArray(payload.size() + 1, 'p')), std::length_error);
}

TEST(EventBlock, RoundTripsAndRefusesLengthsThatDoNotMatch) {
    const QByteArray block = encodeEventBlock(11027, QByteArray(55, 'k'));
    // 8 header bytes, event id and length at 4 each, and 55 of payload.
    ASSERT_EQ(block.size(), 63);
    const auto ev = decodeEventBlock(block);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->eventId, 11027);
    EXPECT_EQ(ev->payload, QByteArray(55, 'k'));
    EXPECT_TRUE(decodeEventBlock(encodeEventBlock(11028, {})));

    // The length must match exactly: 7 bytes do not hold the header, 62 lack the last payload
    // byte, and one extra byte at the end is refused as well.
    EXPECT_FALSE(decodeEventBlock(block.left(7))) << "shorter than its header";
    EXPECT_FALSE(decodeEventBlock(block.left(62))) << "payload cut";
    EXPECT_FALSE(decodeEventBlock(block + 'x')) << "bytes past the payload";
    QByteArray negative = encodeEventBlock(11046, {});
    // Offset 4 is the length, after the id. A block without payload is valid, so only the -1
    // written here can be what makes it refused.
    qToLittleEndian(std::int32_t(-1), negative.data() + 4);
    EXPECT_FALSE(decodeEventBlock(negative)) << "negative length";
}

TEST(TransportCodes, EveryTransportCodeIsInTheLostLinkRange) {
    for (std::int32_t c :
         {NotConnected, RequestTimeout, ConnectionLost, ProtocolFailure, RequestTooLarge, WrongThread})
        EXPECT_TRUE(isTransportFailure(c)) << c;
    // 565 is the first code of the range and 564 the last one below it. -1 belongs to it because,
    // read as unsigned, it is 4294967295.
    EXPECT_TRUE(isTransportFailure(565));
    EXPECT_TRUE(isTransportFailure(-1)) << "read as unsigned";
    EXPECT_FALSE(isTransportFailure(564));
    EXPECT_FALSE(isTransportFailure(0));
}
