#pragma once
// The engine module of one connection, on the connection's own database session, made on its first use.
// Connection thread only.
#include <memory>

#include "engine/qzDMServ.h"
#include "server/Session.h"

namespace qz::server {

class SessionEngine : public SessionData {
public:
    explicit SessionEngine(db::Database &db);
    TDM &dm() { return m_dm; }

private:
    TDM m_dm;
};

// The connection's module; throws when the session holds data of another kind.
TDM &sessionEngine(Session &session);

} // namespace qz::server
