// The cash sessions' CSV export of sale items, for other programs: one line per sale item of the last six
// sessions.
#include "engine/qzDMCaixa.h"

#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseTexto.h"
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"

QString TdmCaixa::exportaSH(std::int32_t aID, std::int32_t &idIni, std::int32_t &idFim) {
    idIni = aID - 5;
    idFim = aID;
    qz::db::Query q(FDM.DB(),
                    QStringLiteral("SELECT M.ID, M.DataHora, M.TotLiq, M.Cancelado, C.CPF FROM MovEst M "
                                   "LEFT JOIN Cliente C ON C.ID = M.Cliente WHERE M.Caixa >= :ini AND "
                                   "M.Caixa <= :fim AND M.TipoTran = :tipo ORDER BY M.Caixa, M.TipoTran, "
                                   "M.DataHora, M.Tran, M.ID"));
    q.setParam(QStringLiteral("ini"), std::int64_t(idIni));
    q.setParam(QStringLiteral("fim"), std::int64_t(idFim));
    q.setParam(QStringLiteral("tipo"), ttVenda);
    q.open();
    QString texto;
    for (q.first(); !q.eof(); q.next()) {
        // A file for other programs: a point for decimals whatever the store's format. Only sale rows are
        // taken, so the return flag is always "N".
        texto += QStringLiteral("%1;%2;%3;%4;N;%5\r\n")
                     .arg(q.field(0).asInt64())
                     .arg(q.field(1).asDateTime().format(QStringLiteral("yyyy-mm-dd hh:nn:ss")),
                          q.field(2).asCurrency().toString(),
                          q.field(3).asBool() ? QStringLiteral("S") : QStringLiteral("N"),
                          q.field(4).isNull() ? QString() : SoDigitos(q.field(4).asString()));
    }
    return texto;
}
