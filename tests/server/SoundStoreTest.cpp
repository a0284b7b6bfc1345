// A sound store, made by the server's own first start and posted to through the engine only: the cash
// opening starts the session's cash chain, the credit repairs keep a customer's credit, and every step of
// the maintenance catalogue, run again over it with the step markers removed, leaves it as it was.
#include <map>

#include <gtest/gtest.h>

#include "PostingStore.h"
#include "TestDatabases.h"
#include "engine/LojaDesteMotor.h"
#include "engine/qzDMCaixa.h"
#include "engine/qzDMServ.h"
#include "objects/qzSaldoEsp.h"
#include "objects/qzSalvaCredito.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "server/ServerLog.h"
#include "server/StepCatalogue.h"
#include "server/StoreDatabase.h"

using namespace qz;

namespace lojasa {

Currency din(const char *texto) {
    return Currency::fromString(QString::fromLatin1(texto));
}

std::int64_t insere(db::Table &t, const std::vector<std::pair<const char *, Variant>> &campos) {
    t.append();
    for (const auto &[nome, valor] : campos)
        t.field(QString::fromLatin1(nome)).setVariant(valor);
    t.post();
    return t.field(t.def().autoIncColumn()).asInt64();
}

// Columns a step may set again on a sound store, each with the step that does it.
const QSet<QString> &colunasRecalculadas() {
    static const QSet<QString> c = {
        // the layer's row version, raised on every write: the steps that rewrite rows the Parts ask them to
        // (AjustaDescr_MovEst_Tran, ProcessaRef, CorrigeDataNFTran, ...)
        QStringLiteral("recver"),
        // AjustaCalcTaxaDeRevenda: the stock bought from the purchases, 0 where empty; the resale rate 0
        // where
        // empty
        QStringLiteral("estoqueadquirido"),
        QStringLiteral("taxarevenda"),
        // reprocessaDebCC: the customers' account chain, rebuilt also when the store keeps no account
        QStringLiteral("saldoantcc"),
        QStringLiteral("saldocc"),
    };
    return c;
}

// Every column of every table but the markers, one sorted line per row; with masca, the columns a step may
// set again read as "*".
std::map<QString, QStringList> dumpLoja(db::Database &db, bool masca) {
    std::map<QString, QStringList> s;
    for (QString tab : db.tableNames()) {
        if (tab.compare(QLatin1String("syslog"), Qt::CaseInsensitive) == 0) continue;
        db::Query q(db, QStringLiteral("SELECT * FROM %1").arg(tab));
        q.open();
        const QStringList nomes = q.fieldNames();
        QStringList linhas;
        for (q.first(); !q.eof(); q.next()) {
            QStringList l;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QString nome = nomes[i].toLower();
                if (masca && colunasRecalculadas().contains(nome))
                    l << nome + QStringLiteral("=*");
                else
                    l << nome + QLatin1Char('=') +
                             (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString());
            }
            linhas << l.join(QLatin1Char('|'));
        }
        linhas.sort();
        s[tab.toLower()] = linhas;
    }
    return s;
}

// What differs, table by table: the columns of a row kept (same first column) that changed, rows gone ("-")
// and rows added ("+").
QString diferencas(const std::map<QString, QStringList> &antes,
                   const std::map<QString, QStringList> &depois) {
    QString d;
    for (const auto &[tab, linhas] : depois) {
        std::map<QString, QStringList> velhas, novas;
        for (const QString &l : antes.count(tab) ? antes.at(tab) : QStringList())
            velhas[l.section(u'|', 0, 0)] = l.split(u'|');
        for (const QString &l : linhas)
            novas[l.section(u'|', 0, 0)] = l.split(u'|');
        for (const auto &[chave, v] : velhas) {
            if (!novas.count(chave)) {
                d += QStringLiteral("%1 - %2\n").arg(tab, v.join(u'|'));
                continue;
            }
            const QStringList &n = novas.at(chave);
            for (qsizetype i = 0; i < v.size() && i < n.size(); ++i)
                if (v[i] != n[i]) d += QStringLiteral("%1 %2: %3 -> %4\n").arg(tab, chave, v[i], n[i]);
        }
        for (const auto &[chave, n] : novas)
            if (!velhas.count(chave)) d += QStringLiteral("%1 + %2\n").arg(tab, n.join(u'|'));
    }
    return d;
}

} // namespace lojasa

class SoundStore : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (!db) return;
        {
            server::ServerLog log(QString(), false);
            server::prepareStoreDatabase(*db, log);
        }
        dm = std::make_unique<TDM>(*db);
        dm->Open(false);
        ASSERT_TRUE(LojaDesteMotor(*db));

        TdmCaixa caixa(*dm);
        ASSERT_EQ(caixa.AbreCaixa(QStringLiteral("admin"), false, sessao, lojasa::din("100")), 0);
        produto = lojasa::insere(
            dm->tProduto,
            {{"Descricao", "Caneta"}, {"NaoControlaEstoque", false}, {"CustoUnitario", lojasa::din("1.37")}});
        ana = lojasa::insere(dm->tCli, {{"Nome", "Ana"}, {"Codigo", 1}});

        // A sale paid in cash, with change.
        auto venda = test::makeSale({{produto, 2, lojasa::din("12.685")}},
                                    {{test::EspecieDinheiro, lojasa::din("30")}});
        venda->PagEsp().Itens(0)->peTroco = lojasa::din("4.63");
        ASSERT_EQ(dm->SalvaMovEst(*venda, false), 0);
        vendaDinheiro = venda->ID();

        credito(true, "30");
        // 10.00 of goods paid with the customer's credit.
        auto comCredito = test::makeSale({{produto, 1, lojasa::din("10")}}, {});
        comCredito->SetCliente(std::int32_t(ana));
        comCredito->PagEsp().SetCreditoUsado(lojasa::din("10"));
        comCredito->SetPago(lojasa::din("10"));
        ASSERT_EQ(dm->SalvaMovEst(*comCredito, false), 0);
        credito(true, "20");

        // An order whose payment is pending holds its quantity as pending stock.
        auto pendente = test::makeSale({{produto, 3, lojasa::din("1.25")}}, {});
        pendente->SetPagPend(true);
        pendente->SetPago(Currency());
        ASSERT_EQ(dm->SalvaMovEst(*pendente, false), 0);
    }
    void TearDown() override {
        dm.reset();
        DbTest::TearDown();
    }

    void credito(bool adicionar, const char *valor) {
        TqzSalvaCredito c;
        c.Func = QStringLiteral("admin");
        c.Adicionar = adicionar;
        c.Cliente = std::uint32_t(ana);
        c.Valor = lojasa::din(valor);
        ASSERT_EQ(dm->SalvaCredito(c), 0);
    }
    bool sim(const QString &sql) {
        db::Query q(*db, sql);
        q.open();
        q.setFieldType(q.fieldNames().value(0), db::FieldType::Bool);
        return !q.isEmpty() && q.field(0).asBool();
    }
    QString um(const QString &sql, std::int64_t id = 0) {
        db::Query q(*db, sql);
        if (sql.contains(QLatin1String(":id"))) q.setParam(QStringLiteral("id"), id);
        q.open();
        if (q.isEmpty()) return QStringLiteral("<none>");
        return q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString();
    }
    Currency moeda(const QString &sql, std::int64_t id = 0) {
        db::Query q(*db, sql);
        if (sql.contains(QLatin1String(":id"))) q.setParam(QStringLiteral("id"), id);
        q.open();
        q.setFieldType(q.fieldNames().value(0), db::FieldType::Money);
        return q.isEmpty() ? Currency() : q.field(0).asCurrency();
    }
    Currency valorCred() {
        return moeda(QStringLiteral("SELECT ValorCred FROM Cliente WHERE ID = :id"), ana);
    }

    std::unique_ptr<TDM> dm;
    std::int32_t sessao = 0;
    std::int64_t produto = 0;
    std::int64_t ana = 0;
    std::int32_t vendaDinheiro = 0;
};

TEST_P(SoundStore, TheCashOpeningStartsTheSessionsCashChain) {
    const QString abertura = QStringLiteral("SELECT %1 FROM Tran WHERE Tipo = 38");
    EXPECT_EQ(moeda(abertura.arg(QLatin1String("TotalFinal"))), lojasa::din("100"));
    EXPECT_TRUE(sim(abertura.arg(QLatin1String("MovValor"))));
    EXPECT_NE(um(abertura.arg(QLatin1String("DataNF"))), QStringLiteral("<null>"));
    std::map<int, Currency> saldo;
    EXPECT_EQ(test::verificaCadeiaCaixa(*db, sessao, &saldo), QString());
    // The drawer held the opening 100.00 before the sale took 25.37 in (30.00 less 4.63 of change).
    TListEsp cadeia;
    cadeia.SetAsString(um(QStringLiteral("SELECT PagEspValor FROM Tran WHERE ID = :id"), vendaDinheiro));
    ASSERT_NE(cadeia.SaldoPorID(test::EspecieDinheiro, false), nullptr);
    EXPECT_EQ(cadeia.SaldoPorID(test::EspecieDinheiro, false)->SaldoAnt, lojasa::din("100"));
    EXPECT_EQ(cadeia.SaldoPorID(test::EspecieDinheiro, false)->Valor, lojasa::din("25.37"));
    EXPECT_EQ(saldo[test::EspecieDinheiro], lojasa::din("125.37"));
}

TEST_P(SoundStore, TheCreditRepairsKeepTheCreditTheRequestsLeft) {
    EXPECT_EQ(valorCred(), lojasa::din("40"));
    EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Cancelado IS NULL")), QStringLiteral("0"));
    const TProgressoEv semProgresso;
    dm->CorrigeCreditos(semProgresso);
    dm->AjustaCreditos_Tran(semProgresso);
    dm->CorrigeDebitoCC_SaldoMaior(semProgresso);
    EXPECT_EQ(valorCred(), lojasa::din("40"));
    EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 37")), QStringLiteral("0"));

    // A removal takes from the balance as the request did, and a later addition adds to what is left.
    credito(false, "5.25");
    credito(true, "2.10");
    EXPECT_EQ(valorCred(), lojasa::din("36.85"));
    dm->CorrigeCreditos(semProgresso);
    dm->CorrigeDebitoCC_SaldoMaior(semProgresso);
    EXPECT_EQ(valorCred(), lojasa::din("36.85"));
    EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 37")), QStringLiteral("0"));
}

TEST_P(SoundStore, EveryMaintenanceStepRunAgainLeavesTheStoreAsItWas) {
    const auto antes = lojasa::dumpLoja(*db, true);
    const QString pendente = um(QStringLiteral("SELECT EstoquePend FROM Produto WHERE ID = :id"), produto);
    // The store keeps what tells it this engine's: its creation and its last version.
    db->execute(QStringLiteral("DELETE FROM syslog WHERE Info NOT IN ('lojacriada', 'lastver')"));
    server::StepContext ctx;
    ctx.lastVer = dm->sysLog_lastver();
    ctx.currentVer = dm->FVersaoCurta;
    QStringList rodados;
    for (const server::MaintenanceStep &s : server::maintenanceSteps()) {
        if (!s.body) continue;
        ctx.marker = s.marker;
        s.body(*dm, ctx);
        rodados << s.name;
        ASSERT_FALSE(db->inTransaction()) << s.name.toStdString();
    }
    EXPECT_GT(rodados.size(), 60);
    EXPECT_EQ(um(QStringLiteral("SELECT EstoquePend FROM Produto WHERE ID = :id"), produto), pendente);
    EXPECT_EQ(lojasa::diferencas(antes, lojasa::dumpLoja(*db, true)), QString());
}

QZ_DB_BACKENDS(SoundStore);
