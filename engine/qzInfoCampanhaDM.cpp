// The campaign-attribution record: stored once, from the first answer of the account service.
#include "engine/qzDMServ.h"
#include "objects/InfoCampanha.h"
#include "platform/core/CodePage.h"

namespace {
// The record's columns hold single-byte text.
QString umByte(const QString &s) {
    return qz::Win1252::decode(qz::Win1252::encode(s));
}
} // namespace

void TDM::SalvaInfoCampanha(const TInfoCampanha &IC) {
    if (!tIC.isOpen()) tIC.open();
    tIC.refresh();
    if (!tIC.isEmpty()) return;
    tIC.append();
    const auto f = [&](const char *n, const QString &v) {
        tIC.field(QString::fromLatin1(n)).setString(umByte(v));
    };
    f("campanha", IC.icCampanha);
    f("utmccn", IC.icutmccn);
    f("utmcct", IC.icutmcct);
    f("utmctr", IC.icutmctr);
    f("utmcmd", IC.icutmcmd);
    f("utmcsr", IC.icutmcsr);
    tIC.post();
}
