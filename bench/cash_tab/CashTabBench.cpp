// The cash tab's statement of one open session of 5 000 transactions moving six payment kinds: the rows
// the statement grid shows (running balance and one column per kind, ExtratoCaixa::linhas) and the rows of
// its transactions page (GridTran::linhas), against the same rows read by a bare statement, on SQLite and
// (when QZ_TEST_PG names a server) PostgreSQL. A plain program that prints its figures; the goal is under a
// second.
//
//   qz_bench_cash_tab [--tran N]
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <QCoreApplication>

#include "NosDoisBancos.h"
#include "customers/ExtratoCaixa.h"
#include "customers/GridTran.h"
#include "engine/qzSchema.h"
#include "objects/TipoTran.h"
#include "objects/qzSaldoEsp.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::Currency;
using qz::Variant;

constexpr int kEspecies = 6;
// No session is opened here: the number is simply written into Caixa and CaixaPag of each
// transaction, and the readers select by it.
constexpr std::int32_t kCaixa = 1;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Six kinds and a session of n transactions, each moving one kind, with the chained balances per kind.
void sessao(qz::db::Database &db, int n) {
    qz::db::Table e(db, QStringLiteral("Especie"), QStringLiteral("IID"));
    qz::db::Table t(db, QStringLiteral("Tran"), QStringLiteral("IID"));
    // Kinds and transactions are written under one transaction, committed once at the end, so
    // row-by-row commits do not stretch the preparation.
    qz::db::TransactionGuard tr(db, {QStringLiteral("Especie"), QStringLiteral("Tran")});
    for (qz::db::Table *x : {&e, &t}) {
        x->open();
        tr.watch(*x);
    }
    for (int id = 1; id <= kEspecies; ++id) {
        e.insert();
        e.field(QStringLiteral("ID")).setInt(id);
        // Kind 1 has Tipo 0 and the other five have Tipo 1.
        e.field(QStringLiteral("Tipo")).setInt(id == 1 ? 0 : 1);
        e.field(QStringLiteral("Nome")).setString(QStringLiteral("Meio %1").arg(id));
        e.field(QStringLiteral("Inativo")).setBool(false);
        e.post();
    }
    // Carries each kind's balance from one transaction to the next. All kinds start from zero
    // here, before the first row asks for them.
    TListEsp saldos;
    for (int id = 1; id <= kEspecies; ++id)
        saldos.setSaldoAnt(id, Currency());
    const qz::DateTime inicio = qz::DateTime::encode(2026, 12, 18, 8, 0, 0);
    // Row 0 opens the session and row n + 1 closes it, so n = 5000 writes 5002 rows.
    for (int i = 0; i <= n + 1; ++i) {
        const bool abre = i == 0, fecha = i == n + 1;
        // Opening and closing are decided first; of the rows between them every tenth is a
        // withdrawal, 500 of 5000, and the rest are sales.
        const int tipo = abre    ? ttAberturaCaixa
                         : fecha ? ttFechamentoCaixa
                                 : (i % 10 == 0 ? ttSangria : ttVenda);
        // The kinds take turns: row 0 moves kind 1, row 5 kind 6, and row 6 kind 1 again.
        const int especie = 1 + i % kEspecies;
        // Withdrawals are negative: row 10 gives -(12345 + 10000) = -22345 raw units.
        const Currency valor = Currency::fromRaw((tipo == ttSangria ? -1 : 1) * (12345 + (i % 31) * 1000));
        TListEsp mov;
        // Each row lists all six kinds with their previous balance, though only one of them has a
        // movement. The closing row has none and just repeats the balances.
        for (int id = 1; id <= kEspecies; ++id) {
            mov.setSaldoAnt(id, saldos.Saldo(id));
            mov.setValor(id, !fecha && id == especie ? valor : Currency());
        }
        // This row's balance becomes the next row's previous one. Row 0 leaves 12345 in kind 1, so
        // row 6, the next to move that kind, starts from it and adds 18345.
        if (!fecha)
            for (int id = 1; id <= kEspecies; ++id)
                saldos.setSaldoAnt(id, mov.Saldo(id));
        t.insert();
        t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        t.field(QStringLiteral("Tipo")).setInt(tipo);
        t.field(QStringLiteral("Caixa")).setInt(kCaixa);
        t.field(QStringLiteral("CaixaPag")).setInt(kCaixa);
        // The closing row gets the same time as the opening one. It is FechamentoCX, placed before
        // DataHora in the sort order, that brings it to the end of the bare statement.
        t.field(QStringLiteral("DataHora"))
            .setDateTime(qz::DateTime(inicio.value() + (fecha ? 0 : i) / 86400.0));
        t.field(QStringLiteral("Cancelado")).setBool(false);
        t.field(QStringLiteral("PagPend")).setBool(false);
        // Kept by the engine's cursors; this one writes them as the engine would.
        t.field(QStringLiteral("MovValor")).setBool(true);
        t.field(QStringLiteral("FechamentoCX")).setBool(fecha);
        // Total and Pago hold the amount without its sign; the sign of a withdrawal survives only
        // in the PagEspValor text.
        t.field(QStringLiteral("Total")).setCurrency(valor < Currency() ? Currency() - valor : valor);
        t.field(QStringLiteral("Pago")).setCurrency(valor < Currency() ? Currency() - valor : valor);
        t.field(QStringLiteral("PagEsp")).setInt(especie);
        t.field(QStringLiteral("Descricao")).setString(QStringLiteral("1 X Produto %1").arg(i % 50));
        t.field(QStringLiteral("PagEspValor")).setString(mov.AsString());
        t.post();
    }
    tr.commit();
}

// The same rows read bare, in the statement's order.
int bare(qz::db::Database &db) {
    // Uses the values sessao writes into every transaction, so nothing is filtered out and the
    // count should be n + 2. PagEspValor is fetched as raw text, without the work of splitting it
    // into kinds.
    qz::db::Query q(
        db, QStringLiteral("SELECT ID, UID, Tipo, DataHora, Debito, Credito, CreditoUsado, StatusNFE, "
                           "Obs, PagEspValor FROM Tran WHERE MovValor = :t AND PagPend = :f AND "
                           "CaixaPag = :c AND (Cancelado IS NULL OR Cancelado = :f) ORDER BY "
                           "FechamentoCX, DataHora, ID"));
    q.setParam(QStringLiteral("t"), Variant(true));
    q.setParam(QStringLiteral("f"), Variant(false));
    q.setParam(QStringLiteral("c"), Variant(kCaixa));
    q.open();
    int linhas = 0;
    for (q.first(); !q.eof(); q.next())
        ++linhas;
    return linhas;
}

void run(const char *what, qz::db::Database &db, int n) {
    upgradeStoreDatabase(db);
    const auto f0 = Clock::now();
    sessao(db, n);
    std::printf("%s: a session of %d transactions in %d kinds written in %.1f s\n", what, n, kEspecies,
                ms(f0, Clock::now()) / 1000);
    // The kinds in ascending order, given to the statement so that it builds one column for each.
    std::vector<int> especies;
    for (int id = 1; id <= kEspecies; ++id)
        especies.push_back(id);
    constexpr int kVezes = 3;
    double extrato = 0, transacoes = 0, cru = 0;
    int linhasExtrato = 0, linhasTran = 0, linhasCru = 0;
    for (int k = 0; k < kVezes; ++k) {
        // Both page readings and the bare one run in every round, and each adds its share of the
        // mean.
        const auto a = Clock::now();
        linhasExtrato = qz::customers::ExtratoCaixa::linhas(db, kCaixa, especies).rowCount();
        extrato += ms(a, Clock::now()) / kVezes;
        const auto b = Clock::now();
        // The table is created inside the timed stretch, so opening, filtering and setting the
        // range count towards the transactions page.
        qz::db::Table t(db, QStringLiteral("Tran"), QStringLiteral("ICaixaID"));
        t.setFilter(QStringLiteral("(tipo <> 38) and (tipo <> 39)"));
        t.setFiltered(true);
        t.open();
        // The same key at both ends narrows the index to this one session. The range is set after
        // open, on the open cursor.
        t.setRange({Variant(kCaixa)}, {Variant(kCaixa)});
        qz::customers::GridTran::Opcoes op;
        // sessao stores withdrawals as positive amounts, so their type has to be named here for
        // the page to know them.
        op.negativos = {ttSangria, ttPagamentoCP, ttDevolucao};
        linhasTran = qz::customers::GridTran::linhas(t, op).rowCount();
        transacoes += ms(b, Clock::now()) / kVezes;
        const auto c = Clock::now();
        linhasCru = bare(db);
        cru += ms(c, Clock::now()) / kVezes;
    }
    // The ratio compares the statement alone with the bare reading; the transactions page is not
    // part of it. The lower bound keeps the division finite.
    std::printf(
        "  statement: %.1f ms for %d rows; transactions page: %.1f ms for %d rows (bare statement %.1f ms "
        "for %d rows, %.1fx)\n",
        extrato, linhasExtrato, transacoes, linhasTran, cru, linhasCru, extrato / std::max(cru, 0.001));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int n = 5000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--tran")) n = std::max(10, args[i + 1].toInt());
    qz::bench::nosDoisBancos("qz_bench_cash_tab",
                             [&](const char *nome, qz::db::Database &db) { run(nome, db, n); });
    return 0;
}
