// A scanned EAN through the item-entry panel until its item event, against a bare indexed look-up of the same
// EAN, and the search popup narrowing per typed letter, over 100 000 products, on SQLite and (when
// QZ_TEST_PG names a server) PostgreSQL. A plain program that prints its figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include "NosDoisBancos.h"
#include "engine/qzSchema.h"
#include "objects/TipoTran.h"
#include "platform/core/Guid.h"
#include "platform/db/ConnectionInfo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "products/qzaFrmProdPesq.h"
#include "sales/qzaPanVendaProd3.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The descriptions in fill pick from this list with % 16, so its length and those divisors must
// change together.
const char *const kPalavras[] = {"CAFE",  "ARROZ",    "FEIJAO",   "ACUCAR",  "LEITE", "OLEO",
                                 "SABAO", "BISCOITO", "MACARRAO", "FARINHA", "SAL",   "MOLHO",
                                 "SUCO",  "AGUA",     "PAO",      "QUEIJO"};

// Pads the number to ten digits after the prefix, giving 13 characters: 42 becomes 7890000000042.
// The last digit is part of the counter, not a computed check digit.
QString ean(int i) {
    return QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
}

// Puts all n products in one transaction with a single commit at the end, so the writing time
// printed by run isn't dominated by a commit per row.
void fill(qz::db::Database &db, int n) {
    qz::db::Table t(db, QStringLiteral("Produto"), QStringLiteral("IID"));
    qz::db::TransactionGuard tr(db, {QStringLiteral("Produto")});
    t.open();
    tr.watch(t);
    for (int i = 1; i <= n; ++i) {
        t.insert();
        t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        t.field(QStringLiteral("Codigo")).setString(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
        t.field(QStringLiteral("CodigoNum")).setInt64(0);
        t.field(QStringLiteral("EanGtin")).setString(ean(i));
        // The first word changes with each product and the second every 16, so a word pair comes
        // back every 256. Product 16 is "CAFE ARROZ MARCA 16 16G", and with 100 000 products 391
        // start with those two words, which gives the longest search text rows to find.
        t.field(QStringLiteral("Descricao"))
            .setString(QStringLiteral("%1 %2 MARCA %3 %4G")
                           .arg(QLatin1String(kPalavras[i % 16]), QLatin1String(kPalavras[(i / 16) % 16]))
                           .arg(i % 97)
                           .arg(i % 1000));
        t.field(QStringLiteral("Preco")).setCurrency(qz::Currency::fromRaw(10000 + i));
        t.field(QStringLiteral("NaoControlaEstoque")).setBool(true);
        t.field(QStringLiteral("Inativo")).setBool(false);
        t.post();
    }
    tr.commit();
}

void run(const char *what, qz::db::Database &db, int n) {
    // Comes before fill, which opens the Produto table and sets its fields.
    upgradeStoreDatabase(db);
    const auto f0 = Clock::now();
    fill(db, n);
    std::printf("%s: %d products written in %.1f s\n", what, n, ms(f0, Clock::now()) / 1000);

    constexpr int kScans = 200;
    // The bare look-up: the EAN's row by its index.
    qz::db::Query q(db, QStringLiteral("select ID, Descricao, Preco from Produto where EanGtin = :e"));
    double bare = 0;
    for (int k = 0; k < kScans; ++k) {
        const auto a = Clock::now();
        // Stepping by 7919 scatters the look-ups over the table instead of reading neighbours, and
        // the remainder plus 1 stays within the 1 to n that fill wrote. With 100 000 products, k =
        // 13 gives 102947 % 100000 + 1 = 2948.
        q.setParam(QStringLiteral("e"), ean(1 + (k * 7919) % n));
        q.open();
        if (q.eof()) std::printf("  missing EAN\n");
        q.close();
        bare += ms(a, Clock::now());
    }

    TFrmPanVendaProd3 pan(db);
    pan.SetTipoTran(ttVenda);
    int itens = 0;
    // Counts item events whatever their arguments. The total printed later should equal kScans; a
    // lower one means some scans launched nothing and their times don't compare.
    pan.OnAddProd = [&itens](auto &&...) { ++itens; };
    pan.show();
    double scan = 0;
    for (int k = 0; k < kScans; ++k) {
        // Emptying the panel happens before the clock starts, so only the entry itself is
        // measured.
        pan.Clear();
        const auto a = Clock::now();
        // A code found through its EAN opens the list; a second Enter takes it, then the quantity's Enter
        // launches it (the default entry order).
        pan.edProd->setText(ean(1 + (k * 7919) % n));
        pan.EnterProd();
        pan.EnterProd();
        pan.LancarItem();
        scan += ms(a, Clock::now());
    }
    pan.ClosePops();
    // Both sums cover kScans rounds, so dividing them directly gives the same ratio as dividing
    // the averages.
    std::printf("  EAN scanned to the item event: %.3f ms (bare indexed look-up %.3f ms, %.1fx), %d items\n",
                scan / kScans, bare / kScans, scan / bare, itens);

    TFrmProdPesq &pesq = *pan.PesqProd();
    // Each text extends the one before, as typing does; the step from "cafe" to "cafe a" adds the
    // space and the letter together.
    const char *const textos[] = {"c", "ca", "caf", "cafe", "cafe a", "cafe ar", "cafe arroz"};
    constexpr int kTextos = int(std::size(textos));
    for (bool avancada : {false, true}) {
        pesq.cbSuperBusca->setChecked(avancada);
        // The word typed letter by letter, a few times: each letter is one search, from the text before it.
        constexpr int kVezes = 5;
        double tempo[kTextos] = {};
        int linhas[kTextos] = {};
        for (int k = 0; k < kVezes; ++k) {
            // Going back to an empty text, outside the clock, makes every round start its first
            // letter from the same state.
            pesq.SetTextoBusca(QString());
            for (int i = 0; i < kTextos; ++i) {
                const auto a = Clock::now();
                pesq.SetTextoBusca(QLatin1String(textos[i]));
                tempo[i] += ms(a, Clock::now());
                // Times add up over the rounds, but the row count is simply overwritten, so the
                // last round's count is printed.
                linhas[i] = pesq.FRecCount;
            }
        }
        double pior = 0;
        std::printf("  popup per letter, %s:", avancada ? "Busca Avançada" : "description");
        for (int i = 0; i < kTextos; ++i) {
            std::printf(" \"%s\" %.1f ms (%d rows)", textos[i], tempo[i] / kVezes, linhas[i]);
            // The slowest letter is the highest of the averages, not the worst single search.
            pior = std::max(pior, tempo[i] / kVezes);
        }
        // The last figure is a share of the refresh time: 8 ms would print 0.50, and anything
        // above 1 overruns it.
        std::printf("\n    slowest letter %.1f ms: %.0fx the bare look-up, %.2f of a 16 ms screen refresh\n",
                    pior, pior / (bare / kScans), pior / 16.0);
    }
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int n = 100000;
    const QStringList args = app.arguments();
    // Stopping one short of the end guarantees that the option has a value after it. Text that
    // isn't a number converts to 0 and is raised to the minimum of 100.
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--products")) n = std::max(100, args[i + 1].toInt());
    qz::bench::nosDoisBancos("qz_bench_entry",
                             [&](const char *nome, qz::db::Database &db) { run(nome, db, n); });
    return 0;
}
