// The product list's own road over 100 000 products, on SQLite and (when QZ_TEST_PG names a server)
// PostgreSQL: opening (every active product in description order into the grid, its first screen painted),
// narrowing per typed letter (the search, the grid loaded again and painted) and the financial footer over
// the rows shown, each against a bare indexed range read of what the grid needs (the count of the range and
// its first page, plain SQL); reading every row bare is printed once for scale. Then the list as it opens
// with its notes preview on (as it is by default), the search cleared back to the whole list, and a word from
// the middle of the descriptions with thousands of matches, each with the longest the interface thread stayed
// busy at a time while the grid settled. A plain program that prints its figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "NosDoisBancos.h"
#include "engine/qzSchema.h"
#include "platform/core/Guid.h"
#include "platform/db/ConnectionInfo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/db/WordIndex.h"
#include "platform/widgets/DataGrid.h"
#include "products/BuscaProduto.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

const char *const kNomes[] = {"CAFE",     "ARROZ",   "FEIJAO", "ACUCAR", "LEITE", "OLEO", "SABAO", "BISCOITO",
                              "MACARRAO", "FARINHA", "SAL",    "MOLHO",  "SUCO",  "AGUA", "PAO",   "QUEIJO"};

void cadastra(qz::db::Database &db, int n) {
    qz::db::Table t(db, QStringLiteral("Produto"), QStringLiteral("IID"));
    qz::db::TransactionGuard tr(db, {QStringLiteral("Produto")});
    t.open();
    tr.watch(t);
    for (int i = 1; i <= n; ++i) {
        t.insert();
        t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        t.field(QStringLiteral("Codigo")).setString(QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
        t.field(QStringLiteral("CodigoNum")).setInt64(i);
        // One product in 16 has "CASEIRO" in the middle of its description; one in 10 has a note.
        const QString meio = i % 16 == 5 ? QStringLiteral(" CASEIRO") : QString();
        t.field(QStringLiteral("Descricao"))
            .setString(QStringLiteral("%1%2 %3 %4")
                           .arg(QLatin1String(kNomes[i % 16]), meio, QLatin1String(kNomes[(i / 16) % 16]))
                           .arg(i));
        if (i % 10 == 3)
            t.field(QStringLiteral("Obs"))
                .setString(QStringLiteral("Fornecedor %1\nconferir validade").arg(i % 97));
        t.field(QStringLiteral("Preco")).setCurrency(qz::Currency::fromRaw(10000 + 37 * i));
        t.field(QStringLiteral("CustoUnitario")).setCurrency(qz::Currency::fromRaw(5000 + 11 * i));
        t.field(QStringLiteral("EstoqueAtual")).setDouble(i % 50);
        t.field(QStringLiteral("EstoqueTot")).setDouble(i % 50);
        // One product in 20 inactive, hidden as the list hides them.
        t.field(QStringLiteral("Inativo")).setBool(i % 20 == 0);
        t.post();
    }
    tr.commit();
}

// The bare reads of the same description range by its index: every column of every row stepped to its end,
// or what a grid needs to show it (the count and the first page).
QString condicao(const QString &de, const QString &ate) {
    // The whole list has no range, as the list's own cursor reads it.
    if (de.isEmpty() && ate.isEmpty())
        return QStringLiteral(" from Produto where (Inativo = :f or Inativo is null)");
    return QStringLiteral(
        " from Produto where Descricao >= :a and Descricao <= :b and (Inativo = :f or Inativo is "
        "null)");
}

void parametros(qz::db::Query &q, const QString &de, const QString &ate) {
    if (!de.isEmpty() || !ate.isEmpty()) {
        q.setParam(QStringLiteral("a"), de);
        q.setParam(QStringLiteral("b"), ate);
    }
    q.setParam(QStringLiteral("f"), false);
}

int lidoCru(qz::db::Database &db, const QString &de, const QString &ate) {
    qz::db::Query q(db,
                    QStringLiteral("select *") + condicao(de, ate) + QStringLiteral(" order by Descricao"));
    parametros(q, de, ate);
    q.open();
    int n = 0;
    for (; !q.eof(); q.next())
        ++n;
    return n;
}

int paginaCrua(qz::db::Database &db, const QString &de, const QString &ate) {
    qz::db::Query c(db, QStringLiteral("select count(*)") + condicao(de, ate));
    parametros(c, de, ate);
    c.open();
    qz::db::Query q(
        db, QStringLiteral("select *") + condicao(de, ate) +
                QStringLiteral(" order by Descricao limit %1").arg(qz::widgets::GridSnapshot::kPageRows));
    parametros(q, de, ate);
    q.open();
    for (; !q.eof(); q.next()) {
    }
    return int(c.field(0).asInt64());
}

void pinta(qz::widgets::DataGrid &grid) {
    grid.repaint();
    QApplication::processEvents();
}

// The step, then the interface thread's events for a while as a user would leave it: the whole time until
// the grid had nothing left to do, and the longest stretch the thread gave no turn to a 5 ms timer (the step
// itself counts as one).
struct Ocupacao {
    double total = 0, maior = 0;
};
Ocupacao ocupa(const std::function<void()> &passo) {
    Ocupacao o;
    QElapsedTimer relogio;
    relogio.start();
    passo();
    o.maior = double(relogio.nsecsElapsed()) / 1e6;
    double ultimo = o.maior, fim = o.maior;
    QTimer tique;
    tique.setInterval(5);
    QObject::connect(&tique, &QTimer::timeout, [&] {
        const double agora = double(relogio.nsecsElapsed()) / 1e6;
        o.maior = std::max(o.maior, agora - ultimo);
        ultimo = agora;
    });
    tique.start();
    // Settled once 300 ms pass without a stretch longer than two ticks.
    while (double(relogio.nsecsElapsed()) / 1e6 - fim < 300) {
        const double antes = double(relogio.nsecsElapsed()) / 1e6;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        const double depois = double(relogio.nsecsElapsed()) / 1e6;
        if (depois - antes > 10) fim = depois;
    }
    o.total = fim;
    return o;
}

// The bare reads of the rows a word finds: its matches in the word index in the order of their keys, each
// product once, with the list's filter, the count and the first page.
int palavraCrua(qz::db::Database &db, const QString &palavra) {
    const QString de =
        QStringLiteral(" from qz_words_Produto_ISuperBusca w join Produto p on p.ID = w.Produto "
                       "where w.Descricao >= :a and w.Descricao <= :b and (p.Inativo = :f or "
                       "p.Inativo is null)");
    const auto liga = [&](qz::db::Query &q) {
        q.setParam(QStringLiteral("a"), qz::db::WordIndex::fold(palavra));
        q.setParam(QStringLiteral("b"),
                   qz::db::WordIndex::fold(palavra + QStringLiteral("zzzzzzzzzzzzzzzzzzzzz")));
        q.setParam(QStringLiteral("f"), false);
    };
    qz::db::Query c(db, QStringLiteral("select count(distinct p.ID)") + de);
    liga(c);
    c.open();
    qz::db::Query q(
        db, QStringLiteral("select p.*") + de +
                QStringLiteral(" order by w.Descricao limit %1").arg(qz::widgets::GridSnapshot::kPageRows));
    liga(q);
    q.open();
    for (; !q.eof(); q.next()) {
    }
    return int(c.field(0).asInt64());
}

// The list's grid as the screen makes it: every field of the product, the notes under the rows.
void comObservacoes(qz::db::Database &db, qz::db::Table &tab, TBuscaProduto &busca) {
    qz::widgets::DataGrid grid;
    grid.resize(1200, 700);
    grid.setColumns(
        {qz::widgets::GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 300),
         qz::widgets::GridColumn::make(QStringLiteral("Codigo"), QStringLiteral("Código")),
         qz::widgets::GridColumn::make(QStringLiteral("EstoqueAtual"), QStringLiteral("Estoque"), 100,
                                       QStringLiteral("0.####")),
         qz::widgets::GridColumn::make(QStringLiteral("Preco"), QStringLiteral("Preço"))});
    grid.setPreview(QStringLiteral("Obs"), 3);
    grid.setPreviewVisible(true);
    grid.show();
    QApplication::processEvents();
    const QString z = QStringLiteral("zzzzzzzzzzzzzzzzzzzzz");
    const auto cru = [&](const std::function<int()> &le) {
        const auto a = Clock::now();
        const int n = le();
        return std::pair{ms(a, Clock::now()), n};
    };
    const auto linha = [](const char *passo, const Ocupacao &o, std::pair<double, int> base) {
        std::printf(
            "  %s with the notes shown: %.1f ms until settled, the longest busy stretch %.1f ms (%d rows; "
            "bare count and first page %.1f ms, %.1fx)\n",
            passo, o.total, o.maior, base.second, base.first, o.total / base.first);
    };
    const auto mostra = [&](const std::function<void()> &procura) {
        return ocupa([&] {
            procura();
            grid.setSnapshot(busca.Linhas(tab));
            grid.setCurrentDataRow(0);
            grid.repaint();
        });
    };
    const Ocupacao abrir = mostra([&] { busca.Todos(tab); });
    linha("open", abrir, cru([&] { return paginaCrua(db, QString(), QString()); }));
    const Ocupacao palavra = mostra([&] { busca.Descricao(tab, QStringLiteral("caseiro"), z, true); });
    linha("word \"caseiro\" from the middle", palavra,
          cru([&] { return palavraCrua(db, QStringLiteral("caseiro")); }));
    const Ocupacao limpa = mostra([&] { busca.Todos(tab); });
    linha("search cleared", limpa, cru([&] { return paginaCrua(db, QString(), QString()); }));
}

void roda(const char *nome, qz::db::Database &db, int n) {
    upgradeStoreDatabase(db);
    const auto c0 = Clock::now();
    cadastra(db, n);
    std::printf("%s: %d products written in %.1f s\n", nome, n, ms(c0, Clock::now()) / 1000);

    qz::db::Table tab(db, QStringLiteral("Produto"), QStringLiteral("IDescricao"));
    tab.setFilter(QStringLiteral("(Inativo = False) or (Inativo is Null)"));
    tab.setFiltered(true);
    TBuscaProduto busca(db);
    qz::widgets::DataGrid grid;
    grid.resize(1200, 700);
    grid.show();
    const QString z = QStringLiteral("zzzzzzzzzzzzzzzzzzzzz");

    grid.setColumns(
        {qz::widgets::GridColumn::make(QStringLiteral("Codigo"), QStringLiteral("Código")),
         qz::widgets::GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 300),
         qz::widgets::GridColumn::make(QStringLiteral("Preco"), QStringLiteral("Preço"))});
    const auto a0 = Clock::now();
    tab.open();
    busca.Todos(tab);
    qz::widgets::GridSnapshot primeira = busca.Linhas(tab);
    const double lerLista = ms(a0, Clock::now());
    grid.setSnapshot(std::move(primeira));
    const double carregar = ms(a0, Clock::now());
    pinta(grid);
    const double abrir = ms(a0, Clock::now());
    const auto b0 = Clock::now();
    const int todos = paginaCrua(db, QString(), QString());
    const double abrirCru = ms(b0, Clock::now());
    const auto t0 = Clock::now();
    const int lidos = lidoCru(db, QString(), QString());
    const double tudoCru = ms(t0, Clock::now());
    std::printf(
        "  open: %.1f ms for %d rows (%.1f ms counting them and making the list's source, %.1f ms "
        "loading the grid, %.1f ms painting it; bare count and first page %.1f ms, %.1fx; every row read "
        "bare %.1f ms)\n",
        abrir, todos, lerLista, carregar - lerLista, abrir - carregar, abrirCru, abrir / abrirCru, tudoCru);
    // The grid counts a long list as far as it is scrolled.
    const auto contadas = [&](int total) {
        return grid.model()->snapshot().rowCount() ==
               std::min(total, qz::widgets::GridSnapshot::kRowsCounted);
    };
    if (!contadas(todos) || lidos != todos) std::printf("  row counts differ: %d\n", todos);

    const char *const letras[] = {"F", "FE", "FEI", "FEIJ", "FEIJAO", "FEIJAO S", "FEIJAO SA"};
    std::printf("  narrow per typed letter:");
    for (const char *t : letras) {
        constexpr int kVezes = 5;
        const QString s = QLatin1String(t);
        double lista = 0, cru = 0, procura = 0, fonte = 0, carga = 0;
        int linhas = 0;
        for (int k = 0; k < kVezes; ++k) {
            const auto a = Clock::now();
            if (!busca.Prefixo(tab, TBuscaProduto::Chave::Codigo, s, z.left(7)) &&
                !busca.Prefixo(tab, TBuscaProduto::Chave::Codigo2, s, z.left(7)) &&
                !busca.Prefixo(tab, TBuscaProduto::Chave::EanGtin, s, z.left(7)) && !busca.Numero(tab, s))
                busca.Descricao(tab, s, z, false);
            const auto a1 = Clock::now();
            qz::widgets::GridSnapshot nova = busca.Linhas(tab);
            const auto a2 = Clock::now();
            grid.setSnapshot(std::move(nova));
            const auto a3 = Clock::now();
            pinta(grid);
            lista += ms(a, Clock::now());
            procura += ms(a, a1);
            fonte += ms(a1, a2);
            carga += ms(a2, a3);
            const auto b = Clock::now();
            linhas = paginaCrua(db, s, s + z);
            cru += ms(b, Clock::now());
        }
        if (!contadas(linhas)) std::printf(" (row counts differ)");
        std::printf(" \"%s\" %.1f ms (%d rows, %.1fx; search %.1f, source %.1f, load %.1f, paint %.1f)", t,
                    lista / kVezes, linhas, lista / cru, procura / kVezes, fonte / kVezes, carga / kVezes,
                    (lista - procura - fonte - carga) / kVezes);
    }
    std::printf("\n");

    busca.Todos(tab);
    grid.setSnapshot(busca.Linhas(tab));
    for (const char *c : {"EstoqueAtual", "CustoUnitario"})
        grid.addColumn(qz::widgets::GridColumn::make(QLatin1String(c), QLatin1String(c), 100, {},
                                                     qz::widgets::SummaryKind::Sum));
    grid.setFooterSummary(QStringLiteral("Preco"), qz::widgets::SummaryKind::Sum);
    const auto f0 = Clock::now();
    grid.setFooterVisible(true);
    const QString soma = grid.footerText(QStringLiteral("EstoqueAtual"));
    const double rodape = ms(f0, Clock::now());
    const auto g0 = Clock::now();
    qz::db::Query q(db,
                    QStringLiteral("select sum(EstoqueAtual) from Produto where (Inativo = :f or Inativo is "
                                   "null)"));
    q.setParam(QStringLiteral("f"), false);
    q.open();
    const double somaCru = q.field(0).asDouble();
    const double rodapeCru = ms(g0, Clock::now());
    std::printf("  footer over the rows shown: %.1f ms, \"%s\" (bare SQL sum %.1f ms, %g, %.1fx)\n", rodape,
                qPrintable(soma), rodapeCru, somaCru, rodape / rodapeCru);
    comObservacoes(db, tab, busca);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int n = 100000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--products")) n = std::max(100, args[i + 1].toInt());
    qz::bench::nosDoisBancos("qz_bench_lista",
                             [&](const char *nome, qz::db::Database &db) { roda(nome, db, n); });
    return 0;
}
