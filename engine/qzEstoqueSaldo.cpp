// The stock balance chain: each MovEst row of a product stores the balance before it (EstoqueAnt), in the
// order of IProduto = (Produto, DataHora, ID); undated rows of pending transactions sort first and stay out
// of the chain.
#include <cmath>
#include <optional>

#include "base/qzDebugLog.h"
#include "engine/AuxiliaresDM.h"
#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "platform/db/Statement.h"
#include "platform/db/TableGuards.h"

using dm::chave;
using dm::kFimDosTempos;
using qz::Currency;
using qz::DateTime;
using qz::Variant;
using qz::db::Table;
using qz::db::ViewGuard;

namespace {

double saldoPost(Table &T) {
    // Stock balances are double columns.
    return T.field(QStringLiteral("SaldoPost")).asDouble();
}

} // namespace

double TDM::Trunc3(double aValor) {
    // Whole quantities, the usual ones, are their own cut (a zero goes the long way, for its sign).
    if (aValor != 0 && std::fabs(aValor) < 1e12 && aValor == std::trunc(aValor)) return aValor;
    // Quantities are doubles in their columns; the cut works on their decimal digits.
    return qz::Decimal::fromDouble(aValor).rounded(4).rounded(3, qz::Rounding::TowardZero).toDouble();
}

double TDM::ObtemSaldoAnt(std::int32_t aProduto, std::int32_t aID, DateTime aDataHora) {
    if (DebugLigado())
        LogDebug(
            QStringLiteral("ObtemSaldoAnt %1 %2  %3").arg(aProduto).arg(aDataHora.toDateText()).arg(aID));
    ViewGuard guarda(tAuxME);
    tAuxME.setIndex(QStringLiteral("IProduto"));
    // aID - 1 of a new row (0) wraps to the highest ID, so every row of the same instant counts as earlier.
    tAuxME.setRange({chave(aProduto)}, {chave(aProduto), Variant(aDataHora), chave(std::int64_t(aID) - 1)});
    tAuxME.last();
    if (tAuxME.eof() && tAuxME.bof()) {
        LogDebug(QStringLiteral("ObtemSaldoAnt Vazio"));
        return 0;
    }
    const double saldo = saldoPost(tAuxME);
    if (DebugLigado()) LogDebug(QStringLiteral("ObtemSaldoAnt tAuxMESaldoPost: %1").arg(saldo));
    return saldo;
}

TDM::PontaDaCadeia TDM::ObtemPontaDaCadeia(std::int32_t aProduto, std::int32_t aID, DateTime aDataHora) {
    PontaDaCadeia ponta;
    ponta.dataHora = aDataHora;
    // Dates are double columns on both databases, compared here as they are there. A new row's aID (0 or
    // -1) is below every stored ID; ObtemSaldoAnt's bound aID - 1 wraps in the unsigned key to (nearly) the
    // highest ID, so the rows of the same instant count as earlier.
    if (aID <= 0 && aDataHora.value() > 0 && aDataHora < kFimDosTempos) {
        const auto limite = std::int64_t(std::uint32_t(std::int64_t(aID) - 1));
        const auto registra = [&] {
            if (DebugLigado())
                LogDebug(QStringLiteral("ObtemSaldoAnt %1 %2  %3")
                             .arg(aProduto)
                             .arg(aDataHora.toDateText())
                             .arg(aID));
        };
        ViewGuard guarda(tAuxME);
        tAuxME.setIndex(QStringLiteral("IProduto"));
        tAuxME.setRange({chave(aProduto)}, {chave(aProduto), Variant(kFimDosTempos)});
        tAuxME.last();
        if (tAuxME.eof() && tAuxME.bof()) {
            registra();
            LogDebug(QStringLiteral("ObtemSaldoAnt Vazio"));
            ponta.ultimaConhecida = true;
            return ponta;
        }
        // The product's last row is the one before the new row unless it lies later (or is undated).
        const qz::db::Field dh = tAuxME.field(QStringLiteral("DataHora"));
        const std::int64_t id = tAuxME.field(QStringLiteral("ID")).asInt64();
        if (!dh.isNull() && (dh.asDateTime() < aDataHora || (dh.asDateTime() == aDataHora && id <= limite))) {
            ponta.saldoAnt = saldoPost(tAuxME);
            ponta.ultimaConhecida = true;
            ponta.dataHoraUltima = dh.asDateTime();
            ponta.idUltima = id;
            registra();
            if (DebugLigado())
                LogDebug(QStringLiteral("ObtemSaldoAnt tAuxMESaldoPost: %1").arg(ponta.saldoAnt));
            return ponta;
        }
    }
    ponta.saldoAnt = ObtemSaldoAnt(aProduto, aID, aDataHora);
    return ponta;
}

bool TDM::PontaDaCadeia::vemPorUltimo(DateTime aDataHora, std::int64_t aNovoID) const {
    if (!ultimaConhecida || aDataHora != dataHora) return false;
    // Rows of one instant follow their IDs.
    return idUltima == 0 || dataHoraUltima < aDataHora || idUltima < aNovoID;
}

double TDM::AjustaSaldoPost(std::int32_t aProduto, DateTime aDH, std::int32_t aID, double aSaldoInicial,
                            bool aExcluiu, bool aSemPosteriores) {
    if (tProduto.indexName() != QLatin1String("IID")) tProduto.setIndex(QStringLiteral("IID"));
    const bool achou = tProduto.findKey({chave(aProduto)});
    std::optional<bool> nc;
    if (achou) nc = tProduto.field(QStringLiteral("NaoControlaEstoque")).asBool();

    const double pend = QuantPend(std::uint32_t(aProduto), aExcluiu ? std::uint32_t(aID) : 0);
    double q = 0;
    if (aDH.value() <= 0) {
        q = (achou && *nc) ? 0 : Trunc3(UltimoSaldo(std::uint32_t(aProduto)));
    } else if (aSemPosteriores) {
        q = Trunc3(aSaldoInicial);
    } else {
        q = Trunc3(aSaldoInicial);
        ViewGuard guarda(tAuxME);
        tAuxME.setIndex(QStringLiteral("IProduto"));
        tAuxME.setRange({chave(aProduto), Variant(aDH), chave(std::int64_t(aID) + 1)},
                        {chave(aProduto), Variant(kFimDosTempos)});
        std::optional<bool> ncLinhas = nc;
        for (tAuxME.first(); !tAuxME.eof(); tAuxME.next()) {
            tAuxME.edit();
            // A product that is gone carries the first row's own flag to the rows after it.
            if (!ncLinhas) ncLinhas = tAuxME.field(QStringLiteral("NaoControlaEstoque")).asBool();
            tAuxME.field(QStringLiteral("NaoControlaEstoque")).setBool(*ncLinhas);
            tAuxME.field(QStringLiteral("EstoqueAnt")).setDouble(q);
            tAuxME.post();
            q = Trunc3(saldoPost(tAuxME));
        }
    }

    const double atual = Trunc3(q - pend);
    if (achou) {
        tProduto.edit();
        tProduto.field(QStringLiteral("EstoquePend")).setDouble(pend);
        // The stock on hand, reserved quantities included: what the product list shows as the current stock.
        if (*nc) {
            tProduto.field(QStringLiteral("EstoqueAtual")).setNull();
            tProduto.field(QStringLiteral("EstoqueTot")).setNull();
        } else {
            tProduto.field(QStringLiteral("EstoqueAtual")).setDouble(atual);
            tProduto.field(QStringLiteral("EstoqueTot")).setDouble(Trunc3(q));
        }
        tProduto.post();
    }
    return atual;
}

double TDM::QuantPend(std::uint32_t aProduto, std::uint32_t aIgnoreME) {
    // Run for every item posted: the two columns it sums, in the key's order, not the movements' whole rows.
    const qz::db::Dialect &d = FDB.dialect();
    const qz::db::StatementRun run(
        FDB.statement(QStringLiteral("SELECT ID, Quant FROM MovEst WHERE Produto = ? AND Pend = ? AND "
                                     "Cancelado = ? ORDER BY ID")),
        {QVariant(qlonglong(aProduto)), d.toStorage(qz::db::FieldType::Bool, true),
         d.toStorage(qz::db::FieldType::Bool, false)});
    double soma = 0;
    while (run->next()) {
        if (std::uint32_t(run->int64(0)) == aIgnoreME) continue;
        // Quantities are double columns, cut to their decimal digits.
        soma = Trunc3(soma + run->value(1, qz::db::FieldType::Double).toDouble());
    }
    return soma;
}

double TDM::UltimoSaldo(std::uint32_t aProduto) {
    ViewGuard guarda(tAuxME);
    tAuxME.setIndex(QStringLiteral("IProduto"));
    tAuxME.setRange({chave(aProduto), Variant(DateTime(1.0))}, {chave(aProduto), Variant(kFimDosTempos)});
    tAuxME.last();
    if (tAuxME.eof() && tAuxME.bof()) return 0;
    return Trunc3(saldoPost(tAuxME));
}

namespace {

// The window of rows dated before aLimite, on the last row inside it; false when none is left.
bool posicionaAntesDe(Table &T, std::uint32_t aProduto, DateTime limite) {
    T.setIndex(QStringLiteral("IProduto"));
    T.setRange({chave(aProduto), Variant(DateTime::encode(1980, 1, 1))}, {chave(aProduto), Variant(limite)});
    T.last();
    if (T.eof() && T.bof()) return false;
    while (T.field(QStringLiteral("DataHora")).asDateTime() >= limite) {
        T.prior();
        if (T.bof()) return false;
    }
    return true;
}

// A row at the very first instant of the next day belongs to that day.
bool posicionaFimDoDia(Table &T, std::uint32_t aProduto, DateTime aData) {
    return posicionaAntesDe(T, aProduto, aData.addDays(1));
}

} // namespace

double TDM::EstoqueEm(std::uint32_t aProduto, DateTime aData) {
    ViewGuard guarda(tAuxME);
    return posicionaFimDoDia(tAuxME, aProduto, aData) ? saldoPost(tAuxME) : 0;
}

double TDM::EstoqueAntesDe(std::uint32_t aProduto, DateTime aMomento) {
    ViewGuard guarda(tAuxME);
    return posicionaAntesDe(tAuxME, aProduto, aMomento) ? saldoPost(tAuxME) : 0;
}

Currency TDM::CustoEm(std::uint32_t aProduto, DateTime aData) {
    ViewGuard guarda(tAuxME);
    if (!posicionaFimDoDia(tAuxME, aProduto, aData)) return {};
    for (;;) {
        if (!tAuxME.field(QStringLiteral("Cancelado")).asBool()) {
            const int tipo = tAuxME.field(QStringLiteral("TipoTran")).asInt();
            const Currency custo = tAuxME.field(QStringLiteral("CustoU")).asCurrency();
            if ((tipo == ttVenda && custo > Currency()) || tipo == ttCompra || tipo == ttAjusteCusto)
                return custo;
        }
        tAuxME.prior();
        if (tAuxME.bof()) return {};
    }
}

double TDM::MenorSaldoPermSemEstoque(std::int32_t aTran) {
    ViewGuard guarda(tAuxME);
    tAuxME.setIndex(QStringLiteral("ITranItem"));
    tAuxME.setRange({chave(aTran)}, {chave(aTran)});
    double marca = 0;
    for (tAuxME.first(); !tAuxME.eof(); tAuxME.next()) {
        if (!tAuxME.field(QStringLiteral("PermSemEstoque")).asBool()) continue;
        // Quantities and balances are double columns.
        const double v = tAuxME.field(QStringLiteral("EstoqueAnt")).asDouble() -
                         tAuxME.field(QStringLiteral("Quant")).asDouble();
        if (v < 0) marca = v;
    }
    return marca;
}
