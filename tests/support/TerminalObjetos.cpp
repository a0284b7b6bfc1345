#include "TerminalObjetos.h"

#include <QtEndian>

#include "ServerTestSupport.h"
#include "objects/ObjectWriter.h"
#include "objects/RegistrosServidor.h"
#include "objects/RequestIds.h"
#include "objects/qzClasse.h"
#include "platform/core/ByteStream.h"

namespace qz::test {

std::int32_t LoginAdmin(EventClient &canal) {
    const net::ChannelReply r = canal.request(ReqLogin, RegLogin(QStringLiteral("admin"), {}, true, 0));
    return r.result == 0 && r.payload.size() == 4 ? qFromLittleEndian<std::int32_t>(r.payload.constData())
                                                  : 0;
}

int SalvaObjeto(EventClient &canal, std::int32_t handle, TqzClasse &obj, bool novo) {
    MemoryStream s;
    ObjectWriter w(s);
    w.writeInteger(handle);
    w.writeInteger(obj.TipoClasse());
    w.writeString(obj.GetChave().toString());
    obj.SalvaStream(s, !novo);
    return canal.request(novo ? ReqNovoObj : ReqAlteraObj, s.data(), 30000).result;
}

} // namespace qz::test
