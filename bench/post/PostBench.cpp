// Sales per second through the whole road (request proxy -> TCP -> qelserv -> engine -> commit) for a sale of
// 5 items paid with 2 payment kinds, against writing the same rows with the raw sqlite3 API, one transaction
// per sale, under the same journal and synchronous settings, in the same run. Also the median and p99 time of
// one sale as the terminal sees it, the server's CPU time per sale, four terminals posting at once on the
// same products against one, and a big sale against a small one. On SQLite always; on PostgreSQL too when
// QZ_TEST_PG names a server, set against the same rows written by plain prepared SQL.
//
//   qz_bench_post [--sales N] [--keep DIR] [--road-only | --big-only]   (--road-only: one terminal on each
//   backend, --big-only: the big sale against the small one on each backend; both for profiling; --keep:
//   the SQLite files and the PostgreSQL database stay, its name in DIR/pg-database.txt)
//
// QZ_BENCH_QELSERV names another program to start as the server (a script that runs it under a profiler).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PgSaleWriter.h"
#include "PostingStore.h"
#include "RawSaleWriter.h"
#include "ServerTestSupport.h"
#include "platform/db/ConnectionInfo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

using namespace qz;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Products = 5;
constexpr int WarmUp = 20;
constexpr int Rounds = 5;
constexpr int Clients = 4;
constexpr int SmallSale = 100;
constexpr int BigSale = 3000;

struct Figures {
    double perSecond = 0;
    double medianMs = 0;
    double p99Ms = 0;
};

// Sale n: `count` items over the five products in turn, one to three units each, part in cash and the rest
// by card.
std::unique_ptr<TqzMovEst> sale(const test::StoreSetup &store, int n, int count = Products) {
    std::vector<test::SaleLine> itens;
    Currency total;
    for (int i = 0; i < count; ++i) {
        const int p = i % Products;
        const double q = 1 + (n + i) % 3;
        const Currency unit = Currency::fromInt(2 + p) + Currency::fromString("0.99");
        itens.push_back({store.produtos[size_t(p)], q, unit});
        total += unit * q;
    }
    const Currency dinheiro = Currency::fromInt(5);
    return test::makeSale(itens,
                          {{test::EspecieDinheiro, dinheiro}, {test::EspecieCartao, total - dinheiro}});
}

// A terminal logged in to a qelserv on the database, past its warm-up sales.
class Road {
public:
    Road(const QString &dbUrl, const test::StoreSetup &store) : m_store(store) {
        if (const QString program = qEnvironmentVariable("QZ_BENCH_QELSERV"); !program.isEmpty())
            m_server.setProgram(program);
        if (!m_server.start({"--db", dbUrl})) {
            std::fprintf(stderr, "post bench: qelserv did not start:\n%s\n", m_server.output().constData());
            return;
        }
        if (const int r = test::entraComoAdmin(m_proxy, m_server.port()); r != 0) {
            std::fprintf(stderr, "post bench: login answered %d\n", r);
            return;
        }
        m_ok = true;
        for (int n = 0; n < WarmUp && m_ok; ++n)
            post();
    }
    bool ok() const { return m_ok; }
    // The CPU time the server process has used so far, in ms (from /proc): user and system.
    struct Cpu {
        double user = 0, system = 0;
        double total() const { return user + system; }
    };
    Cpu serverCpu() const {
        QFile f(QStringLiteral("/proc/%1/stat").arg(m_server.pid()));
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray stat = f.readAll();
        // The fields after the command name in parentheses: utime and stime are the 12th and 13th.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13) return {};
        const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
        return {tick * double(fields[11].toLongLong()), tick * double(fields[12].toLongLong())};
    }
    // One sale; its time as the terminal sees it, in ms (the sale is made before the clock starts, as a
    // terminal has it ready).
    quint16 port() const { return m_server.port(); }
    double post(int count = Products) {
        auto me = sale(m_store, m_n++, count);
        const auto s = Clock::now();
        const int r = m_proxy.SalvaMovEst(*me);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - s).count();
        if (r != 0 && m_ok) {
            std::fprintf(stderr, "post bench: a sale answered %d\n%s\n", r,
                         qPrintable(m_server.logText().right(2000)));
            m_ok = false;
        }
        return ms;
    }

private:
    const test::StoreSetup &m_store;
    test::QelservProcess m_server;
    TqzNXServRemoto m_proxy;
    bool m_ok = false;
    int m_n = 0;
};

// The figures of a set of sale times; the rate counts the time inside the sales only.
Figures figures(std::vector<double> ms) {
    double total = 0;
    for (double m : ms)
        total += m;
    std::sort(ms.begin(), ms.end());
    Figures f;
    f.perSecond = 1000.0 * double(ms.size()) / total;
    f.medianMs = ms[ms.size() / 2];
    f.p99Ms = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    return f;
}

// The CPU this thread has used so far, in ms: user and system. The raw writers run on the bench's own thread,
// so the difference around their runs is what they cost, the yardstick of the server's figure.
struct ThreadCpu {
    double user = 0, system = 0;
    static ThreadCpu now() {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        const auto ms = [](const timeval &t) {
            return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0;
        };
        return {ms(u.ru_utime), ms(u.ru_stime)};
    }
    ThreadCpu &operator+=(const ThreadCpu &o) {
        user += o.user;
        system += o.system;
        return *this;
    }
    ThreadCpu operator-(const ThreadCpu &o) const { return {user - o.user, system - o.system}; }
};

void printCpu(const char *what, double sales, double user, double system) {
    std::printf("  %-34s %8.2f ms per sale (user %.2f, system %.2f)\n", what, (user + system) / sales,
                user / sales, system / sales);
}

void print(const char *what, const Figures &f) {
    std::printf("  %-34s %8.1f sales/s   median %6.2f ms   p99 %6.2f ms\n", what, f.perSecond, f.medianMs,
                f.p99Ms);
}

// Four terminals logged in to the road's server, each posting `perClient` sales at once; sales per second of
// the whole run (wall time). Each terminal first posts its warm-up sales, as the single one did: a new
// connection's first sales open its engine and prepare its statements, which is no steady-state cost.
double together(const Road &road, const test::StoreSetup &store, int perClient) {
    std::vector<std::thread> terminals;
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    Clock::time_point start;
    for (int c = 0; c < Clients; ++c)
        terminals.emplace_back([&, c] {
            TqzNXServRemoto proxy;
            const bool in = test::entraComoAdmin(proxy, road.port()) == 0;
            if (!in) ++failures;
            for (int n = 0; n < WarmUp && in; ++n)
                if (proxy.SalvaMovEst(*sale(store, 100000 * (c + 1) + 50000 + n)) != 0) ++failures;
            ++ready;
            while (!go)
                std::this_thread::yield();
            for (int n = 0; n < perClient && in; ++n) {
                auto me = sale(store, 100000 * (c + 1) + n);
                if (proxy.SalvaMovEst(*me) != 0) ++failures;
            }
        });
    while (ready < Clients)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    start = Clock::now();
    go = true;
    for (auto &t : terminals)
        t.join();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (failures != 0) std::fprintf(stderr, "post bench: %d of the terminals' sales failed\n", int(failures));
    return 1000.0 * double(Clients * perClient) / ms;
}

void printTogether(const char *what, double one, double four) {
    std::printf("  %-34s %8.1f sales/s together, %8.1f alone: %.2fx\n", what, four, one, four / one);
}

// A sale of BigSale items against one of SmallSale, through the whole road: the ratio of their times. Also
// what each added item costs from the usual sale up to the small one and from the small one up to the big
// one: equal costs mean a posting that grows with its items and no faster.
void bigAgainstSmall(const char *what, Road &road) {
    double usual = 0, small = 0, big = 0;
    // The first sale of many items settles the server's plans for them: no steady-state cost.
    road.post(SmallSale);
    for (int n = 0; n < 3; ++n)
        small += road.post(SmallSale) / 3;
    for (int n = 0; n < 3; ++n)
        big += road.post(BigSale) / 3;
    for (int n = 0; n < 30; ++n)
        usual += road.post(Products) / 30;
    std::printf("  %-34s %d items %8.1f ms, %d items %8.1f ms: %.1fx\n", what, SmallSale, small, BigSale, big,
                big / small);
    const double lower = (small - usual) / (SmallSale - Products);
    const double upper = (big - small) / (BigSale - SmallSale);
    std::printf("  %-34s %d to %d items %.3f ms, %d to %d items %.3f ms: %.2fx\n",
                "  each added item:", Products, SmallSale, lower, SmallSale, BigSale, upper, upper / lower);
}

// A fresh database on the PostgreSQL server of QZ_TEST_PG, dropped when this goes unless kept (its name
// is then written to keepFile), to compare the rows of two runs.
class PgDatabase {
public:
    PgDatabase(const QString &adminUrl, const QString &keepFile)
        : m_admin(db::Database::open(adminUrl)), m_keep(!keepFile.isEmpty()) {
        m_name = QStringLiteral("qz_bench_post_%1").arg(QCoreApplication::applicationPid());
        if (QFile f(keepFile); m_keep && f.open(QIODevice::WriteOnly)) f.write(m_name.toUtf8() + '\n');
        m_admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
        m_admin->execute(QStringLiteral("CREATE DATABASE %1").arg(m_name));
        db::ConnectionInfo info = db::ConnectionInfo::parse(adminUrl);
        info.database = m_name;
        m_url = info.toUrl();
    }
    ~PgDatabase() {
        if (!m_keep) m_admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    const QString &url() const { return m_url; }

private:
    std::unique_ptr<db::Database> m_admin;
    bool m_keep;
    QString m_name;
    QString m_url;
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int sales = 500;
    QString keep;
    const QStringList args = app.arguments();
    const bool roadOnly = args.contains(QLatin1String("--road-only"));
    // Only the big sale against the small one, on each backend: what a profile of the big sale attaches to.
    const bool bigOnly = args.contains(QLatin1String("--big-only"));
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sales")) sales = std::max(10, args[i + 1].toInt());
        if (args[i] == QLatin1String("--keep")) keep = args[i + 1];
    }
    QTemporaryDir tmp;
    const QString dir = keep.isEmpty() ? tmp.path() : keep;
    QDir().mkpath(dir);
    const QString storePath = dir + "/store.db";
    const QString rawPath = dir + "/raw.db";
    QFile::remove(storePath);
    QFile::remove(rawPath);

    test::StoreSetup store;
    {
        auto db = db::Database::open("sqlite:" + storePath);
        store = test::prepareStore(*db, Products, 1e9);
        std::printf("post bench: %d sales of %d items paid with 2 kinds, after %d to warm up; SQLite %s, "
                    "journal %s, synchronous=FULL\n",
                    sales, Products, WarmUp, bench::sqlite3Version(), qPrintable(db->journalMode()));
    }
    // The rows one sale writes become the template of the raw writer.
    Road road("sqlite:" + storePath, store);
    if (!road.ok()) return 1;
    // The single terminal against raw, four terminals at once, and the big sale; false when a step failed.
    auto sqliteRuns = [&]() -> bool {
        const bench::StoreSnapshot before = bench::StoreSnapshot::take(storePath);
        road.post();
        const bench::SaleRows rows =
            bench::SaleRows::between(before, bench::StoreSnapshot::take(storePath), storePath);
        if (!road.ok() || rows.empty()) {
            std::fprintf(stderr, "post bench: the sale wrote no rows\n");
            return false;
        }
        // The raw writer starts from the same store, as the server has left it between two sales.
        QFile::copy(storePath, rawPath);
        bench::RawSaleWriter raw(rawPath, rows);
        for (int n = 0; n < WarmUp; ++n)
            raw.write();
        // The two take turns in slices, so that a change of machine load falls on both alike.
        std::vector<double> roadMs, rawMs;
        ThreadCpu rawCpu;
        const Road::Cpu cpu0 = road.serverCpu();
        for (int r = 0; r < Rounds; ++r) {
            for (int n = 0; n < sales / Rounds; ++n)
                roadMs.push_back(road.post());
            const ThreadCpu c0 = ThreadCpu::now();
            for (int n = 0; n < sales / Rounds; ++n) {
                const auto s = Clock::now();
                raw.write();
                rawMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s).count());
            }
            rawCpu += ThreadCpu::now() - c0;
        }
        if (!road.ok()) return false;
        const Road::Cpu cpu1 = road.serverCpu();
        const double sales0 = double(roadMs.size());
        const Figures roadFig = figures(roadMs), rawFig = figures(rawMs);
        // Whether a sale costs more as the store grows: the median of each slice, in order.
        QStringList slices;
        const size_t per = size_t(sales / Rounds);
        for (int r = 0; r < Rounds; ++r)
            slices << QString::number(
                figures({roadMs.begin() + long(size_t(r) * per), roadMs.begin() + long(size_t(r + 1) * per)})
                    .medianMs,
                'f', 2);
        std::printf("  one sale writes %s\n", qPrintable(rows.describe()));
        print("SQLite, whole road:", roadFig);
        printCpu("SQLite, qelserv CPU:", sales0, cpu1.user - cpu0.user, cpu1.system - cpu0.system);
        print("SQLite, raw sqlite3 API:", rawFig);
        printCpu("SQLite, raw writer CPU:", double(rawMs.size()), rawCpu.user, rawCpu.system);
        std::printf("  whole road median per slice of %zu sales, in order: %s ms\n", per,
                    qPrintable(slices.join(", ")));
        std::printf("  ratio whole road / raw: %.1f %%\n", 100.0 * roadFig.perSecond / rawFig.perSecond);
        if (roadOnly) return true;
        printTogether("SQLite, 4 terminals at once:", roadFig.perSecond,
                      together(road, store, sales / Clients));
        bigAgainstSmall("SQLite, big sale against small:", road);
        return true;
    };
    if (bigOnly) {
        bigAgainstSmall("SQLite, big sale against small:", road);
    } else {
        if (!sqliteRuns()) return 1;
    }

    const QString pg = qEnvironmentVariable("QZ_TEST_PG");
    if (!pg.isEmpty()) {
        PgDatabase pgdb(pg, keep.isEmpty() ? QString() : dir + "/pg-database.txt");
        test::StoreSetup pgStore;
        {
            auto db = db::Database::open(pgdb.url());
            pgStore = test::prepareStore(*db, Products, 1e9);
        }
        Road pgRoad(pgdb.url(), pgStore);
        if (!pgRoad.ok()) return 1;
        if (bigOnly) {
            bigAgainstSmall("PostgreSQL, big sale against small:", pgRoad);
            return pgRoad.ok() ? 0 : 1;
        }
        // The rows one sale writes, written again by plain prepared SQL on a connection of its own.
        bench::PgSaleWriter plain(pgdb.url());
        const bench::PgSnapshot pgBefore = bench::PgSnapshot::take(plain.connection());
        pgRoad.post();
        plain.learn(pgBefore, bench::PgSnapshot::take(plain.connection()));
        if (plain.empty()) {
            std::fprintf(stderr, "post bench: the PostgreSQL sale wrote no rows\n");
            return 1;
        }
        for (int n = 0; n < WarmUp; ++n)
            plain.write();
        std::vector<double> pgMs, plainMs;
        ThreadCpu plainCpu;
        const Road::Cpu pgCpu0 = pgRoad.serverCpu();
        for (int r = 0; r < Rounds && pgRoad.ok(); ++r) {
            for (int n = 0; n < sales / Rounds && pgRoad.ok(); ++n)
                pgMs.push_back(pgRoad.post());
            const ThreadCpu c0 = ThreadCpu::now();
            for (int n = 0; n < sales / Rounds; ++n) {
                const auto s = Clock::now();
                plain.write();
                plainMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s).count());
            }
            plainCpu += ThreadCpu::now() - c0;
        }
        if (!pgRoad.ok()) return 1;
        const Road::Cpu pgCpu1 = pgRoad.serverCpu();
        const double pgSales = double(pgMs.size());
        const Figures pgFig = figures(pgMs), plainFig = figures(plainMs);
        print("PostgreSQL, whole road:", pgFig);
        printCpu("PostgreSQL, qelserv CPU:", pgSales, pgCpu1.user - pgCpu0.user,
                 pgCpu1.system - pgCpu0.system);
        print("PostgreSQL, plain SQL:", plainFig);
        printCpu("PostgreSQL, plain SQL CPU:", double(plainMs.size()), plainCpu.user, plainCpu.system);
        std::printf("  ratio PostgreSQL whole road / plain SQL: %.1f %%\n",
                    100.0 * pgFig.perSecond / plainFig.perSecond);
        if (roadOnly) return 0;
        printTogether("PostgreSQL, 4 terminals at once:", pgFig.perSecond,
                      together(pgRoad, pgStore, sales / Clients));
        bigAgainstSmall("PostgreSQL, big sale against small:", pgRoad);
    } else {
        std::printf("  PostgreSQL: QZ_TEST_PG not set, skipped\n");
    }
    return 0;
}
