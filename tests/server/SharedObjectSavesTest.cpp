// Saves of the shared objects through the real store server from several terminals at once: no change is
// lost, every terminal's copy of the configuration ends equal to the stored row, a name taken twice at once
// is refused once, a configuration save while other terminals sell neither crashes the server nor loses a
// sale, and a user name longer than its column is refused instead of stored cut.
#include <algorithm>
#include <atomic>
#include <barrier>
#include <thread>

#include <gtest/gtest.h>

#include <QtEndian>

#include "PostingStore.h"
#include "ServerTestSupport.h"
#include "TerminalObjetos.h"
#include "TestDatabases.h"
#include "engine/qzDMServ.h"
#include "objects/ClasseCS.h"
#include "objects/ObjectReader.h"
#include "objects/ObjectWriter.h"
#include "objects/PropInfo.h"
#include "objects/RegistrosServidor.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzUsuario.h"
#include "platform/core/ByteStream.h"
#include "platform/db/Query.h"
#include "server/RequestIds.h"

using namespace qz;

namespace {

// The properties whose values differ, by name.
QString diferencas(const TqzConfig &a, const TqzConfig &b) {
    QStringList nomes;
    for (const TPropInfo *p : TqzConfig::TabelaPropriedades())
        if (!(p->Le(a) == p->Le(b))) nomes << p->Nome;
    return nomes.join(QStringLiteral(", "));
}

// A terminal as the client component drives the server: logged in as the administrator, saving objects in
// the component's stream form, and keeping its copy of the configuration up to date from the events.
class Terminal {
public:
    explicit Terminal(quint16 porta) {
        if (canal.openTcp(porta)) handle = test::LoginAdmin(canal);
    }

    int salva(TqzClasse &obj, bool novo) { return test::SalvaObjeto(canal, handle, obj, novo); }

    // Changes one setting of a configuration that knows nothing else: only that property goes.
    int configura(const std::function<void(TqzConfig &)> &muda) {
        TqzConfig c;
        c.AtualizaCache();
        muda(c);
        return salva(c, false);
    }

    // The configuration as the terminal read it at the start, with every configuration event applied in
    // the order it came, as the client component does.
    std::unique_ptr<TqzConfig> copiaDaConfig(const QByteArray &inicial) {
        auto c = std::make_unique<TqzConfig>();
        MemoryStream s(inicial);
        c->LeStream(s);
        for (const test::EventClient::Event &e : canal.events()) {
            if (e.eventId != qzmc_AtualizaObj) continue;
            MemoryStream ev(e.payload);
            ObjectReader R(ev);
            if (R.readInteger() != tcConfig) continue;
            R.readString();
            c->LeStream(ev);
        }
        return c;
    }

    test::EventClient canal;
    std::int32_t handle = 0;
};

class SharedObjectSaves : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (!db) return;
        store = test::prepareStore(*db, 2, 100000);
        db.reset();
        server = std::make_unique<test::QelservProcess>();
        ASSERT_TRUE(server->start({"--db", scratch->url()})) << server->output().toStdString();
        db = scratch->open();
    }

    QString valor(const QString &sql, const std::vector<std::pair<QString, Variant>> &params = {}) {
        db::Query q(*db, sql);
        for (const auto &[nome, v] : params)
            q.setParam(nome, v);
        q.open();
        return q.isEmpty() ? QString() : q.field(0).asString();
    }

    std::unique_ptr<TqzConfig> configGravada() {
        auto c = std::make_unique<TqzConfig>();
        // Through the store's schema, so that every column reads in its own type.
        TDM dm(*db);
        dm.Open(false);
        dm.tConfig.first();
        c->LeDataset(dm.tConfig);
        return c;
    }

    test::StoreSetup store;
    std::unique_ptr<test::QelservProcess> server;
};

} // namespace

TEST_P(SharedObjectSaves, TwoTerminalsSavingDifferentSettingsAtOnceKeepBothAndEndWithTheStoredRow) {
    constexpr int Vezes = 200;
    Terminal a(server->port()), b(server->port());
    ASSERT_GT(a.handle, 0);
    ASSERT_GT(b.handle, 0);
    const QByteArray inicial = a.canal.request(qz::ReqObtemStreamConfig).payload;
    ASSERT_FALSE(inicial.isEmpty());

    // A save's reply comes after its notice: a terminal that has the reply of its i-th save has heard at
    // least i notices, and can bring its copy up to date before it changes anything again.
    std::vector<int> falhasA, falhasB, semAvisoA, semAvisoB;
    std::thread ta([&] {
        for (int i = 1; i <= Vezes; ++i) {
            const int r =
                a.configura([i](TqzConfig &c) { c.ObsPadraoOrcamento = QStringLiteral("a-%1").arg(i); });
            if (r != 0) falhasA.push_back(r);
            if (a.canal.events().size() < size_t(i)) semAvisoA.push_back(i);
        }
    });
    std::thread tb([&] {
        for (int i = 1; i <= Vezes; ++i) {
            const int r =
                b.configura([i](TqzConfig &c) { c.EmailOrc_Subject = QStringLiteral("b-%1").arg(i); });
            if (r != 0) falhasB.push_back(r);
            if (b.canal.events().size() < size_t(i)) semAvisoB.push_back(i);
        }
    });
    ta.join();
    tb.join();
    EXPECT_TRUE(falhasA.empty()) << falhasA.size() << " refused, the first with " << falhasA.front();
    EXPECT_TRUE(falhasB.empty()) << falhasB.size() << " refused, the first with " << falhasB.front();
    EXPECT_TRUE(semAvisoA.empty()) << semAvisoA.size() << " replies before their notice, the first at "
                                   << semAvisoA.front();
    EXPECT_TRUE(semAvisoB.empty()) << semAvisoB.size() << " replies before their notice, the first at "
                                   << semAvisoB.front();

    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Config")), QStringLiteral("1"));
    std::unique_ptr<TqzConfig> gravada = configGravada();
    EXPECT_EQ(gravada->ObsPadraoOrcamento, QStringLiteral("a-%1").arg(Vezes));
    EXPECT_EQ(gravada->EmailOrc_Subject, QStringLiteral("b-%1").arg(Vezes));

    // Every save changed a setting, so each terminal hears all of them, its own included.
    ASSERT_TRUE(a.canal.waitForEvents(2 * Vezes, 30000)) << a.canal.events().size();
    ASSERT_TRUE(b.canal.waitForEvents(2 * Vezes, 30000)) << b.canal.events().size();
    for (Terminal *t : {&a, &b}) {
        std::unique_ptr<TqzConfig> copia = t->copiaDaConfig(inicial);
        EXPECT_EQ(copia->ObsPadraoOrcamento, gravada->ObsPadraoOrcamento);
        EXPECT_EQ(copia->EmailOrc_Subject, gravada->EmailOrc_Subject);
        EXPECT_EQ(diferencas(*copia, *gravada), QString()) << "the whole copy equals the row";
    }
}

TEST_P(SharedObjectSaves, TwoNewPaymentKindsOfOneNameAtOnceStoreOne) {
    constexpr int Rodadas = 30;
    Terminal a(server->port()), b(server->port());
    ASSERT_GT(a.handle, 0);
    ASSERT_GT(b.handle, 0);
    std::barrier juntos(2);
    std::vector<int> ra(Rodadas), rb(Rodadas);
    const auto salvaKinds = [&](Terminal &t, std::vector<int> &res) {
        for (int k = 0; k < Rodadas; ++k) {
            TqzEspecie e;
            e.SetNome(QStringLiteral("Vale %1").arg(k));
            e.SetTipo(2);
            juntos.arrive_and_wait();
            res[size_t(k)] = t.salva(e, true);
        }
    };
    std::thread ta(salvaKinds, std::ref(a), std::ref(ra));
    std::thread tb(salvaKinds, std::ref(b), std::ref(rb));
    ta.join();
    tb.join();
    for (int k = 0; k < Rodadas; ++k) {
        const std::vector<int> codigos = {std::min(ra[size_t(k)], rb[size_t(k)]),
                                          std::max(ra[size_t(k)], rb[size_t(k)])};
        EXPECT_EQ(codigos, (std::vector<int>{qz::ResOk, qz::ResItemRepetido})) << "round " << k;
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Especie WHERE Nome = :n"),
                        {{QStringLiteral("n"), Variant(QStringLiteral("Vale %1").arg(k))}}),
                  QStringLiteral("1"))
            << "round " << k;
    }
    // "vale 0 " is the same name to a cashier.
    TqzEspecie igual;
    igual.SetNome(QStringLiteral(" vale 0 "));
    EXPECT_EQ(a.salva(igual, true), qz::ResItemRepetido);
}

TEST_P(SharedObjectSaves, FourTerminalsSellWhileAFifthSavesTheConfiguration) {
    constexpr int Terminais = 4;
    constexpr int VendasPorTerminal = 60;
    constexpr int Salvamentos = 200;
    std::atomic<int> vendasFalhas{0};
    std::atomic<int> primeiraFalha{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < Terminais; ++c)
        threads.emplace_back([&, c] {
            TqzNXServRemoto proxy;
            int codigo = -1;
            try {
                codigo = test::entraComoAdmin(proxy, server->port());
            } catch (const std::exception &) {
            }
            for (int n = 0; n < VendasPorTerminal; ++n) {
                const double q = 1 + (c + n) % 3;
                auto me = test::makeSale({{store.produtos[0], q, Currency::fromString("2.35")}},
                                         {{test::EspecieDinheiro, Currency::fromString("2.35") * q}});
                const int r = codigo == 0 ? proxy.SalvaMovEst(*me) : codigo;
                if (r != 0) {
                    ++vendasFalhas;
                    primeiraFalha = r;
                }
            }
        });
    Terminal config(server->port());
    ASSERT_GT(config.handle, 0);
    std::vector<int> falhasConfig;
    // The settings the engine reads while it posts: the commission and the current-account switch.
    for (int i = 1; i <= Salvamentos; ++i) {
        const int r = config.configura([i](TqzConfig &c) {
            c.ComissaoPerc = i % 7;
            c.SetParameters(i % 2 ? QStringLiteral("DebitoCC=S") : QStringLiteral("DebitoCC=N"));
        });
        if (r != 0) falhasConfig.push_back(r);
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(vendasFalhas.load(), 0) << "the first refused with " << primeiraFalha.load() << "\n"
                                      << server->logText().right(2000).toStdString();
    EXPECT_TRUE(falhasConfig.empty()) << falhasConfig.size();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 4")),
              QString::number(Terminais * VendasPorTerminal));
    const QString cadeia = test::verificaCadeiaEstoque(*db, store.produtos[0]);
    EXPECT_TRUE(cadeia.isEmpty()) << cadeia.toStdString();
    EXPECT_DOUBLE_EQ(configGravada()->ComissaoPerc, Salvamentos % 7);
    EXPECT_EQ(config.canal.request(qz::ReqKeepAlive).result, qz::ResOk) << "the server is alive";
}

TEST_P(SharedObjectSaves, AUserNameLongerThanItsColumnIsRefusedAndALongDescriptionIsCutOnce) {
    Terminal t(server->port());
    ASSERT_GT(t.handle, 0);
    const QString nome20 = QStringLiteral("joana.maria.silva.sa");
    ASSERT_EQ(nome20.size(), 20);
    const QString nome21 = nome20 + QStringLiteral("o");
    const QString antes = test::dumpTables(*db, {QStringLiteral("Usuario")});

    TqzUsuario longo;
    longo.SetUsername(nome21);
    EXPECT_EQ(t.salva(longo, true), qz::ResRegistroInvalido);
    EXPECT_EQ(test::dumpTables(*db, {QStringLiteral("Usuario")}), antes) << "nothing stored, not even cut";
    EXPECT_TRUE(server->logText().contains(QStringLiteral("tem 21 caracteres")));

    TqzUsuario cabe;
    cabe.SetUsername(nome20);
    EXPECT_EQ(t.salva(cabe, true), qz::ResOk);
    EXPECT_EQ(valor(QStringLiteral("SELECT Username FROM Usuario WHERE Username = :u"),
                    {{QStringLiteral("u"), Variant(nome20)}}),
              nome20);

    // A payment kind's name is a description: stored cut to its 40 characters, the cut logged once.
    for (int k = 0; k < 2; ++k) {
        TqzEspecie e;
        e.SetNome(QStringLiteral("Cartão de crédito da rede %1 em parcelas sem juros").arg(k));
        EXPECT_EQ(t.salva(e, true), qz::ResOk);
    }
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM Especie WHERE Nome LIKE :n"),
              {{QStringLiteral("n"), Variant(QStringLiteral("Cartão de crédito da rede _ em parcelas%"))}}),
        QStringLiteral("2"));
    EXPECT_EQ(server->logText().count(QStringLiteral("Especie.Nome")), 1) << server->logText().toStdString();
}

QZ_DB_BACKENDS(SharedObjectSaves);
