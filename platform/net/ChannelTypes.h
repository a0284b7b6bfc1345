#pragma once
// What both ends of the store-server channel share: where it listens, the reply of a request, and the codes
// a client reports for transport failures.
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace qz::net {

constexpr quint16 DefaultChannelPort = 17200;
inline const QString DefaultLocalName = QStringLiteral("QEL");
constexpr int DefaultRequestTimeoutMs = 120000;

// Where a client connects: TCP host and port, or a local socket name (a full path is used as it stands).
struct Endpoint {
    enum class Transport { Tcp, Local };
    Transport transport = Transport::Tcp;
    QString host;
    quint16 port = DefaultChannelPort;
    QString localName;

    static Endpoint tcp(const QString &host, quint16 port = DefaultChannelPort);
    static Endpoint local(const QString &name = DefaultLocalName);
    // "127.0.0.1:17200" or "local:QEL", for logs and messages.
    QString describe() const;
};

struct ChannelReply {
    std::int32_t result = 0;
    QByteArray payload;
};

// Transport failures as a request's result. All are at least FirstTransportCode: the proxy reads any code
// from there on (or a negative one) as a lost link; the store server never answers one.
constexpr std::int32_t FirstTransportCode = 565;
enum TransportCode : std::int32_t {
    NotConnected = 10001,    // no connection open (never opened, closed, or lost before)
    RequestTimeout = 10002,  // no reply within the time-out
    ConnectionLost = 10003,  // the connection dropped while waiting
    ProtocolFailure = 10004, // the server sent a malformed frame; the connection was dropped
    RequestTooLarge = 10005, // the payload does not fit in one frame; nothing was sent
    WrongThread = 10006,     // called from the channel's own event callback, where it would wait forever
};

inline bool isTransportFailure(std::int32_t code) {
    return std::uint32_t(code) >= std::uint32_t(FirstTransportCode);
}
// A short Portuguese text for a transport code (for logs).
QString transportCodeText(std::int32_t code);

} // namespace qz::net
