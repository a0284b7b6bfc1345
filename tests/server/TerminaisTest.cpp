// Several terminals on one store server: each is known by its own number, which every transaction it posts
// carries whatever the request names, and each commit tells the other terminals which lists to read again.
#include <map>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "PostingStore.h"
#include "ServerTestSupport.h"
#include "TerminalObjetos.h"
#include "TestDatabases.h"
#include "objects/RegistrosServidor.h"
#include "objects/RequestIds.h"
#include "objects/TabelasAvisadas.h"
#include "objects/qzMsgCom.h"
#include "platform/core/ByteStream.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"

using namespace qz;

namespace {

constexpr int NTerminais = 3;
constexpr int VendasPorTerminal = 30;

std::int64_t um(db::Database &db, const QString &sql, const QString &param = {}, const Variant &v = {}) {
    db::Query q(db, sql);
    if (!param.isEmpty()) q.setParam(param, v);
    q.open();
    return q.isEmpty() ? -1 : q.field(0).asInt64();
}

Currency din(const char *v) {
    return Currency::fromString(QString::fromLatin1(v));
}

// A cash sale of n lines of 1.37 each.
std::unique_ptr<TqzMovEst> vendaDeLinhas(const test::StoreSetup &loja, int n) {
    std::vector<test::SaleLine> linhas;
    for (int i = 0; i < n; ++i)
        linhas.push_back({loja.produtos[size_t(i) % loja.produtos.size()], 1, din("1.37")});
    Currency total;
    for (int i = 0; i < n; ++i)
        total += din("1.37");
    return test::makeSale(linhas, {{test::EspecieDinheiro, total}});
}

QByteArray fluxo(TClasseCS &obj) {
    MemoryStream s;
    obj.SalvaStream(s, false);
    return s.data();
}

// The table numbers of the 11046 events a channel got, in order.
std::vector<int> tabelasAvisadas(test::EventClient &c) {
    std::vector<int> out;
    for (const auto &e : c.events())
        if (e.eventId == qzmc_TableUpdatedEv && e.payload.size() == 1)
            out.push_back(std::uint8_t(e.payload[0]));
    return out;
}

bool esperaTabelas(test::EventClient &c, size_t n) {
    for (int i = 0; i < 100; ++i) {
        if (tabelasAvisadas(c).size() >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class Terminais : public test::DbTest {};

TEST_P(Terminais, EachTerminalStampsItsOwnNumberOnEverySaleWhateverTheRequestNames) {
    const test::StoreSetup loja = test::prepareStore(*db, 2, 100000);
    db.reset();
    test::QelservProcess server;
    ASSERT_TRUE(server.start({"--db", scratch->url()})) << server.output().toStdString();

    std::vector<QString> ids(NTerminais);
    std::vector<std::uint16_t> numeros(NTerminais, 0), deNovo(NTerminais, 0);
    std::vector<std::vector<QString>> uids(NTerminais);
    std::vector<int> falhas(NTerminais, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < NTerminais; ++t) {
        ids[size_t(t)] = Guid::create().toString();
        threads.emplace_back([&, t] {
            TqzNXServRemoto proxy;
            if (test::entraComoAdmin(proxy, server.port()) != 0 ||
                proxy.RegistraTerminal(ids[size_t(t)], numeros[size_t(t)]) != 0) {
                ++falhas[size_t(t)];
                return;
            }
            for (int n = 0; n < VendasPorTerminal; ++n) {
                auto me = vendaDeLinhas(loja, 1 + n % 3);
                // A terminal that claims another's number (or none) is not believed.
                me->SetMaq(std::uint16_t(n % 2 == 0 ? 999 : 0));
                uids[size_t(t)].push_back(me->UID());
                if (proxy.SalvaMovEst(*me) != 0) ++falhas[size_t(t)];
            }
            // The same identity again (a restart of the terminal) keeps its number.
            if (proxy.RegistraTerminal(ids[size_t(t)], deNovo[size_t(t)]) != 0) ++falhas[size_t(t)];
        });
    }
    for (auto &th : threads)
        th.join();

    auto leitura = scratch->open();
    const std::set<std::uint16_t> distintos(numeros.begin(), numeros.end());
    EXPECT_EQ(distintos.size(), size_t(NTerminais));
    for (int t = 0; t < NTerminais; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(falhas[size_t(t)], 0);
        EXPECT_GT(numeros[size_t(t)], 0);
        EXPECT_EQ(deNovo[size_t(t)], numeros[size_t(t)]);
        // The terminal's own row holds its number.
        EXPECT_EQ(um(*leitura, QStringLiteral("SELECT Numero FROM Terminal WHERE TermID = :t"),
                     QStringLiteral("t"), Variant(ids[size_t(t)])),
                  numeros[size_t(t)]);
        for (const QString &uid : uids[size_t(t)])
            ASSERT_EQ(um(*leitura, QStringLiteral("SELECT Maq FROM Tran WHERE UID = :u"), QStringLiteral("u"),
                         Variant(uid)),
                      numeros[size_t(t)])
                << uid.toStdString();
    }
    EXPECT_EQ(um(*leitura, QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 4")),
              NTerminais * VendasPorTerminal);
    EXPECT_EQ(um(*leitura, QStringLiteral("SELECT COUNT(*) FROM Terminal")), NTerminais);
}

TEST_P(Terminais, ARegistrationThatNamesNoTerminalIsRefused) {
    db.reset();
    test::QelservProcess server;
    ASSERT_TRUE(server.start({"--db", scratch->url()})) << server.output().toStdString();
    test::EventClient c;
    ASSERT_TRUE(c.openTcp(server.port()));
    // Before a login nothing is numbered.
    EXPECT_EQ(c.request(ReqRegistraTerminal, Guid::create().toBytes()).result, ResHandleInvalido);
    ASSERT_NE(test::LoginAdmin(c), 0);
    for (const QByteArray &p : {QByteArray(), QByteArray(15, 'x'), QByteArray(16, '\0'), QByteArray(17, 'x')})
        EXPECT_EQ(c.request(ReqRegistraTerminal, p).result, ResRegistroInvalido) << p.size();
    auto leitura = scratch->open();
    EXPECT_EQ(um(*leitura, QStringLiteral("SELECT COUNT(*) FROM Terminal")), 0);
}

// A sale of 100 lines and its cancel, sent by one terminal: the others get one notice per table and commit
// (sales, quotes and products), the sender none; a request that commits nothing announces nothing.
TEST_P(Terminais, ACommitAnnouncesItsTablesOnceToTheOtherTerminals) {
    const test::StoreSetup loja = test::prepareStore(*db, 3, 100000);
    db.reset();
    test::QelservProcess server;
    ASSERT_TRUE(server.start({"--db", scratch->url()})) << server.output().toStdString();
    test::EventClient a, b;
    ASSERT_TRUE(a.openTcp(server.port()));
    ASSERT_TRUE(b.openTcp(server.port()));
    ASSERT_NE(test::LoginAdmin(a), 0);
    ASSERT_NE(test::LoginAdmin(b), 0);

    auto me = vendaDeLinhas(loja, 100);
    ASSERT_EQ(a.request(ReqSalvaMovEst, fluxo(*me)).result, 0);
    ASSERT_TRUE(esperaTabelas(b, 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // A sale may sell a quote: its transaction holds the quotes too.
    EXPECT_EQ(tabelasAvisadas(b), (std::vector<int>{tbVendas, tbOrcamentos, tbProdutos}));
    EXPECT_TRUE(tabelasAvisadas(a).empty());

    auto leitura = scratch->open();
    const std::int64_t id = um(*leitura, QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"),
                               QStringLiteral("u"), Variant(me->UID()));
    ASSERT_GT(id, 0);
    EXPECT_EQ(um(*leitura, QStringLiteral("SELECT COUNT(*) FROM ITran WHERE Tran = :t"), QStringLiteral("t"),
                 Variant(id)),
              100);
    const size_t antes = tabelasAvisadas(b).size();
    ASSERT_EQ(a.request(ReqCancelaTran,
                        RegCancelaTran(QStringLiteral("admin"), std::int32_t(id), QStringLiteral("teste")))
                  .result,
              0);
    ASSERT_TRUE(esperaTabelas(b, antes + 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<int> depois = tabelasAvisadas(b);
    EXPECT_EQ(std::vector<int>(depois.begin() + long(antes), depois.end()),
              (std::vector<int>{tbVendas, tbProdutos}));

    // A sale refused before anything is written announces nothing.
    auto vazia = test::makeSale({}, {});
    vazia->SetTipo(200);
    const size_t total = tabelasAvisadas(b).size();
    EXPECT_NE(a.request(ReqSalvaMovEst, fluxo(*vazia)).result, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(tabelasAvisadas(b).size(), total);
    EXPECT_TRUE(tabelasAvisadas(a).empty());
}

QZ_DB_BACKENDS(Terminais);

} // namespace
