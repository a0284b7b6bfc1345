// The sales page's data path over 100 000 stored sales: opening the current-session scope and the
// all-sessions scope (ranged cursor, record filter, the rows made into the summary view's cells, loaded into
// the grid and its first screen painted), and refreshing the current session after one more sale, against a
// bare ranged read by plain SQL of what the grid needs (the count and the first page; every row of the
// range is printed too), on SQLite and (when QZ_TEST_PG names a server) PostgreSQL. A plain program that
// prints its figures.
//
//   qz_bench_sales_list [--sales N] [--per-session K]
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include "NosDoisBancos.h"
#include "engine/qzSchema.h"
#include "objects/TipoTran.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/db/ConnectionInfo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DataGrid.h"
#include "sales/EscopoVendas.h"
#include "sales/LinhasVendas.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::Variant;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

const char *const kItens[] = {"2 X Café torrado 500 g", "1 X Leite integral 1 L", "3 X Pão francês",
                              "1 X Queijo minas", "4 X Iogurte natural"};

void venda(qz::db::Table &t, int i, int sessao, const QDateTime &quando) {
    t.insert();
    t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    t.field(QStringLiteral("Tipo")).setInt(ttVenda);
    t.field(QStringLiteral("VenDev")).setBool(true);
    t.field(QStringLiteral("Caixa")).setInt(sessao);
    t.field(QStringLiteral("DataHora")).setDateTime(qz::DateTime::fromDateTime(quando));
    t.field(QStringLiteral("Cancelado")).setBool(i % 50 == 0);
    t.field(QStringLiteral("PagPend")).setBool(false);
    QStringList itens;
    for (int k = 0; k <= i % 5; ++k)
        itens << QString::fromUtf8(kItens[k]);
    t.field(QStringLiteral("Descricao")).setString(itens.join(QStringLiteral("\r\n")));
    const qz::Currency total = qz::Currency::fromRaw(1000 + (i % 9973) * 100);
    t.field(QStringLiteral("Total")).setCurrency(total);
    t.field(QStringLiteral("Desconto")).setCurrency(qz::Currency::fromRaw(i % 3 == 0 ? 500 : 0));
    t.field(QStringLiteral("TotalFinal")).setCurrency(total - qz::Currency::fromRaw(i % 3 == 0 ? 500 : 0));
    t.field(QStringLiteral("Pago")).setCurrency(total);
    t.field(QStringLiteral("ids_pagto")).setString(i % 2 ? QStringLiteral("1") : QStringLiteral("1,3"));
    t.field(QStringLiteral("NomeCliente")).setString(QStringLiteral("Cliente %1").arg(i % 700));
    t.post();
}

void fill(qz::db::Database &db, int n, int porSessao) {
    qz::db::Table t(db, QStringLiteral("Tran"), QStringLiteral("IID"));
    qz::db::TransactionGuard tr(db, {QStringLiteral("Tran")});
    t.open();
    tr.watch(t);
    const QDateTime inicio(QDate(2026, 1, 5), QTime(8, 0));
    for (int i = 0; i < n; ++i)
        venda(t, i, 1 + i / porSessao, inicio.addSecs(qint64(i) * 97));
    tr.commit();
}

struct Medida {
    double abrir = 0;
    int linhas = 0;
};

// The scope as the list opens it: the cursor on the scope's index and range, the record filter, the summary
// cells and the grid loaded.
Medida abre(qz::db::Database &db, qz::widgets::DataGrid &g, bool todos, int sessao,
            std::unique_ptr<qz::db::Table> &tab) {
    const auto a = Clock::now();
    const TEscopoVendas e = EscopoVendas(todos, false, false, sessao);
    tab = std::make_unique<qz::db::Table>(db, QStringLiteral("Tran"), e.IndiceResumo);
    tab->open();
    tab->setFilter(FiltroResumo(QString()));
    tab->setFiltered(true);
    tab->setRange(e.Faixa, e.Faixa);
    g.setSnapshot(LinhasResumo(*tab, 3, {}, TOpcoesTotal{}));
    g.repaint();
    QApplication::processEvents();
    return Medida{ms(a, Clock::now()), g.model()->snapshot().rowCount()};
}

// The same rows read bare: one SQL statement, every column, in the index's order; with "pagina" only what
// a grid needs (the count, then the first page).
Medida bare(qz::db::Database &db, bool todos, int sessao, bool pagina = true) {
    const auto a = Clock::now();
    const QString onde =
        todos ? QStringLiteral(" from Tran where Cancelado = :c and Tipo = :t and PagPend = :p")
              : QStringLiteral(" from Tran where Cancelado = :c and Caixa = :s and Tipo = :t and "
                               "PagPend = :p");
    const auto parametros = [&](qz::db::Query &q) {
        q.setParam(QStringLiteral("c"), Variant(false));
        if (!todos) q.setParam(QStringLiteral("s"), Variant(sessao));
        q.setParam(QStringLiteral("t"), Variant(int(ttVenda)));
        q.setParam(QStringLiteral("p"), Variant(false));
    };
    int n = 0;
    if (pagina) {
        qz::db::Query c(db, QStringLiteral("select count(*)") + onde);
        parametros(c);
        c.open();
        n = int(c.field(0).asInt64());
    }
    qz::db::Query q(
        db, QStringLiteral("select *") + onde + QStringLiteral(" order by DataHora") +
                (pagina ? QStringLiteral(" limit %1").arg(qz::widgets::GridSnapshot::kPageRows) : QString()));
    parametros(q);
    q.open();
    int lidas = 0;
    for (q.first(); !q.eof(); q.next())
        ++lidas;
    return Medida{ms(a, Clock::now()), pagina ? n : lidas};
}

void run(const char *what, qz::db::Database &db, int n, int porSessao) {
    upgradeStoreDatabase(db);
    const auto f0 = Clock::now();
    fill(db, n, porSessao);
    const int sessao = 1 + (n - 1) / porSessao;
    std::printf("%s: %d sales in %d sessions written in %.1f s\n", what, n, sessao,
                ms(f0, Clock::now()) / 1000);

    qz::widgets::DataGrid g;
    g.setColumns(
        {qz::widgets::GridColumn::make(QStringLiteral("ID"), QStringLiteral("Número")),
         qz::widgets::GridColumn::make(QStringLiteral("DataHora"), QStringLiteral("Data")),
         qz::widgets::GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Itens")),
         qz::widgets::GridColumn::make(QStringLiteral("NomeCliente"), QStringLiteral("Cliente")),
         qz::widgets::GridColumn::make(QStringLiteral("TotalFinal"), QStringLiteral("Total Final"))});
    g.resize(1000, 600);
    g.show();
    for (bool todos : {false, true}) {
        std::unique_ptr<qz::db::Table> tab;
        constexpr int kVezes = 3;
        Medida lista, sql;
        for (int k = 0; k < kVezes; ++k) {
            const Medida l = abre(db, g, todos, sessao, tab);
            const Medida b = bare(db, todos, sessao);
            lista = Medida{lista.abrir + l.abrir / kVezes, l.linhas};
            sql = Medida{sql.abrir + b.abrir / kVezes, b.linhas};
        }
        const Medida tudo = bare(db, todos, sessao, false);
        std::printf("  open, %s: %.1f ms for %d rows, %d counted (bare count and first page %.1f ms, %.1fx; "
                    "every row read bare %.1f ms)\n",
                    todos ? "all sessions" : "current session", lista.abrir, sql.linhas, lista.linhas,
                    sql.abrir, lista.abrir / std::max(sql.abrir, 0.001), tudo.abrir);
        // The grid counts a long list as far as it is scrolled.
        if (tudo.linhas != sql.linhas ||
            lista.linhas != std::min(sql.linhas, qz::widgets::GridSnapshot::kRowsCounted))
            std::printf("  row counts differ: %d, %d, %d\n", tudo.linhas, sql.linhas, lista.linhas);
        if (todos) continue;
        // A sale posted in the session, then the list's refresh of the scope.
        double refresh = 0, bareRefresh = 0;
        constexpr int kVendas = 20;
        qz::db::Table nova(db, QStringLiteral("Tran"), QStringLiteral("IID"));
        nova.open();
        for (int k = 0; k < kVendas; ++k) {
            venda(nova, n + k + 1, sessao, QDateTime::currentDateTime());
            const auto a = Clock::now();
            tab->refresh();
            g.setSnapshot(LinhasResumo(*tab, 3, {}, TOpcoesTotal{}));
            g.repaint();
            QApplication::processEvents();
            refresh += ms(a, Clock::now());
            bareRefresh += bare(db, false, sessao).abrir;
        }
        std::printf("  refresh after a sale, current session: %.2f ms, %d rows (bare count and first page "
                    "%.2f ms, %.1fx)\n",
                    refresh / kVendas, g.model()->snapshot().rowCount(), bareRefresh / kVendas,
                    refresh / std::max(bareRefresh, 0.001));
    }
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int n = 100000;
    int porSessao = 400;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sales")) n = std::max(100, args[i + 1].toInt());
        if (args[i] == QLatin1String("--per-session")) porSessao = std::max(1, args[i + 1].toInt());
    }
    qz::bench::nosDoisBancos("qz_bench_sales_list",
                             [&](const char *nome, qz::db::Database &db) { run(nome, db, n, porSessao); });
    return 0;
}
