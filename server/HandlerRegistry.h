#pragma once
// The table from request id to its handler. Each layer that serves requests adds its handlers here before
// the server starts; the table is only read once it runs. A handler runs on the connection's own thread and
// returns the result code and reply bytes; an exception it lets out is logged and answered with the code its
// entry names (the 500–564 code of its routine, or 6).
#include <cstdint>
#include <functional>
#include <unordered_map>

#include <QByteArray>
#include <QString>

#include "platform/net/ChannelTypes.h"
#include "server/RequestIds.h"

namespace qz::server {

class Session;
class StoreServer;

struct Request {
    Session &session;
    StoreServer &server;
    std::int32_t id;
    const QByteArray &payload;
};

using Reply = net::ChannelReply;
using Handler = std::function<Reply(Request &)>;

struct HandlerEntry {
    QString name;
    Handler handler;
    std::int32_t exceptionCode = ResErroBD;
};

class HandlerRegistry {
public:
    // Replaces an entry already there.
    void add(std::int32_t id, const QString &name, Handler handler, std::int32_t exceptionCode = ResErroBD);
    void remove(std::int32_t id);
    const HandlerEntry *find(std::int32_t id) const;
    bool contains(std::int32_t id) const { return find(id) != nullptr; }

private:
    std::unordered_map<std::int32_t, HandlerEntry> m_entries;
};

} // namespace qz::server
