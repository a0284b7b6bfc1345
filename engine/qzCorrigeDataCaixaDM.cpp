// Correcting the opening or closing time of a cash session (request 9407): the session's dates change and a
// transaction of the session records what changed, in one table-locked database transaction.
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "platform/db/TableGuards.h"

using qz::DateTime;
using qz::Variant;

namespace {

const DateTime kMinimo = DateTime::encode(2000, 1, 1);

QString dataHoraStr(const qz::db::Field &f) {
    return f.isNull() || f.asDateTime().isZero()
               ? QString()
               : f.asDateTime().format(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
}

// Appends the change of one date to the text and sets the new value; an empty or equal value changes nothing.
void corrige(qz::db::Table &aCaixa, const char *aCampo, const char *aRotulo, DateTime aNova,
             QString &aTexto) {
    qz::db::Field f = aCaixa.field(QString::fromLatin1(aCampo));
    if (!(aNova > kMinimo) || (!f.isNull() && f.asDateTime() == aNova)) return;
    aTexto += QStringLiteral("\r\n") + QString::fromUtf8(aRotulo) + dataHoraStr(f) +
              QStringLiteral("  para  ") + aNova.format(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    f.setDateTime(aNova);
}

} // namespace

std::int32_t TDM::CorrigeDataCaixa(const QString &aFunc, std::int32_t aID, DateTime aNovaAbertura,
                                   DateTime aNovoFechamento) {
    TTranDM tr(*this, {&tCaixa, &tTran});
    qz::db::ViewGuard guarda(tCaixa); // back on IAberto
    tCaixa.setIndex(QStringLiteral("IID"));
    tCaixa.refresh();
    if (!tCaixa.findKey({Variant(std::int64_t(aID))})) return 3;

    QString texto = QStringLiteral("Caixa n.%1").arg(aID);
    tCaixa.edit();
    corrige(tCaixa, "Abertura", "Abertura alterada de  ", aNovaAbertura, texto);
    corrige(tCaixa, "Fechamento", "Fechamento alterado de  ", aNovoFechamento, texto);
    tCaixa.post();

    tTran.insert();
    tTran.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    tTran.field(QStringLiteral("Descricao")).setString(QStringLiteral("Caixa n.%1").arg(aID));
    tTran.field(QStringLiteral("Obs")).setString(texto);
    tTran.field(QStringLiteral("Func")).setString(aFunc);
    tTran.field(QStringLiteral("DataHora")).setDateTime(DateTime::now());
    tTran.field(QStringLiteral("Tipo")).setInt(13);
    // The record belongs to the session it corrects, so that the session's own list shows it.
    tTran.field(QStringLiteral("Caixa")).setInt64(aID);
    tTran.field(QStringLiteral("PagPend")).setBool(false);
    tTran.field(QStringLiteral("Cancelado")).setBool(false);
    tTran.post();
    tr.Commit();
    return 0;
}
