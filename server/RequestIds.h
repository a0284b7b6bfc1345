#pragma once
// The request, event and result numbers the store server deals with: the shared table, and what only the
// server decides about them.
#include <cstdint>

#include "objects/RequestIds.h"
#include "objects/qzMsgCom.h"

namespace qz::server {

// Requests a connection may make before it has logged in.
constexpr bool allowedBeforeLogin(std::int32_t id) {
    return id == ReqLogin || id == ReqLogout || id == ReqKeepAlive || id == ReqGetLoginData;
}

} // namespace qz::server
