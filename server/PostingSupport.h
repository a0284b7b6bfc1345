#pragma once
// What the posting and cash handlers share: the acting user and the server-side rights check, the store
// configuration the engine reads, the decoding of a request object, and the relay of the engine's notes to
// every terminal as event 11043.
#include <cstdint>
#include <memory>

#include <QByteArray>

#include "objects/qzConfig.h"
#include "server/HandlerRegistry.h"

class TClasseCS;
class TqzUsuario;
namespace qz::db {
class Database;
}

namespace qz::server {

class Session;
class StoreServer;

// Event ids of these handlers.
constexpr std::int32_t EvAbriuFechouCaixa = 11033;
constexpr std::int32_t EvNFEUpdated = 11043;

// The session's user when it holds the right (administrators hold every right; 0 asks for none), else
// nullptr with *refusal set: 22 for a missing right, 7 when the session has no usable login.
std::unique_ptr<TqzUsuario> usuarioComDireito(Request &r, int direito, Reply *refusal);
// Only administrators.
std::unique_ptr<TqzUsuario> usuarioAdmin(Request &r, Reply *refusal);

// Reads the whole payload into the fresh object: false when the stream does not decode, names no property,
// leaves bytes unread, or carries a list or number text that does not read whole (TLeituraEstrita).
bool leObjeto(const QByteArray &payload, TClasseCS &obj);

// For the life of one engine call on this thread: the server's configuration snapshot of its start is in
// force, and the notes the engine sends after its commit go to the terminals of this server (the tables it
// wrote, event 11046, to every terminal but the sender).
class EngineCall {
public:
    EngineCall(Request &r);
    ~EngineCall();
    EngineCall(const EngineCall &) = delete;
    EngineCall &operator=(const EngineCall &) = delete;

private:
    StoreServer *m_anterior;
    const Session *m_sessaoAnterior;
    TConfigEmVigor m_config;
};

} // namespace qz::server
