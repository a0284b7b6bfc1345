// The closed cash sessions list on a real store: only the user's own sessions without right 17, the
// reopening history in the remarks, a refused reprocessing that says why, and a correction that recomputes
// the break.
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "PostingStore.h"
#include "TestDatabases.h"
#include "customers/RegistraCaixa.h"
#include "customers/qzaFrmCorrigeDataCaixa.h"
#include "customers/qzafbCaixasA.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;
using widgets::MessageAnswer;
using widgets::MessageRequest;

// Fixture for the tests of the closed sessions list. A test makes its sessions through sessao(),
// builds the list with lista(), picks a row with escolhe() and clicks the frame's own buttons,
// then compares the grid, the recorded messages and the Caixa table. The tests share the one frame
// held here, so a second lista() replaces the first.
class CaixasAnteriores : public LojaAberta {
protected:
    // A skip or fatal failure in the base SetUp() leaves only that function, so it is tested here
    // before anything uses the store.
    void SetUp() override {
        LojaAberta::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegistraCaixa();
        // Questions get Yes and plain information gets Ok, so a click on a button runs through to
        // its end without waiting. The texts are kept in the order shown.
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            return r.kind == MessageRequest::Kind::Information ? MessageAnswer::Ok : MessageAnswer::Yes;
        });
    }
    // The frame goes before the base fixture is torn down. Left to the member's destructor, it
    // would live on past LojaAberta::TearDown().
    void TearDown() override {
        BaseDialog::setDriver({});
        frame.reset();
        LojaAberta::TearDown();
    }
    // A session opened and closed through the server by the module's user; its number.
    std::int32_t sessao(const char *saldo, const char *venda = nullptr) {
        const std::int32_t cx = abreCaixa(dinheiro(saldo));
        EXPECT_GT(cx, 0);
        if (venda) {
            const std::int64_t p = produto(QStringLiteral("Caneta"));
            // One unit, paid in full in cash. With sessao("80", "20") the session starts with 80
            // and takes 20, so 100 is expected in it. The sale is saved while the session is still
            // open.
            auto me = makeSale({{p, 1, dinheiro(venda)}}, {{EspecieDinheiro, dinheiro(venda)}});
            dados->CM().SalvaMovEst(*me);
        }
        dados->CM().FecharCaixa(cx, Currency());
        dados->RefreshCaixaAberto();
        return cx;
    }
    // Builds a new frame, so the rights are those of the user logged in at the time of the call.
    // The frame has no parent widget and belongs to the unique_ptr; the returned reference ends
    // with the next lista() or frame.reset().
    TfbCaixasA &lista() {
        frame.reset(TFrmBase::Cria<TfbCaixasA>(nullptr));
        frame->AtualizaDireitos();
        frame->FiltraDados();
        return *frame;
    }
    // The numbers come in row order, so comparing them checks the sorting as well as the content.
    QList<int> numeros() {
        const auto &s = frame->grid->model()->snapshot();
        QList<int> n;
        for (int r = 0; r < s.rowCount(); ++r)
            n << s.value(r, s.fieldIndex(QStringLiteral("ID"))).toInt();
        return n;
    }
    // Chooses by session number, not by position. A number that is not listed leaves the current
    // row as it was, with no failure.
    void escolhe(std::int32_t caixa) {
        const auto &s = frame->grid->model()->snapshot();
        for (int r = 0; r < s.rowCount(); ++r)
            if (s.value(r, s.fieldIndex(QStringLiteral("ID"))).toInt() == caixa)
                frame->grid->setCurrentDataRow(r);
    }

    FormatoBrasil formato;
    QStringList mensagens;
    std::unique_ptr<TfbCaixasA> frame;
};

TEST_P(CaixasAnteriores, WithoutRight17AUserSeesOnlyHisOwnClosedSessions) {
    EXPECT_NE(FramesPri::Classe(QStringLiteral("TfbCaixasA")), nullptr);
    const std::int32_t doAdmin = sessao("10");
    usuario(QStringLiteral("bia"), QStringLiteral("17=N\r\n"));
    entraNaLojaComo(dados, QStringLiteral("bia"));
    RegistraCaixa();
    const std::int32_t daBia = sessao("20");
    // A third session stays open. The assertion makes sure that it is a new one with a higher
    // number; otherwise its absence from the list would prove nothing.
    const std::int32_t aberto = abreCaixa(dinheiro("5"));
    ASSERT_GT(aberto, daBia);
    lista();
    EXPECT_EQ(numeros(), QList<int>{daBia});
    EXPECT_FALSE(frame->cmTotalizar->isEnabled());
    EXPECT_FALSE(frame->cmCorrigir->isEnabled());
    frame.reset();
    entraNaLojaComo(dados, QStringLiteral("admin"));
    RegistraCaixa();
    lista();
    EXPECT_EQ(numeros(), (QList<int>{daBia, doAdmin})) << "newest first, the open session left out";
}

TEST_P(CaixasAnteriores, ReopeningAndClosingAgainShowsTheHistoryAfterTheRemarks) {
    const std::int32_t cx = sessao("10");
    // A known remark is written straight to the table, so that the exact point where the history
    // begins can be checked.
    executa(QStringLiteral("UPDATE Caixa SET Obs = :o WHERE ID = :id"),
            {{"o", Variant(QStringLiteral("Conferido"))}, {"id", Variant(cx)}});
    lista();
    escolhe(cx);
    frame->cmReabrir->click();
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Confirma reabertura do caixa %1?").arg(cx),
                                      QStringLiteral("Caixa reaberto com Sucesso!")}));
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT Aberto FROM Caixa WHERE ID = :id"), {{"id", Variant(cx)}}).toBool());
    // Read without another FiltraDados(): the button refreshes the list by itself. The closing
    // below goes past the frame, so there the test has to filter again.
    EXPECT_EQ(numeros(), QList<int>{}) << "an open session is not listed";
    dados->CM().FecharCaixa(cx, Currency());
    frame->FiltraDados();
    const auto &s = frame->grid->model()->snapshot();
    ASSERT_EQ(s.rowCount(), 1);
    const QString obs = s.value(0, s.fieldIndex(QStringLiteral("Obs_and_historico"))).toString();
    // The remarks and the history follow each other directly.
    EXPECT_TRUE(obs.startsWith(QStringLiteral("ConferidoUsuário: admin reabriu o caixa em ")))
        << obs.toStdString();
    // The first history entry follows the remark with no separator, while the later one starts on
    // its own line.
    EXPECT_TRUE(obs.contains(QStringLiteral("\r\nUsuário: admin fechou o caixa em "))) << obs.toStdString();
}

TEST_P(CaixasAnteriores, ReprocessingASessionThatIsOpenAgainSaysWhyAndChangesNothing) {
    const std::int32_t cx = sessao("10", "4.44");
    lista();
    escolhe(cx);
    // Another terminal reopens it while the list still shows it closed.
    dados->ReAbreCaixa(cx);
    // Read after the reopening, so that the comparison at the end covers the reprocessing alone.
    const Currency total =
        moeda(QStringLiteral("SELECT TotalFinal FROM Caixa WHERE ID = :id"), {{"id", Variant(cx)}});
    frame->cmReprocessar->click();
    // The confirmation comes first and is answered Yes, then the refusal. Both entries are indexed
    // below, hence the ASSERT.
    ASSERT_EQ(mensagens.size(), 2) << mensagens.join(u'|').toStdString();
    EXPECT_TRUE(
        mensagens[0].startsWith(QStringLiteral("Deseja realmente reprocessar o caixa n.%1 de ").arg(cx)));
    EXPECT_TRUE(mensagens[1].startsWith(QStringLiteral("Erro Qel (501)"))) << mensagens[1].toStdString();
    EXPECT_TRUE(mensagens[1].contains(
        QStringLiteral("O reprocessamento de caixa só pode ser realizado em caixas que já foram fechados")));
    EXPECT_EQ(moeda(QStringLiteral("SELECT TotalFinal FROM Caixa WHERE ID = :id"), {{"id", Variant(cx)}}),
              total);
}

// The session opens with 80 and sells 20, so 100 is expected. Correcting the counted balance to 95
// must give a break of 95 - 100 = -5.
TEST_P(CaixasAnteriores, ACorrectionOfTheCountedBalanceRecomputesTheBreak) {
    ConfigGlobal().PedirSaldoF = true;
    ConfigGlobal().PedirSaldoI = true;
    const std::int32_t cx = sessao("80", "20");
    lista();
    escolhe(cx);
    // The driver must be in place before the click, because the dialog runs inside it. The text is
    // selected first so that the typed amount replaces the old one, and Ctrl+Enter confirms.
    BaseDialog::setDriver([](BaseDialog &d) {
        auto *f = qobject_cast<TFrmCorrigeDataCaixa *>(&d);
        ASSERT_NE(f, nullptr);
        f->edSaldoF->setFocus();
        f->edSaldoF->selectAll();
        QTest::keyClicks(f->edSaldoF, QStringLiteral("95,00"));
        QTest::keyClick(f->edSaldoF, Qt::Key_Return, Qt::ControlModifier);
    });
    frame->cmCorrigir->click();
    EXPECT_EQ(mensagens, QStringList{});
    EXPECT_EQ(moeda(QStringLiteral("SELECT SaldoF FROM Caixa WHERE ID = :id"), {{"id", Variant(cx)}}),
              dinheiro("95"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Quebra FROM Caixa WHERE ID = :id"), {{"id", Variant(cx)}}),
              dinheiro("-5"));
}

// The list as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(CaixasAnteriores, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Only one backend writes the picture; otherwise both would write to the same file name.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    sessao("80", "20");
    sessao("100", "7.35");
    lista();
    frame->resize(1000, 400);
    frame->show();
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QDir(pasta).filePath(QStringLiteral("closed-cash-sessions.png"))));
}

INSTANTIATE_TEST_SUITE_P(Backends, CaixasAnteriores, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
