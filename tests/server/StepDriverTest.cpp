// The store server's run of the maintenance steps on a real store database: what runs on a new store, at a
// plain restart and on an older store, and what a failing step leaves for the next start.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "engine/qzDMServ.h"
#include "engine/qzSchema.h"
#include "platform/db/Query.h"
#include "server/ServerLog.h"
#include "server/StepDriver.h"

using namespace qz;
using server::MaintenanceStep;
using server::StepFamily;

// Runs server::runMaintenanceSteps with a made-up catalogue on a real store database and compares
// which bodies ran with what syslog holds afterwards. SetUp brings the schema up, opens a TDM on
// it and fixes the program's version at 501. The bodies that passo() builds write to rodou, and
// throw when their name is in falha. Each call of the driver stands for one start of the server on
// the same store, so rodou is cleared between calls. The last test needs no database: it checks
// the program's own catalogue.
class StepDriver : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Without a database the members stay null; TearDown copes, since resetting an empty
        // pointer does nothing.
        if (!db) return;
        upgradeStoreDatabase(*db);
        dm = std::make_unique<TDM>(*db);
        dm->Open(false);
        // Markers are stamped with this number, so the expected lists can name it; the tests
        // change it to play another release.
        dm->FVersaoCurta = 501;
        log = std::make_unique<server::ServerLog>(pasta.path(), false);
    }
    void TearDown() override {
        // dm was made on *db, so it has to go before the base class tears down.
        dm.reset();
        DbTest::TearDown();
    }

    // A step that records its run; falha makes it throw while it is set.
    MaintenanceStep passo(const char *nome, StepFamily f, bool comCorpo = true) {
        // One string serves as both name and marker, so a name in catalogo() is also what marcas()
        // returns once the step is marked. The body starts empty.
        MaintenanceStep s{QString::fromLatin1(nome), QString::fromLatin1(nome), f, {}};
        // Recurring steps carry no marker: a marker would say they are done for good.
        if (f == StepFamily::EveryStart || f == StepFamily::EveryRelease) s.marker.clear();
        // With comCorpo false the body stays an empty std::function, which is how a step without a
        // routine looks to the driver.
        if (comCorpo)
            s.body = [this, nome = s.name](TDM &, const server::StepContext &c) {
                // Recorded before the throw, so a failing step shows in rodou too. The number is
                // the version the store had when the run began, as in "Reparo@480".
                rodou << QStringLiteral("%1@%2").arg(nome).arg(c.lastVer);
                if (falha.contains(nome)) throw std::runtime_error("falhou de propósito");
            };
        return s;
    }
    // The families are mixed on purpose of order: Reparo2 stands behind Reparo to show that a
    // failure does not stop the steps after it, and the two steps without a body show how each
    // family treats them.
    std::vector<MaintenanceStep> catalogo() {
        return {passo("Tipos", StepFamily::EveryRelease),
                passo("Semente", StepFamily::Seed),
                passo("SementeFutura", StepFamily::Seed, false),
                passo("Reparo", StepFamily::Repair),
                passo("ReparoFuturo", StepFamily::Repair, false),
                passo("Sempre", StepFamily::EveryStart),
                passo("Reparo2", StepFamily::Repair),
                passo("Emenda", StepFamily::Mend)};
    }
    QStringList marcas() {
        // The upgrade's own marker is not the driver's.
        qz::db::Query q(
            *db, QStringLiteral("SELECT Info, ver FROM syslog WHERE Info <> 'EstoqueTot' ORDER BY Info"));
        q.open();
        QStringList r;
        // One string per row, such as "Semente 480". The expected lists count on digits sorting
        // before capitals and capitals before small letters: Reparo2, ReparoFuturo, then lastver.
        for (q.first(); !q.eof(); q.next())
            r << QStringLiteral("%1 %2").arg(q.field(0).asString()).arg(q.field(1).asInt());
        return r;
    }

    // Declared before log, so the folder is removed after the log that writes into it is
    // destroyed.
    QTemporaryDir pasta;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<server::ServerLog> log;
    QStringList rodou;
    QStringList falha;
};

TEST_P(StepDriver, ANewStoreRunsItsSeedsAndMarksItsRepairsThenARestartRunsOnlyTheRecurringOnes) {
    EXPECT_TRUE(server::runMaintenanceSteps(*dm, catalogo(), true, *log));
    // A mend runs on the store this engine created too: an earlier release of it wrote those rows.
    EXPECT_EQ(rodou, QStringList({"Tipos@0", "Semente@0", "Sempre@0", "Emenda@0"}));
    // A seed whose routine is not built yet stays unmarked, so the store still gets it once it is.
    EXPECT_EQ(marcas(), QStringList({"Emenda 501", "Reparo 501", "Reparo2 501", "ReparoFuturo 501",
                                     "Semente 501", "lastver 501"}));
    EXPECT_EQ(DM, nullptr) << "the module-wide instance is the driver's only while it runs";

    rodou.clear();
    // The store is now at 501, the program's own version, so Tipos rests; Semente and Emenda are
    // held back by their markers.
    EXPECT_TRUE(server::runMaintenanceSteps(*dm, catalogo(), false, *log));
    EXPECT_EQ(rodou, QStringList({"Sempre@501"}));

    // A newer release runs the release's steps once.
    rodou.clear();
    dm->FVersaoCurta = 502;
    EXPECT_TRUE(server::runMaintenanceSteps(*dm, catalogo(), false, *log));
    // The bodies still see 501, because lastver moves to 502 after the steps.
    EXPECT_EQ(rodou, QStringList({"Tipos@501", "Sempre@501"}));
    EXPECT_TRUE(marcas().contains(QStringLiteral("lastver 502")));
}

TEST_P(StepDriver, AnOlderStoreRunsItsMissingStepsInOrderAndRetriesAFailedOneAtTheNextStart) {
    // sysLog_Add stamps the current FVersaoCurta, so lowering it for two calls leaves "lastver
    // 480" and "Semente 480", a store of release 480.
    dm->FVersaoCurta = 480;
    dm->sysLog_Add(QStringLiteral("lastver"));
    dm->sysLog_Add(QStringLiteral("Semente"));
    dm->FVersaoCurta = 501;
    falha << QStringLiteral("Reparo");
    EXPECT_FALSE(server::runMaintenanceSteps(*dm, catalogo(), false, *log));
    EXPECT_EQ(rodou, QStringList({"Tipos@480", "Reparo@480", "Sempre@480", "Reparo2@480", "Emenda@480"}));
    // ReparoFuturo is absent here, while a new store has it marked: an older store may still need
    // that repair.
    EXPECT_EQ(marcas(), QStringList({"Emenda 501", "Reparo2 501", "Semente 480", "lastver 480"}))
        << "the failed step and the store's version wait for the next start";

    rodou.clear();
    falha.clear();
    EXPECT_TRUE(server::runMaintenanceSteps(*dm, catalogo(), false, *log));
    // Tipos runs a second time although it succeeded before, because lastver was held at 480 by
    // the failure. Reparo2 and Emenda have their markers and do not repeat.
    EXPECT_EQ(rodou, QStringList({"Tipos@480", "Reparo@480", "Sempre@480"}));
    EXPECT_EQ(marcas(),
              QStringList({"Emenda 501", "Reparo 501", "Reparo2 501", "Semente 480", "lastver 501"}));
}

QZ_DB_BACKENDS(StepDriver);

TEST(StepCatalogue, EveryStepOfTheStockSalesCashAndFiscalFamiliesHasItsRoutineInCatalogueOrder) {
    const QStringList esperados = {"AjustaCalcTaxaDeRevenda",
                                   "CorrigeCusto",
                                   "CorrigeCustoT",
                                   "ReprocessaEstoque",
                                   "CorrigeEstoqueNFeCupom",
                                   "NovaLogicaPendentes",
                                   "ReperocessaProduto",
                                   "ProcessaRef",
                                   "ReprocessaEAN",
                                   "AcertaProdForInativo",
                                   "CorrigeStatusProdFor",
                                   "AjustaUIDProdutos",
                                   "CorrigeUIDProdValidade",
                                   "CorrigeIdProdInv",
                                   "Ajusta_ImagensLegadas",
                                   "Apaga_SincrDocs",
                                   "AjustaComissao_Devolucoes",
                                   "AjustaComissao_Tran",
                                   "AjustaDescr_MovEst_Tran",
                                   "AjustaNomeCli_Tran",
                                   "Ajusta_Vendedor",
                                   "AjustaDevolucaoVenda",
                                   "CorrigeDescontos",
                                   "CorrigeDescDevolucoes",
                                   "CorrigeDataNFTran",
                                   "ExpiraOrcamentosPendentes",
                                   "Ajusta_ids_pagto",
                                   "Ajusta_pagesp_entrada_saida_caixa",
                                   "CorrigeErroCancelamentoPagEsp",
                                   "Corrige_Quebra_Cx",
                                   "AjustaCP_Nro_Caixa",
                                   "CorrigeFor_Categ_CP",
                                   "Add_Especie_Vq",
                                   "CriaTefCredenciadora",
                                   "CriaMoedas",
                                   "AcertaTefCredenciadora",
                                   "AjustaCod_Cli",
                                   "AcertaErroUPDATE442",
                                   "AcertaNomeTranNfe",
                                   "CorrigeTotalNF",
                                   "ReplaceNFE",
                                   "SincrNFE",
                                   "AddUF",
                                   "ZerarDF",
                                   "ImportNewDoc"};
    QStringList vistos;
    for (const MaintenanceStep &s : server::maintenanceSteps()) {
        // Steps outside the list may stand anywhere between these; they are passed over, not
        // counted as errors.
        if (!esperados.contains(s.name)) continue;
        vistos << s.name;
        EXPECT_TRUE(bool(s.body)) << s.name.toStdString();
    }
    // Comparing whole lists catches a missing, a repeated and a misplaced step alike.
    EXPECT_EQ(vistos, esperados);
}
