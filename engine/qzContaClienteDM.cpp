// The customer's account: debt as the sum of its debt rows, or, in current-account mode, the balance after
// its last transaction, each transaction carrying the balance before it (SaldoAntCC) in (DataHora, ID) order.
#include "base/qzDebugLog.h"
#include "engine/AuxiliaresDM.h"
#include "engine/qzDMServ.h"
#include "engine/qzDerivados.h"
#include "objects/qzConfig.h"
#include "objects/qzDebito.h"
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

const QString kIIDConta = QStringLiteral("IID");
const QString kICliDH = QStringLiteral("ICliDH");

bool pendente(Table &T) {
    return T.field(QStringLiteral("PagPend")).asBool();
}

} // namespace

// Only a browsing cursor is put into edit; one already editing or inserting is left as it is, so
// its unposted values stay.
void TDM::editaCli() {
    if (tCli.state() == Table::State::Browse) tCli.edit();
}

// Walks the customer's transactions backwards in (DataHora, ID) order and returns SaldoCC of the
// first one that is not pending. The range holds only the customer key, so it spans all dates. A
// customer with no settled transaction gets zero.
Currency TDM::ultimoSaldoCC(std::uint32_t aCli) {
    ViewGuard guarda(tTranAux);
    tTranAux.setIndex(kICliDH);
    tTranAux.setRange({chave(aCli)}, {chave(aCli)});
    for (tTranAux.last(); !tTranAux.bof(); tTranAux.prior())
        if (!pendente(tTranAux)) return tTranAux.field(QStringLiteral("SaldoCC")).asCurrency();
    return {};
}

// Splits the signed balance into two fields that are never both above zero: -30 gives Debito 30
// and ValorCred 0, while 12 gives Debito 0 and ValorCred 12. A balance of zero clears both.
void TDM::atualizaDebCredCli(std::uint32_t aCli) {
    LogDebug(QStringLiteral("TDM.atualizaDebCredCli 1"));
    const Currency s = ultimoSaldoCC(aCli);
    LogDebug(QStringLiteral("TDM.atualizaDebCredCli 2"));
    // tCli has no guard here: it stays on this index and on this customer's row after the call.
    if (tCli.indexName() != kIIDConta) tCli.setIndex(kIIDConta);
    if (!tCli.findKey({chave(aCli)})) return;
    editaCli();
    if (s > Currency()) {
        tCli.field(QStringLiteral("Debito")).setCurrency({});
        tCli.field(QStringLiteral("ValorCred")).setCurrency(s);
        LogDebug(QStringLiteral("TDM.atualizaDebCredCli 3"));
    } else if (s < Currency()) {
        tCli.field(QStringLiteral("Debito")).setCurrency(-s);
        tCli.field(QStringLiteral("ValorCred")).setCurrency({});
        LogDebug(QStringLiteral("TDM.atualizaDebCredCli 4"));
    } else {
        tCli.field(QStringLiteral("Debito")).setCurrency({});
        tCli.field(QStringLiteral("ValorCred")).setCurrency({});
        LogDebug(QStringLiteral("TDM.atualizaDebCredCli 5"));
    }
    tCli.post();
    LogDebug(QStringLiteral("TDM.atualizaDebCredCli 6"));
}

// Reads the balances from the current-account chain without looking at DebitoCCAtivo, and moves
// tCli from customer to customer as it goes.
void TDM::atualizaDebCli(const TProgressoEv &aProgresso) {
    qz::db::Query q(FDB, QStringLiteral("SELECT ID FROM Cliente ORDER BY ID"));
    q.open();
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        atualizaDebCredCli(std::uint32_t(q.field(0).asInt64()));
        if (aProgresso) aProgresso(QStringLiteral("Corrigindo Saldos / Débitos dos Clientes"), ++pos, total);
    }
}

// Looks up the transaction's own DataHora and rebuilds the chain from that point. An unknown
// transaction changes nothing.
void TDM::encadeiaCC(std::uint32_t aCli, std::uint32_t aTran) {
    ViewGuard guardaTran(tTran2);
    tTran2.setIndex(kIIDConta);
    if (!tTran2.findKey({chave(aTran)})) return;
    // A pending transaction is undated and moves no account until it is paid.
    if (pendente(tTran2)) return;
    encadeiaCCDesde(aCli, tTran2.field(QStringLiteral("DataHora")).asDateTime(), aTran);
}

// Takes the balance just before (aDataHora, aTran), then carries it through that transaction and
// all later ones. Only transactions are rewritten; the customer's Debito and ValorCred need
// atualizaDebCredCli afterwards.
void TDM::encadeiaCCDesde(std::uint32_t aCli, DateTime aDataHora, std::uint32_t aTran) {
    const Variant dataHora(aDataHora);
    ViewGuard guarda(tTranAux);
    tTranAux.setIndex(kICliDH);
    Currency saldo;
    // The ID settles equal times: with transactions 7 and 8 at the same DataHora and aTran 8, this
    // range ends at 7 and the next one starts at 8. Widening before the subtraction makes aTran 0
    // give -1 instead of wrapping round.
    tTranAux.setRange({chave(aCli)}, {chave(aCli), dataHora, chave(std::int64_t(aTran) - 1)});
    for (tTranAux.last(); !tTranAux.bof(); tTranAux.prior())
        if (!pendente(tTranAux)) {
            saldo = tTranAux.field(QStringLiteral("SaldoCC")).asCurrency();
            break;
        }
    // Every later transaction of the customer, however far ahead.
    tTranAux.setRange({chave(aCli), dataHora, chave(aTran)}, {chave(aCli), Variant(kFimDosTempos)});
    for (tTranAux.first(); !tTranAux.eof(); tTranAux.next()) {
        if (pendente(tTranAux)) continue;
        LogDebug(QStringLiteral("atualizaCC_Tran %1  %2  %3")
                     .arg(aCli)
                     .arg(tTranAux.field(QStringLiteral("ID")).asInt64())
                     .arg(saldo.toString()));
        // Rows already holding the right value are not posted again. The null test makes sure
        // SaldoAntCC is filled in even when the balance to carry is zero.
        if (tTranAux.field(QStringLiteral("SaldoAntCC")).asCurrency() != saldo ||
            tTranAux.field(QStringLiteral("SaldoAntCC")).isNull()) {
            tTranAux.edit();
            tTranAux.field(QStringLiteral("SaldoAntCC")).setCurrency(saldo);
            tTranAux.post(); // SaldoCC follows from it
        }
        // Must be read after the post, which renews SaldoCC. With 50 carried in and a movement of
        // -20, SaldoCC becomes 30, and 30 is the next row's SaldoAntCC.
        saldo = tTranAux.field(QStringLiteral("SaldoCC")).asCurrency();
    }
}

void TDM::atualizaCC_Tran(bool aCanc, std::uint32_t aTran, std::uint32_t aCli) {
    LogDebug(aCanc ? QStringLiteral("atualizaCC_Tran Canc 1 %1  %2").arg(aCli).arg(aTran)
                   : QStringLiteral("atualizaCC_Tran tTran %1  %2").arg(aCli).arg(aTran));
    // A cancelled transaction moves nothing, so the same chain serves both.
    encadeiaCC(aCli, aTran);
}

void TDM::reprocessaCC(std::uint32_t aCli, std::uint32_t aTran) {
    encadeiaCC(aCli, aTran);
}

// Works on tCli's current row. Only a null limit falls back to the configured default; a stored
// zero is a limit of zero.
Currency TDM::LimiteDeb() {
    const qz::db::Field limite = tCli.field(QStringLiteral("LimiteDebito"));
    if (limite.isNull()) return ConfigGlobal().LimiteDebitoPadrao();
    return limite.asCurrency();
}

Currency TDM::TotalDeb(std::int32_t aCliente) {
    qz::db::Query q(FDB, QStringLiteral("SELECT SUM(Valor) FROM Debito WHERE Cliente = :cli"));
    // Going through the unsigned type undoes the cast in RefreshDebitoCliente, so an ID above the
    // signed range still finds its rows: -1 becomes 4294967295.
    q.setParam(QStringLiteral("cli"), std::int64_t(std::uint32_t(aCliente)));
    q.open();
    return q.isEmpty() ? Currency() : q.field(0).asCurrency();
}

// Recomputes the debt of the row tCli stands on, from the chain or from the debt rows according to
// the mode. An empty table or a row without an ID is left alone. In debt-row mode ValorCred is not
// touched.
void TDM::RefreshDebitoCliente() {
    if (tCli.eof() && tCli.bof()) return;
    const auto cli = std::uint32_t(tCli.field(QStringLiteral("ID")).asInt64());
    if (cli == 0) return;
    if (ConfigGlobal().DebitoCCAtivo()) {
        atualizaDebCredCli(cli);
        return;
    }
    const Currency total = TotalDeb(std::int32_t(cli));
    editaCli();
    tCli.field(QStringLiteral("Debito")).setCurrency(total);
    tCli.post();
}

void TDM::LoadIDeb(TqzDebito &Deb) {
    Deb.Itens().Limpa();
    const auto cli = std::int64_t(std::uint32_t(Deb.Cliente));
    if (ConfigGlobal().DebitoCCAtivo()) {
        ViewGuard guarda(tTranAux);
        tTranAux.setIndex(QStringLiteral("ICliID"));
        tTranAux.setRange({chave(cli)}, {chave(cli)});
        for (tTranAux.first(); !tTranAux.eof(); tTranAux.next()) {
            // A cancelled transaction is left out only when nothing is open on it and nothing was
            // paid; otherwise it still has an amount to show.
            if (tTranAux.field(QStringLiteral("Cancelado")).asBool() &&
                ValorAbertoTran(tTranAux) <= Currency() &&
                tTranAux.field(QStringLiteral("DebitoPago")).asCurrency() <= Currency())
                continue;
            Deb.Itens().NewItem()->LoadFromDebitoCC(tTranAux);
        }
        return;
    }
    ViewGuard guarda(tDebito);
    tDebito.setIndex(QStringLiteral("ICliData"));
    tDebito.setRange({chave(cli)}, {chave(cli)});
    for (tDebito.first(); !tDebito.eof(); tDebito.next())
        Deb.Itens().NewItem()->LoadFromDebito(tDebito);
}

// Deb.ID() selects the item rows here, not the customer. An item settled entirely by discount
// counts as well, which is why either amount above zero is enough.
void TDM::LoadIDebPagos(TqzDebito &Deb) {
    Deb.Itens().Limpa();
    ViewGuard guarda(tAuxITran);
    tAuxITran.setIndex(QStringLiteral("ITranID"));
    tAuxITran.setRange({chave(Deb.ID())}, {chave(Deb.ID())});
    for (tAuxITran.first(); !tAuxITran.eof(); tAuxITran.next())
        if (tAuxITran.field(QStringLiteral("Pago")).asCurrency() > Currency() ||
            tAuxITran.field(QStringLiteral("Desconto")).asCurrency() > Currency())
            Deb.Itens().NewItem()->LoadFromITran(tAuxITran);
}
