#pragma once
// The handler of one connection: refuses with 7 what comes before login (but Login, Logout, KeepAlive and
// GetLoginData), hands each request to its entry in the registry, answers 14 for ids without one, and turns
// what a handler lets escape into its entry's code. A database that went away is answered 6 and the
// connection's database session is opened again at its next request. No answer reaches the transport range
// (565 and up).
#include <memory>

#include <QString>

#include "platform/net/ConnectionHandler.h"

namespace qz::server {

struct HandlerEntry;
class Session;
class StoreServer;

class RequestDispatcher : public net::ConnectionHandler {
public:
    RequestDispatcher(StoreServer &server, std::shared_ptr<net::ConnectionLink> link);
    ~RequestDispatcher() override;

    net::ChannelReply handleRequest(std::int32_t id, const QByteArray &payload) override;
    void closed() override;

    Session &session() { return *m_session; }

private:
    net::ChannelReply databaseUnavailable(const HandlerEntry &entry, const QString &why);

    StoreServer &m_server;
    std::shared_ptr<Session> m_session;
};

} // namespace qz::server
