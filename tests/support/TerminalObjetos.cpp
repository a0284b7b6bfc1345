/*
 * Builds login and save requests byte by byte, sends them over an event client, and rebuilds the
 * configuration from the update events that come back.
 */
#include "TerminalObjetos.h"

#include <QtEndian>

#include "ServerTestSupport.h"
#include "objects/ObjectReader.h"
#include "objects/ObjectWriter.h"
#include "objects/RegistrosServidor.h"
#include "objects/RequestIds.h"
#include "objects/qzClasse.h"
#include "objects/qzConfig.h"
#include "objects/qzMsgCom.h"
#include "platform/core/ByteStream.h"

namespace qz::test {

std::int32_t LoginAdmin(EventClient &canal) {
    const net::ChannelReply r = canal.request(ReqLogin, RegLogin(QStringLiteral("admin"), {}, true, 0));
    // A payload of any size but 4 bytes counts as a refusal.
    return r.result == 0 && r.payload.size() == 4 ? qFromLittleEndian<std::int32_t>(r.payload.constData())
                                                  : 0;
}

int SalvaObjeto(EventClient &canal, std::int32_t handle, TqzClasse &obj, bool novo) {
    MemoryStream s;
    ObjectWriter w(s);
    // Handle, class type and key come before the properties, in this order.
    w.writeInteger(handle);
    w.writeInteger(obj.TipoClasse());
    w.writeString(obj.GetChave().toString());
    obj.SalvaStream(s, !novo);
    return canal.request(novo ? ReqNovoObj : ReqAlteraObj, s.data(), 30000).result;
}

std::unique_ptr<TqzConfig> ConfigAposAvisos(EventClient &canal, std::size_t eventos) {
    if (!canal.waitForEvents(eventos, 10000)) return nullptr;
    const std::vector<EventClient::Event> recebidos = canal.events();
    auto c = std::make_unique<TqzConfig>();
    for (std::size_t i = 0; i < eventos && i < recebidos.size(); ++i) {
        // Other events still count towards `eventos`; they are just not applied.
        if (recebidos[i].eventId != qzmc_AtualizaObj) continue;
        MemoryStream ev(recebidos[i].payload);
        ObjectReader R(ev);
        if (R.readInteger() != tcConfig) continue;
        // The key is read only to move the stream on to the properties.
        R.readString();
        // The same object takes each event in turn, so later values replace earlier ones.
        c->LeStream(ev);
    }
    return c;
}

} // namespace qz::test
