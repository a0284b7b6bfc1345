// Several terminals selling the same products at once through the real store server: every sale is
// answered 0, each product's stock ends at its start minus what was sold, and each payment kind's cash
// balance is the sum of its lines, with both chains unbroken.
#include <atomic>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "PostingStore.h"
#include "ServerTestSupport.h"
#include "TestDatabases.h"
#include "platform/db/Query.h"

using namespace qz;

namespace {

constexpr int PostingClients = 4;
constexpr int SalesPerClient = 250;
constexpr double PostingStartStock = 100000;
// Every sale takes each product, so that all terminals contend for the same stock rows; kept small so that
// the run stays short on PostgreSQL.
constexpr int Products = 2;

// What the terminals sent, in total.
struct Sent {
    std::map<std::int64_t, double> quant; // per product
    std::map<int, Currency> pago;         // per payment kind
    std::vector<std::int32_t> failures;   // codes other than 0
};

// Sale n of client c: every product in a varying quantity, paid partly in cash and the rest by card.
std::unique_ptr<TqzMovEst> sale(const test::StoreSetup &store, int c, int n, Sent &local) {
    static const Currency unit[Products] = {Currency::fromString("2.50"), Currency::fromString("3.99")};
    std::vector<test::SaleLine> itens;
    Currency total;
    for (int p = 0; p < Products; ++p) {
        const double q = 1 + (c + n + p) % 3;
        itens.push_back({store.produtos[size_t(p)], q, unit[p]});
        total += unit[p] * q;
        local.quant[store.produtos[size_t(p)]] += q;
    }
    const Currency dinheiro = Currency::fromInt(1 + n % 5); // below the smallest total, 6.49
    const Currency cartao = total - dinheiro;
    local.pago[test::EspecieDinheiro] += dinheiro;
    local.pago[test::EspecieCartao] += cartao;
    return test::makeSale(itens, {{test::EspecieDinheiro, dinheiro}, {test::EspecieCartao, cartao}});
}

} // namespace

class PostingLoad : public test::DbTest {};

TEST_P(PostingLoad, FourTerminalsSellingTheSameProductsKeepStockAndCashExact) {
    const test::StoreSetup store = test::prepareStore(*db, Products, PostingStartStock);
    db.reset();
    test::QelservProcess server;
    ASSERT_TRUE(server.start({"--db", scratch->url()})) << server.output().toStdString();

    Sent sent;
    std::mutex mutex;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> terminals;
    for (int c = 0; c < PostingClients; ++c)
        terminals.emplace_back([&, c] {
            Sent local;
            TqzNXServRemoto proxy;
            int code = -1;
            try {
                code = test::entraComoAdmin(proxy, server.port());
            } catch (const std::exception &) {
            }
            for (int n = 0; n < SalesPerClient; ++n) {
                auto me = sale(store, c, n, local);
                const int r = code == 0 ? proxy.SalvaMovEst(*me) : code;
                if (r != 0) local.failures.push_back(r);
            }
            std::lock_guard lock(mutex);
            for (const auto &[p, q] : local.quant)
                sent.quant[p] += q;
            for (const auto &[e, v] : local.pago)
                sent.pago[e] += v;
            sent.failures.insert(sent.failures.end(), local.failures.begin(), local.failures.end());
        });
    for (auto &t : terminals)
        t.join();
    std::printf("[ load ] %s: %d sales from %d terminals in %lld ms\n",
                test::dbKindName({GetParam(), 0}).c_str(), PostingClients * SalesPerClient, PostingClients,
                qint64(clock.elapsed()));

    EXPECT_TRUE(sent.failures.empty())
        << sent.failures.size() << " sales refused, the first with code " << sent.failures.front() << "\n"
        << server.logText().right(2000).toStdString();
    db = scratch->open();
    {
        db::Query q(*db, "SELECT COUNT(*) FROM Tran WHERE Tipo = 4");
        q.open();
        EXPECT_EQ(q.field(0).asInt64(), PostingClients * SalesPerClient);
    }
    for (std::int64_t p : store.produtos) {
        EXPECT_DOUBLE_EQ(test::estoqueAtual(*db, p), PostingStartStock - sent.quant[p]) << "product " << p;
        const QString cadeia = test::verificaCadeiaEstoque(*db, p);
        EXPECT_TRUE(cadeia.isEmpty()) << cadeia.toStdString();
    }
    const auto linhas = test::somaLinhasPorEspecie(*db, store.caixa);
    EXPECT_EQ(linhas, sent.pago) << test::texto(linhas) << " != " << test::texto(sent.pago);
    std::map<int, Currency> saldo;
    const QString cadeia = test::verificaCadeiaCaixa(*db, store.caixa, &saldo);
    EXPECT_TRUE(cadeia.isEmpty()) << cadeia.toStdString();
    EXPECT_EQ(saldo, sent.pago) << "the session's last balance per kind: " << test::texto(saldo);
}

QZ_DB_BACKENDS(PostingLoad);
