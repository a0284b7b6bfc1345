#include "server/PostingSupport.h"

#include <mutex>

#include "base/qzDebugLog.h"
#include "engine/NotifTran.h"
#include "engine/TabelasAlteradas.h"
#include "objects/ClasseCS.h"
#include "objects/qzDireitos.h"
#include "objects/qzMsgCom.h"
#include "objects/qzRegistroTexto.h"
#include "objects/qzUsuario.h"
#include "platform/core/ByteStream.h"
#include "server/RequestIds.h"
#include "server/ServerLog.h"
#include "server/Session.h"
#include "server/StoreRows.h"
#include "server/StoreServer.h"

namespace qz::server {

namespace {

// The server whose handler runs the engine on this thread, and the session that sent the request; the notes
// of its commit go to its terminals.
thread_local StoreServer *servidorDaChamada = nullptr;
thread_local const Session *sessaoDaChamada = nullptr;

void instalaRepasse() {
    static std::once_flag uma;
    std::call_once(uma, [] {
        SetNotifTranSink([](std::unique_ptr<TNotifTran> nota) {
            if (!servidorDaChamada) {
                LogDebug(QStringLiteral("TDM.NotificaHost - sem servidor na chamada - Tipo: %1 - UID: %2")
                             .arg(nota->Tipo)
                             .arg(nota->UID.toString()));
                return;
            }
            servidorDaChamada->broadcastEvent(EvNFEUpdated, nota->Bytes());
        });
        // The sender's own screens read again after their request; the other terminals learn it here.
        SetTabelasAlteradasSink([](const std::vector<std::uint8_t> &tabelas) {
            if (!servidorDaChamada) return;
            for (const std::uint8_t t : tabelas) {
                const char byte = char(t);
                servidorDaChamada->broadcastEvent(qzmc_TableUpdatedEv, QByteArrayView(&byte, 1),
                                                  sessaoDaChamada);
            }
        });
    });
}

} // namespace

std::unique_ptr<TqzUsuario> usuarioComDireito(Request &r, int direito, Reply *refusal) {
    std::unique_ptr<TqzUsuario> u = actingUser(r.session);
    if (!u) {
        *refusal = {ResHandleInvalido, {}};
        return nullptr;
    }
    if (direito != 0 && !PermitidoUsuario(*u, direito)) {
        r.server.log().write(QStringLiteral("Recusado a %1 (%2): sem o direito %3")
                                 .arg(u->Username(), r.session.peer())
                                 .arg(direito));
        *refusal = {ResSemDireito, {}};
        return nullptr;
    }
    return u;
}

std::unique_ptr<TqzUsuario> usuarioAdmin(Request &r, Reply *refusal) {
    std::unique_ptr<TqzUsuario> u = usuarioComDireito(r, 0, refusal);
    if (u && !u->Admin()) {
        r.server.log().write(
            QStringLiteral("Recusado a %1 (%2): só administradores").arg(u->Username(), r.session.peer()));
        *refusal = {ResSemDireito, {}};
        return nullptr;
    }
    return u;
}

bool leObjeto(const QByteArray &payload, TClasseCS &obj) {
    MemoryStream s(payload);
    // A list that lost an element or a number that is no number would post a sale with missing items or
    // payments and answer success: here it is refused whole.
    TLeituraEstrita estrita;
    try {
        if (!obj.LeStream(s)) return false;
    } catch (const StreamError &) {
        return false;
    } catch (const ERegistroDanificado &e) {
        LogDebug(QStringLiteral("Pedido recusado: %1").arg(QString::fromUtf8(e.what())));
        return false;
    } catch (const CurrencyError &e) {
        LogDebug(QStringLiteral("Pedido recusado: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    return s.atEnd();
}

EngineCall::EngineCall(Request &r)
    : m_anterior(servidorDaChamada), m_sessaoAnterior(sessaoDaChamada),
      m_config(r.server.configLoja().atual(r.session.database())) {
    instalaRepasse();
    servidorDaChamada = &r.server;
    sessaoDaChamada = &r.session;
}

EngineCall::~EngineCall() {
    servidorDaChamada = m_anterior;
    sessaoDaChamada = m_sessaoAnterior;
}

} // namespace qz::server
