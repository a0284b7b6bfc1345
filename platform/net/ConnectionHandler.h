#pragma once
// What a server program does with one connection. The server makes one handler per connection on that
// connection's own thread, and calls it only there: a slow request holds up no other connection.
#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>

#include "platform/net/ChannelTypes.h"

namespace qz::net {

class ConnectionLink;

class ConnectionHandler {
public:
    virtual ~ConnectionHandler() = default;
    // One request; the reply goes out when it returns. Requests of a connection come one after another.
    virtual ChannelReply handleRequest(std::int32_t id, const QByteArray &payload) = 0;
    // The connection has ended (the peer left, a protocol error, or a close); the last call.
    virtual void closed() {}
};

using ConnectionHandlerFactory =
    std::function<std::unique_ptr<ConnectionHandler>(std::shared_ptr<ConnectionLink>)>;

} // namespace qz::net
