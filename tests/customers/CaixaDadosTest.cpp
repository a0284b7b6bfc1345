// The cash statement module reached from the main data module: closing with the automatic report computes
// the closed session's statement through the slot, and closing the database drops the module.
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "TestDatabases.h"
#include "customers/RegistraCaixa.h"
#include "engine/qzDMCaixa.h"
#include "objects/qzConfig.h"
#include "platform/db/MemTable.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

// Runs the real close of a session with the dialogs replaced by lambdas in the shared slots of
// DialogosDados(). The counted balance goes from the slot into FechaCaixa(), which fills the range
// and totals that the test then reads from DmCaixa().
class CaixaDados : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        RegistraCaixa();
    }
    void TearDown() override {
        auto &d = DialogosDados();
        // The slots outlive the test, and one holds a lambda returning a reference to a local
        // table, so they are emptied before another test can call them.
        d.TdmCaixa_Processa = nullptr;
        d.TdmCaixa_FCXRange = nullptr;
        d.TdmCaixa_FPeriodo = nullptr;
        d.TdmCaixa_SetFPeriodo = nullptr;
        d.TdmCaixa_mPeriodo = nullptr;
        d.TFrmFecharCaixa_Fechar = nullptr;
        d.TFrmAbrirCaixa_Abrir = nullptr;
        d.TqzConfigRecibo_ImpressoraOk = nullptr;
        ConfigGlobal().RelCaixaAuto = false;
        LojaAberta::TearDown();
    }
};

TEST_P(CaixaDados, ClosingWithTheAutomaticReportComputesTheStatementAndClosingTheDatabaseDropsIt) {
    const std::int32_t id = abreCaixa(Currency::fromString(QStringLiteral("42.17")));
    ASSERT_GT(id, 0);
    ConfigGlobal().PedirSaldoF = true;
    ConfigGlobal().RelCaixaAuto = true;
    auto &d = DialogosDados();
    // Stands in for the dialog: true means confirmed, with 40.00 counted.
    d.TFrmFecharCaixa_Fechar = [](Currency &saldo, QString &, QString &) {
        saldo = Currency::fromString(QStringLiteral("40.00"));
        return true;
    };
    db::MemTable periodo;
    periodo.addField(QStringLiteral("dataIni"), db::FieldType::DateTime);
    periodo.addField(QStringLiteral("dataFim"), db::FieldType::DateTime);
    periodo.addField(QStringLiteral("User"), db::FieldType::String, 30);
    // Hands out the local table by reference, so periodo must live until FechaCaixa() has
    // returned.
    d.TdmCaixa_mPeriodo = [&]() -> db::MemTable & { return periodo; };
    // No printer: the report stops before printing.
    d.TqzConfigRecibo_ImpressoraOk = [](int) { return false; };

    dados->FechaCaixa();
    TdmCaixa &cx = dados->DmCaixa();
    ASSERT_EQ(cx.CXRange().Count(), 1);
    EXPECT_EQ(cx.CXRange().CaixaMin(), std::uint32_t(id));
    // Row 20 holds counted minus expected: 40.00 - 42.17 = -2.17, negative for missing cash.
    ASSERT_TRUE(cx.mtTot.locate(QStringLiteral("Item"), {Variant(20)}));
    EXPECT_EQ(cx.mtTot.field(QStringLiteral("Total")).asCurrency(),
              Currency::fromString(QStringLiteral("-2.17")));
    EXPECT_EQ(d.TdmCaixa_FCXRange().Inicio, cx.CXRange().DataI);
    d.TdmCaixa_SetFPeriodo(true);
    EXPECT_TRUE(d.TdmCaixa_FPeriodo());

    // cx refers to the module being dropped, so it must not be used after this call.
    dados->FecharDB();
    EXPECT_THROW(dados->DmCaixa(), std::runtime_error);
}

} // namespace

QZ_DB_BACKENDS(CaixaDados);

} // namespace qz::test
