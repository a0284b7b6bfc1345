// The cash balances per payment kind: every value-moving, non-pending transaction of a cash session keeps in
// Tran.PagEspValor, per kind, the balance before it and its own movement, chained in (DataHora, ID) order.
#include <limits>
#include <memory>
#include <tuple>
#include <utility>

#include "base/qzDebugLog.h"
#include "engine/AuxiliaresDM.h"
#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzSaldoEsp.h"
#include "platform/db/Query.h"
#include "platform/db/TableGuards.h"

using dm::chave;
using dm::kFimDosTempos;
using qz::Currency;
using qz::DateTime;
using qz::Variant;
using qz::db::Table;
using qz::db::ViewGuard;

namespace {

const DateTime kInicioSaldoEsp(2.0); // 1900-01-01
// The first four keys of the chain index: value-moving, not pending, the session, not a closing row.
Table::Key chaveCadeia(std::uint32_t aCaixa, const DateTime &aDataHora) {
    return {Variant(true), Variant(false), chave(aCaixa), Variant(false), Variant(aDataHora)};
}

// A stored text read into a new list; an unreadable one gives an empty list and a debug line.
std::unique_ptr<TListEsp> leLista(const QString &aTexto, const char *aOnde) {
    auto lista = std::make_unique<TListEsp>();
    try {
        lista->SetAsString(aTexto);
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("%1 %2").arg(QString::fromLatin1(aOnde), QString::fromUtf8(e.what())));
        lista = std::make_unique<TListEsp>();
    }
    return lista;
}

// The kinds a row moves, in their order, with no balance before yet: what a row contributes to the chain
// whatever it held before, so that a kind no earlier row still carries drops out.
std::unique_ptr<TListEsp> movimento(const TListEsp &aLista, bool aCancelado) {
    auto m = std::make_unique<TListEsp>();
    m->Cancelado = aCancelado;
    for (int i = 0; i < aLista.Count(); ++i) {
        const TSaldoEsp &e = *aLista.Itens(i);
        if (!e.Valor.isZero()) m->SaldoPorID(e.ID, true)->Somar(e.Valor);
    }
    return m;
}

} // namespace

std::unique_ptr<TListEsp> TDM::ListaEspLancExtra(std::int32_t aTipo, Currency aValor) {
    auto lista = std::make_unique<TListEsp>();
    lista->setValor(IDDinheiro(), aTipo == ttSuprimento ? aValor : -aValor);
    return lista;
}

namespace {

// The row before position (aDataHora, up to ID aIdAte) in the session's chain loaded into listEsp as its
// balances before; its ID (0: none) and time.
std::pair<std::int64_t, DateTime> carregaAnterior(Table &cadeia, std::uint32_t aCaixa,
                                                  const DateTime &aDataHora, std::int64_t aIdAte,
                                                  TListEsp &listEsp) {
    // Strictly before (DataHora, ID): a row of the same instant with a lower ID comes first.
    Table::Key ate = chaveCadeia(aCaixa, aDataHora);
    ate.push_back(chave(aIdAte));
    cadeia.setRange(chaveCadeia(aCaixa, kInicioSaldoEsp), ate);
    cadeia.last();
    if (cadeia.eof() && cadeia.bof()) return {0, DateTime()};
    auto anterior = leLista(cadeia.field(QStringLiteral("PagEspValor")).asString(), "getSaldoAntEsp");
    anterior->Cancelado = cadeia.field(QStringLiteral("Cancelado")).asBool();
    listEsp.LoadSaldoAnt(*anterior);
    return {cadeia.field(QStringLiteral("ID")).asInt64(),
            cadeia.field(QStringLiteral("DataHora")).asDateTime()};
}

} // namespace

void TDM::getSaldoAntEsp(std::uint32_t aTran, std::uint32_t aCaixa, DateTime aDataHora, TListEsp &listEsp) {
    LogDebug(QStringLiteral("getSaldoAntEsp 1"));
    carregaAnterior(cadeiaEsp(), aCaixa, aDataHora, std::int64_t(aTran) - 1, listEsp);
}

void TDM::updateSaldoAnt(std::uint32_t aTran, std::uint32_t aCaixa, DateTime aDataHora,
                         const TListEsp &listEsp) {
    LogDebug(QStringLiteral("updateSaldoAnt 1"));
    Table &cadeia = cadeiaEsp();
    Table::Key de = chaveCadeia(aCaixa, aDataHora);
    de.push_back(chave(std::int64_t(aTran) + 1));
    cadeia.setRange(de, chaveCadeia(aCaixa, kFimDosTempos));
    LogDebug(QStringLiteral("updateSaldoAnt 2"));
    if (cadeia.eof()) return;
    LogDebug(QStringLiteral("updateSaldoAnt 3"));
    auto anterior = std::make_unique<TListEsp>();
    anterior->Assign(listEsp);
    LogDebug(QStringLiteral("updateSaldoAnt 4"));
    for (; !cadeia.eof(); cadeia.next()) {
        const QString guardado = cadeia.field(QStringLiteral("PagEspValor")).asString();
        auto lista = movimento(*leLista(guardado, "updateSaldoAnt"),
                               cadeia.field(QStringLiteral("Cancelado")).asBool());
        LogDebug(QStringLiteral("updateSaldoAnt 6"));
        lista->LoadSaldoAnt(*anterior);
        LogDebug(QStringLiteral("updateSaldoAnt 7"));
        const QString texto = lista->AsString();
        anterior = std::move(lista);
        LogDebug(QStringLiteral("updateSaldoAnt 8"));
        if (texto == guardado) continue;
        cadeia.edit();
        try {
            cadeia.field(QStringLiteral("PagEspValor")).setString(texto);
            LogDebug(QStringLiteral("updateSaldoAnt 9"));
            cadeia.post();
        } catch (...) {
            // No handler watches this cursor: a failed write leaves no edit behind for the next posting.
            cadeia.cancel();
            throw;
        }
        LogDebug(QStringLiteral("updateSaldoAnt 10"));
    }
}

void TDM::SalvaSaldoEsp(std::uint32_t aTranID, const TListEsp &aMov) {
    ViewGuard guarda(tTran2);
    tTran2.setIndex(QStringLiteral("IID"));
    if (!tTran2.findKey({chave(aTranID)})) {
        LogDebug(QStringLiteral("TDM.SalvaSaldoEsp - Tran %1 não encontrada").arg(aTranID));
        return;
    }
    if (!tTran2.field(QStringLiteral("MovValor")).asBool()) {
        LogDebug(QStringLiteral("TDM.SalvaSaldoEsp - Tran %1 fora do caixa (pendente ou sem pagamento)")
                     .arg(aTranID));
        return;
    }
    const auto caixa = std::uint32_t(tTran2.field(QStringLiteral("CaixaPag")).asInt64());
    const DateTime dataHora = tTran2.field(QStringLiteral("DataHora")).asDateTime();
    auto lista = movimento(aMov, tTran2.field(QStringLiteral("Cancelado")).asBool());
    getSaldoAntEsp(aTranID, caixa, dataHora, *lista);
    tTran2.edit();
    tTran2.field(QStringLiteral("PagEspValor")).setString(lista->AsString());
    tTran2.post();
    updateSaldoAnt(aTranID, caixa, dataHora, *lista);
}

TDM::TSaldoEspNova TDM::PreparaSaldoEspNova(std::uint32_t aCaixa, DateTime aDataHora, bool aCancelado,
                                            const TListEsp &aMov) {
    TSaldoEspNova nova;
    nova.lista = movimento(aMov, aCancelado);
    std::tie(nova.idAnterior, nova.dataHoraAnterior) = carregaAnterior(
        cadeiaEsp(), aCaixa, aDataHora, std::numeric_limits<std::int64_t>::max(), *nova.lista);
    return nova;
}

void TDM::ConcluiSaldoEspNova(std::uint32_t aTranID, std::uint32_t aCaixa, DateTime aDataHora,
                              const TSaldoEspNova &aNova, const TListEsp &aMov) {
    if (aNova.idAnterior > std::int64_t(aTranID) && aNova.dataHoraAnterior == aDataHora) {
        SalvaSaldoEsp(aTranID, aMov);
        return;
    }
    updateSaldoAnt(aTranID, aCaixa, aDataHora, *aNova.lista);
}

void TDM::ReencadeiaCaixaDesde(std::uint32_t aCaixa, DateTime aDataHora, std::uint32_t aTran) {
    // The balances after the row before the position, with no movement of its own, start the walk.
    TListEsp antes;
    getSaldoAntEsp(aTran, aCaixa, aDataHora, antes);
    updateSaldoAnt(aTran - 1, aCaixa, aDataHora, antes);
}

void TDM::SetCaixaPagIgualCaixa() {
    // Only the rows that differ, so that the others keep their record version.
    for (const char *sql :
         {"UPDATE Tran SET CaixaPag = Caixa, RecVer = CASE WHEN RecVer IS NULL OR RecVer >= 4294967295 THEN "
          "1 "
          "ELSE RecVer + 1 END WHERE Tipo = :tipo AND (CaixaPag IS NULL OR CaixaPag <> Caixa)",
          "UPDATE ITran SET CaixaPag = Caixa, RecVer = CASE WHEN RecVer IS NULL OR RecVer >= 4294967295 THEN "
          "1 "
          "ELSE RecVer + 1 END WHERE TipoTran = :tipo AND (CaixaPag IS NULL OR CaixaPag <> Caixa)"}) {
        qz::db::Query q(FDB, QString::fromLatin1(sql));
        q.setTimeout(600000);
        q.setParam(QStringLiteral("tipo"), 18);
        q.exec();
    }
}
