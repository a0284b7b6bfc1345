#include "server/SessionEngine.h"

#include <stdexcept>

namespace qz::server {

SessionEngine::SessionEngine(db::Database &db) : m_dm(db) {
    m_dm.Open(false);
}

TDM &sessionEngine(Session &session) {
    if (!session.data()) session.setData(std::make_unique<SessionEngine>(session.database()));
    auto *engine = dynamic_cast<SessionEngine *>(session.data());
    if (!engine) throw std::logic_error("a sessão guarda dados de outro tipo");
    // The module may be new after a lost database; the terminal stays the session's.
    engine->dm().FMaq = session.terminal();
    return engine->dm();
}

} // namespace qz::server
