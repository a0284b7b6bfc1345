// The cash report that closing the register prints, against the real store server: the printer, the roll
// and the serial choice of print kind 8 come from this terminal's receipt options as a user sets them.
#include <gtest/gtest.h>

#include "FilaImpressaoTeste.h"
#include "LojaAberta.h"
#include "objects/qzConfig.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/InstalaImpressao.h"
#include "printing/qzaConfigRecibo.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

constexpr std::uint8_t kRelCaixa = 8;

// Runs the real FechaCaixa with the cash module's hooks replaced by lambdas that record which
// output was asked for. The receipt options and the two settings it changes are global, so SetUp
// copies them first and TearDown puts them back.
class RelatorioCaixa : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A failed assertion or a skip in the base only leaves the base's function, so it has to
        // be checked here before the store is used.
        if (HasFatalFailure() || IsSkipped()) return;
        recibo = gRecibo();
        relAuto = ConfigGlobal().RelCaixaAuto;
        pedirSaldo = ConfigGlobal().PedirSaldoF;
        InstalaImpressao();
        ConfigGlobal().RelCaixaAuto = true;
        ConfigGlobal().PedirSaldoF = false;
        // Closing asks for confirmation, so questions are answered Yes and other boxes Ok. The
        // texts are kept for the check at the end of the test.
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            programa.mensagens << r.text;
            return r.kind == widgets::MessageRequest::Kind::Question ? widgets::MessageAnswer::Yes
                                                                     : widgets::MessageAnswer::Ok;
        });
        // The cash module's part, which its own screen fills.
        periodo.addField(QStringLiteral("dataIni"), db::FieldType::DateTime);
        periodo.addField(QStringLiteral("dataFim"), db::FieldType::DateTime);
        periodo.addField(QStringLiteral("User"), db::FieldType::WideString, 40);
        periodo.open();
        TDialogosDados &d = DialogosDados();
        d.TdmCaixa_Processa = [](std::int32_t) { return Currency(); };
        d.TdmCaixa_mPeriodo = [this]() -> db::MemTable & { return periodo; };
        // A fixed range, from 8:00 to 19:00 of one day, keeps the test independent of the clock.
        d.TdmCaixa_FCXRange = [] {
            return TCXRangeCaixa{DateTime::encode(2026, 12, 17, 8), DateTime::encode(2026, 12, 17, 19)};
        };
        d.TdmCaixa_FPeriodo = [] { return false; };
        d.TdmCaixa_SetFPeriodo = [](bool) {};
        // Builds a hook that notes its path and the printer it was given. The path is held as a
        // bare pointer, which is fine for the string literals passed below.
        const auto saida = [this](const char *caminho) {
            return [this, caminho](const QString &aImpressora) {
                EXPECT_EQ(periodo.recordCount(), 1) << "the period is there while the report prints";
                saidas << QStringLiteral("%1 %2").arg(QLatin1String(caminho), aImpressora);
            };
        };
        d.repCaixa_Bob_ImprimeSerial = saida("serial");
        d.repCaixa_Bob_ImprimeTexto = saida("texto");
        d.repCaixa_Mostra = [this] { saidas << QStringLiteral("tela"); };
    }
    void TearDown() override {
        gRecibo() = recibo;
        ConfigGlobal().RelCaixaAuto = relAuto;
        ConfigGlobal().PedirSaldoF = pedirSaldo;
        LojaAberta::TearDown();
    }

    TqzConfigRecibo recibo;
    bool relAuto = true;
    bool pedirSaldo = true;
    db::MemTable periodo{QStringLiteral("mPeriodo")};
    QStringList saidas;
};

TEST_P(RelatorioCaixa, ClosingTheRegisterPrintsTheReportWhereTheOptionsSay) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    // No printer, or one that is not installed, prints nothing. The queue without the roll option
    // goes to the screen. The upper-case name must still find the queue and reaches the hook as it
    // was stored. The serial name takes the serial path.
    const struct {
        QString impressora;
        bool bobina;
        QString saida;
    } casos[] = {
        {QString(), true, QString()},
        {QStringLiteral("Impressora removida"), true, QString()},
        {fila.nome(), false, QStringLiteral("tela")},
        {fila.nome().toUpper(), true, QStringLiteral("texto ") + fila.nome().toUpper()},
        {ImpressoraSerialNome(), true, QStringLiteral("serial ") + ImpressoraSerialNome()},
    };
    for (const auto &c : casos) {
        // The previous pass closed its register, so each pass opens a new one.
        const std::int32_t caixa = abreCaixa(Currency::fromString(QStringLiteral("25.37")));
        ASSERT_GT(caixa, 0);
        gRecibo().SetImpressora(kRelCaixa, c.impressora);
        gRecibo().SetRelCXBobina(c.bobina);
        // Leaves only this pass's output to compare.
        saidas.clear();
        dados->FechaCaixa();
        EXPECT_FALSE(
            valor(QStringLiteral("SELECT Aberto FROM Caixa WHERE ID = :id"), {{"id", Variant(caixa)}})
                .toBool());
        EXPECT_EQ(saidas, c.saida.isEmpty() ? QStringList() : QStringList{c.saida})
            << c.impressora.toStdString();
        // Complements the check inside the hooks: one period row while printing, none once
        // FechaCaixa has returned.
        EXPECT_EQ(periodo.recordCount(), 0) << "emptied at the end";
    }
    EXPECT_TRUE(programa.mensagens.contains(QStringLiteral("Deseja realmente fechar o caixa atual?")));
}

INSTANTIATE_TEST_SUITE_P(Backends, RelatorioCaixa, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
