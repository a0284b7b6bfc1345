// The cash statement of one session of 5 000 sales (3 items each, paid in cash with change or by card and
// cash): TdmCaixa::Processa, which the close-cash dialog waits for, against the same rows read by the bare
// aggregate statements a statement needs (transactions, payment lines and item moves of the session, each
// product's moves in order), on SQLite and (when QZ_TEST_PG names a server) PostgreSQL. A plain program that
// prints its figures.
//
//   qz_bench_cash_statement [--sales N]
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <QCoreApplication>

#include "NosDoisBancos.h"
#include "engine/qzDMCaixa.h"
#include "engine/qzDMServ.h"
#include "engine/qzSchema.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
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

// loja creates this many products without setting their ID, and vendas refers to them as 1 to 50.
// That holds only when the table numbers its rows from 1, as in an empty database.
constexpr int kProdutos = 50;

// The earlier moment comes first. The double-based duration keeps fractions of a millisecond,
// which the short bare statements need.
double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Seeds what the sales refer to. The payment kinds get fixed IDs, 1 for cash and 2 for card,
// because vendas writes those numbers into its payment lines.
void loja(qz::db::Database &db) {
    qz::db::Table e(db, QStringLiteral("Especie"), QStringLiteral("IID"));
    e.open();
    for (const auto &[id, tipo, nome] : {std::tuple{1, 0, "Dinheiro"}, {2, 1, "Cartão"}}) {
        e.insert();
        e.field(QStringLiteral("ID")).setInt(id);
        e.field(QStringLiteral("Tipo")).setInt(tipo);
        e.field(QStringLiteral("Nome")).setString(QString::fromUtf8(nome));
        e.field(QStringLiteral("Inativo")).setBool(false);
        e.post();
    }
    qz::db::Table p(db, QStringLiteral("Produto"), QStringLiteral("IID"));
    p.open();
    for (int i = 1; i <= kProdutos; ++i) {
        p.insert();
        p.field(QStringLiteral("Descricao")).setString(QStringLiteral("Produto %1").arg(i));
        // The remainder gives seven categories, 0 to 6, so that grouping by category has several
        // products to gather in each.
        p.field(QStringLiteral("Categoria")).setString(QStringLiteral("Categoria %1").arg(i % 7));
        // Every fifth product, 10 of the 50, is marked as not stock-controlled.
        p.field(QStringLiteral("NaoControlaEstoque")).setBool(i % 5 == 0);
        p.field(QStringLiteral("EstoqueAtual")).setDouble(100);
        // Every fourth product gets a minimum of 200 against a stock of 100. AbaixoMin is written
        // by the same condition, so the flag agrees with the two quantities; change them together.
        p.field(QStringLiteral("EstoqueMin")).setDouble(i % 4 == 0 ? 200 : 1);
        p.field(QStringLiteral("AbaixoMin")).setBool(i % 4 == 0);
        p.post();
    }
}

// The session's sales as the store server leaves them: the transaction, its items and its payment lines.
void vendas(qz::db::Database &db, std::int32_t caixa, int n) {
    qz::db::Table t(db, QStringLiteral("Tran"), QStringLiteral("IID"));
    qz::db::Table m(db, QStringLiteral("MovEst"), QStringLiteral("IID"));
    qz::db::Table pe(db, QStringLiteral("PagEspecies"), QStringLiteral("IID"));
    // One transaction covers all the sales, so the writing is not slowed by a commit for each row.
    // The tables are opened and handed to the guard before their first insert.
    qz::db::TransactionGuard tr(
        db, {QStringLiteral("Tran"), QStringLiteral("MovEst"), QStringLiteral("PagEspecies")});
    for (qz::db::Table *x : {&t, &m, &pe}) {
        x->open();
        tr.watch(*x);
    }
    const qz::DateTime inicio = qz::DateTime::encode(2026, 12, 18, 8, 0, 0);
    for (int i = 0; i < n; ++i) {
        // A date-time counts in days, so dividing by 86400 places sale i exactly i seconds after
        // 08:00:00. With 5000 sales the last one falls at 09:23:19.
        const qz::DateTime dh(inicio.value() + i / 86400.0);
        Currency total;
        // Item k has quantity 1 + k and a unit price that varies with the sale. For i = 1 the raw
        // items are 13300, 28600 and 45900, which makes a total of 87800.
        for (int k = 0; k < 3; ++k)
            total += Currency::fromRaw(12300 + ((i + k) % 17) * 1000) * (1 + k);
        const bool cartao = i % 3 == 0;
        // Cash is paid up to the next multiple of 10000 raw units: a total of 87800 gives a change
        // of 2200 and a payment of 90000. The outer remainder turns 10000 into 0 when the total is
        // already a multiple.
        const Currency troco = cartao ? Currency() : Currency::fromRaw((10000 - total.raw() % 10000) % 10000);
        t.insert();
        t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        t.field(QStringLiteral("Tipo")).setInt(ttVenda);
        t.field(QStringLiteral("Caixa")).setInt(caixa);
        t.field(QStringLiteral("CaixaPag")).setInt(caixa);
        t.field(QStringLiteral("DataHora")).setDateTime(dh);
        // Sale 0 and every 97th after it are cancelled, 52 of 5000. The items and the payment
        // lines repeat this condition because each table is filtered by its own Cancelado; all
        // three must stay alike.
        t.field(QStringLiteral("Cancelado")).setBool(i % 97 == 0);
        t.field(QStringLiteral("PagPend")).setBool(false);
        t.field(QStringLiteral("Total")).setCurrency(total);
        t.field(QStringLiteral("Desconto")).setCurrency({});
        t.field(QStringLiteral("TotalFinal")).setCurrency(total);
        t.field(QStringLiteral("Pago")).setCurrency(total + troco);
        t.field(QStringLiteral("Troco")).setCurrency(troco);
        t.post();
        // Read after the post and before the next insert, while the cursor is still on this sale.
        // The items and payment lines below are tied to the sale by this number.
        const std::int64_t id = t.field(QStringLiteral("ID")).asInt64();
        for (int k = 0; k < 3; ++k) {
            m.insert();
            m.field(QStringLiteral("Tran")).setInt64(id);
            // Consecutive sales walk through the products: sale 0 takes 1, 2 and 3, and sale 16
            // takes 49, 50 and then 1 again. With 5000 sales each product gets 300 moves.
            m.field(QStringLiteral("Produto")).setInt(1 + (i * 3 + k) % kProdutos);
            m.field(QStringLiteral("Caixa")).setInt(caixa);
            m.field(QStringLiteral("TipoTran")).setInt(ttVenda);
            m.field(QStringLiteral("DataHora")).setDateTime(dh);
            m.field(QStringLiteral("Quant")).setDouble(1 + k);
            // The same expression as in the sum above, so the items add up to the transaction's
            // Total. A change in one has to be made in the other.
            m.field(QStringLiteral("Total"))
                .setCurrency(Currency::fromRaw(12300 + ((i + k) % 17) * 1000) * (1 + k));
            m.field(QStringLiteral("CustoU")).setCurrency(Currency::fromRaw(5000));
            m.field(QStringLiteral("Desconto")).setCurrency({});
            m.field(QStringLiteral("Entrada")).setBool(false);
            m.field(QStringLiteral("EstoqueAnt")).setDouble(100);
            m.field(QStringLiteral("Cancelado")).setBool(i % 97 == 0);
            m.field(QStringLiteral("FidResgate")).setBool(false);
            m.field(QStringLiteral("ComboPai")).setBool(false);
            m.post();
        }
        // Writes one payment line for the current sale. Session, time and transaction type are
        // repeated on the line, so the bare statement can group the payments without joining Tran.
        const auto linha = [&](int especie, int tipo, Currency valor, Currency trocoLinha) {
            pe.insert();
            pe.field(QStringLiteral("Tran")).setInt64(id);
            pe.field(QStringLiteral("Caixa")).setInt(caixa);
            pe.field(QStringLiteral("DataHora")).setDateTime(dh);
            pe.field(QStringLiteral("Especie")).setInt(especie);
            pe.field(QStringLiteral("Tipo")).setInt(tipo);
            pe.field(QStringLiteral("TipoTran")).setInt(ttVenda);
            pe.field(QStringLiteral("Valor")).setCurrency(valor);
            pe.field(QStringLiteral("Troco")).setCurrency(trocoLinha);
            pe.field(QStringLiteral("Cancelado")).setBool(i % 97 == 0);
            pe.post();
        };
        if (cartao) {
            linha(2, 1, total - Currency::fromRaw(100000), {});
            linha(1, 0, Currency::fromRaw(100000), {});
        } else {
            // The cash line carries the whole amount handed over, equal to the sale's Pago, with
            // the change beside it; Valor less Troco is the sale's total.
            linha(1, 0, total + troco, troco);
        }
    }
    tr.commit();
}

// The same rows read bare: the session's sums by type, by kind and by product, and each product's moves in
// order for its stock walk.
int bare(qz::db::Database &db, std::int32_t caixa) {
    // The loop binds both c and f for each statement. The last one also reads the cancelled moves
    // and has no use for f, so its condition :f = :f is there only to take the parameter.
    const QStringList sqls = {
        QStringLiteral(
            "SELECT Tipo, COUNT(*), SUM(Total), SUM(Desconto), SUM(TotalFinal), SUM(Pago), SUM(Troco), "
            "SUM(Credito), SUM(CreditoUsado) FROM Tran WHERE Caixa = :c AND (Cancelado IS NULL OR "
            "Cancelado = :f) GROUP BY Tipo"),
        QStringLiteral(
            "SELECT Especie, TipoTran, SUM(Valor), SUM(Troco) FROM PagEspecies WHERE Caixa = :c AND "
            "(Cancelado IS NULL OR Cancelado = :f) GROUP BY Especie, TipoTran"),
        QStringLiteral(
            "SELECT Produto, TipoTran, SUM(Quant), SUM(Total), SUM(Desconto), SUM(CustoU * Quant) FROM "
            "MovEst WHERE Caixa = :c AND (Cancelado IS NULL OR Cancelado = :f) GROUP BY Produto, "
            "TipoTran"),
        QStringLiteral(
            "SELECT P.Categoria, SUM(I.Total), SUM(I.Desconto), SUM(I.Quant) FROM MovEst I, Produto P "
            "WHERE I.Caixa = :c AND P.ID = I.Produto AND (I.Cancelado IS NULL OR I.Cancelado = :f) "
            "GROUP BY P.Categoria"),
        QStringLiteral(
            "SELECT Produto, EstoqueAnt, Entrada, Quant, Cancelado FROM MovEst WHERE Caixa = :c AND "
            ":f = :f ORDER BY Produto, DataHora")};
    int linhas = 0;
    for (const QString &sql : sqls) {
        qz::db::Query q(db, sql);
        q.setParam(QStringLiteral("c"), Variant(caixa));
        q.setParam(QStringLiteral("f"), Variant(false));
        q.open();
        // Walks through every row so that the measured time includes fetching, not just opening.
        // The count adds up the rows of all five statements.
        for (q.first(); !q.eof(); q.next())
            ++linhas;
    }
    return linhas;
}

// The order matters: the schema must exist before loja opens its tables, and the session must be
// opened before vendas, which stamps its number on every row.
void run(const char *what, qz::db::Database &db, int n) {
    upgradeStoreDatabase(db);
    loja(db);
    TDM dm(db);
    dm.Open(false);
    TdmCaixa cx(dm);
    std::int32_t caixa = 0;
    cx.AbreCaixa(QStringLiteral("ana"), false, caixa, Currency::fromRaw(1500000));
    const auto f0 = Clock::now();
    vendas(db, caixa, n);
    // The writing time is printed by itself and does not enter the comparison below.
    std::printf("%s: %d sales of 3 items written in %.1f s\n", what, n, ms(f0, Clock::now()) / 1000);

    constexpr int kVezes = 3;
    double processa = 0, cru = 0;
    Currency saldo;
    int linhas = 0;
    // Both readings run in each round, so drift in the machine or its caches touches both. Each
    // time is divided by the number of rounds as it is added, which leaves the mean; the first,
    // colder round counts too.
    for (int k = 0; k < kVezes; ++k) {
        const auto a = Clock::now();
        saldo = cx.Processa(caixa, nullptr);
        processa += ms(a, Clock::now()) / kVezes;
        const auto b = Clock::now();
        linhas = bare(db, caixa);
        cru += ms(b, Clock::now()) / kVezes;
    }
    // The lower bound of 0.001 ms keeps the ratio finite should the bare time come out as zero.
    // The casts match the %lld format.
    std::printf("  Processa: %.1f ms, final balance %s, %lld summary lines, %lld products (bare statements "
                "%.1f ms for %d rows, %.1fx)\n",
                processa, qPrintable(saldo.toString(2)), static_cast<long long>(cx.mtTot.recordCount()),
                static_cast<long long>(cx.mtEst.recordCount()), cru, linhas, processa / std::max(cru, 0.001));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int n = 5000;
    const QStringList args = app.arguments();
    // Stops one short of the end because each option needs a value after it, so a final "--sales"
    // alone is ignored. A value that is not a number converts to 0 and is raised to 10; of
    // repeated options the last one wins.
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--sales")) n = std::max(10, args[i + 1].toInt());
    // run is called with each database in turn, and n is the same for all of them, so their
    // figures can be compared.
    qz::bench::nosDoisBancos("qz_bench_cash_statement",
                             [&](const char *nome, qz::db::Database &db) { run(nome, db, n); });
    return 0;
}
