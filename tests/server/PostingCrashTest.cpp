// The store server killed (SIGKILL) while a terminal posts a stream of sales, then started again on the same
// database, a few times over: every sale answered 0 is stored whole, no sale is stored in part, and a sale
// left unanswered, sent again with its UID, is stored once.
#include <atomic>
#include <csignal>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include <QFileInfo>

#include "PostingStore.h"
#include "ServerTestSupport.h"
#include "TestDatabases.h"
#include "platform/db/Query.h"

using namespace qz;
using qz::test::DbKind;

namespace {

constexpr double StartStock = 10000;
constexpr int Kills = 6;
constexpr int ItemsPerSale = 3;
// What the proxy answers when the link is lost.
constexpr int ConexaoPerdida = 58;

struct Posted {
    std::unique_ptr<TqzMovEst> me;
    std::vector<test::SaleLine> itens;
    int code = -1;
};

std::int64_t count(db::Database &db, const QString &sql, const QString &param, const Variant &value) {
    db::Query q(db, sql);
    if (!param.isEmpty()) q.setParam(param, value);
    q.open();
    return q.field(0).asInt64();
}

const std::string Whole = "1/3/3/2/2";
const std::string None = "0/0/0/0/0";

// The sale's rows: header, items, stock rows, payment lines and receivables, as a "n/n/n/n/n" text (n = 0
// for a missing header), so that a partial sale shows which rows it has.
std::string rowsOf(db::Database &db, const Guid &uid) {
    db::Query q(db, "SELECT ID FROM Tran WHERE UID = :uid");
    q.setParam("uid", Variant(uid.toString()));
    q.open();
    if (q.isEmpty()) return None;
    std::int64_t tran = q.field(0).asInt64();
    q.next();
    if (!q.eof()) return "duplicated";
    QStringList n = {"1"};
    for (const char *t : {"ITran", "MovEst", "PagEspecies"})
        n << QString::number(
            count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Tran = :t").arg(t), "t", Variant(tran)));
    n << QString::number(
        count(db, "SELECT COUNT(*) FROM Recebiveis WHERE Tran = :t", "t", Variant(uid.toString())));
    return n.join(u'/').toStdString();
}

} // namespace

class PostingCrash : public test::DbTest {};

TEST_P(PostingCrash, KilledServerLosesNoAnsweredSaleAndLeavesNoneInPart) {
    const test::StoreSetup store = test::prepareStore(*db, ItemsPerSale, StartStock);
    db.reset();
    std::vector<Posted> posted;
    const auto newSale = [&] {
        Posted p;
        const int n = int(posted.size());
        for (int i = 0; i < ItemsPerSale; ++i)
            p.itens.push_back(
                {store.produtos[size_t(i)], double(1 + (n + i) % 4), Currency::fromString("1.25")});
        Currency total;
        for (const auto &l : p.itens)
            total += l.unitario * l.quant;
        p.me = test::makeSale(p.itens, {{test::EspecieDinheiro, Currency::fromInt(1)},
                                        {test::EspecieCartao, total - Currency::fromInt(1)}});
        posted.push_back(std::move(p));
        return posted.size() - 1;
    };

    std::mt19937 random(20240305);
    std::vector<std::size_t> unanswered;
    int storedUnanswered = 0, rolledBack = 0, inWrite = 0;
    std::vector<std::unique_ptr<test::QelservProcess>> servers;
    for (int round = 0; round <= Kills; ++round) {
        servers.push_back(std::make_unique<test::QelservProcess>());
        test::QelservProcess &server = *servers.back();
        ASSERT_TRUE(server.start({"--db", scratch->url()})) << server.output().toStdString();
        TqzNXServRemoto proxy;
        ASSERT_EQ(test::entraComoAdmin(proxy, server.port()), 0);

        // The sale the kill cut is there whole (committed, answer lost) or not at all (rolled back).
        for (std::size_t i : unanswered) {
            auto leitura = scratch->open();
            const std::string rows = rowsOf(*leitura, posted[i].me->NativeUID());
            EXPECT_TRUE(rows == Whole || rows == None) << "sale " << i << " cut by the kill: " << rows;
            ++(rows == Whole ? storedUnanswered : rolledBack);
        }
        // What the last kill left unanswered goes again, as it was; then a sale already stored, once more.
        for (std::size_t i : unanswered) {
            posted[i].code = proxy.SalvaMovEst(*posted[i].me);
            EXPECT_EQ(posted[i].code, 0) << "resend of sale " << i;
        }
        unanswered.clear();
        if (!posted.empty()) {
            EXPECT_EQ(proxy.SalvaMovEst(*posted.front().me), 0) << "a second send is answered 0";
        }
        if (round == Kills) break;

        // The kill comes at a random moment after some sales were answered, most likely inside one.
        std::atomic<int> answered{0};
        const int killAfter = 10 + int(random() % 10);
        const int delayUs = int(random() % 20000);
        std::thread killer([&] {
            while (answered < killAfter)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            server.signal(SIGKILL);
        });
        for (int guard = 0; unanswered.empty() && guard < 5000; ++guard) {
            const std::size_t i = newSale();
            posted[i].code = proxy.SalvaMovEst(*posted[i].me);
            if (posted[i].code != 0)
                unanswered.push_back(i);
            else
                ++answered;
        }
        answered = killAfter; // a stream that stopped early does not keep the killer waiting
        killer.join();
        server.waitExit(5000);
        ASSERT_EQ(unanswered.size(), 1u) << "the kill cut the stream";
        // A rollback journal left behind means the kill came inside a write transaction.
        if (GetParam() == DbKind::Sqlite && QFileInfo(scratch->url().mid(7) + "-journal").size() > 0)
            ++inWrite;
        EXPECT_EQ(posted[unanswered.back()].code, ConexaoPerdida) << "only the kill stops the stream";
    }

    std::printf("[ crash ] %d kills (%d inside a SQLite write), %zu sales; of the cut ones %d were stored "
                "before their answer, %d rolled back\n",
                Kills, inWrite, posted.size(), storedUnanswered, rolledBack);
    db = scratch->open();
    std::map<std::int64_t, double> sold;
    for (std::size_t i = 0; i < posted.size(); ++i) {
        ASSERT_EQ(posted[i].code, 0) << "sale " << i;
        EXPECT_EQ(rowsOf(*db, posted[i].me->NativeUID()), Whole) << "sale " << i;
        for (const auto &l : posted[i].itens)
            sold[l.produto] += l.quant;
    }
    // Nothing else: no sale the terminal never sent, no rows of a sale whose header is gone.
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM Tran WHERE Tipo = 4", {}, {}), std::int64_t(posted.size()));
    for (const char *t : {"ITran", "MovEst", "PagEspecies"})
        EXPECT_EQ(
            count(*db,
                  QStringLiteral("SELECT COUNT(*) FROM %1 x WHERE x.Tran IS NOT NULL AND x.Tran <> 0 AND NOT "
                                 "EXISTS (SELECT 1 FROM Tran t WHERE t.ID = x.Tran)")
                      .arg(t),
                  {}, {}),
            0)
            << t;
    for (std::int64_t p : store.produtos) {
        EXPECT_DOUBLE_EQ(test::estoqueAtual(*db, p), StartStock - sold[p]) << "product " << p;
        const QString cadeia = test::verificaCadeiaEstoque(*db, p);
        EXPECT_TRUE(cadeia.isEmpty()) << cadeia.toStdString();
    }
    const QString cadeia = test::verificaCadeiaCaixa(*db, store.caixa, nullptr);
    EXPECT_TRUE(cadeia.isEmpty()) << cadeia.toStdString();
}

QZ_DB_BACKENDS(PostingCrash);
