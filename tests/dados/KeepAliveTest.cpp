// The keep-alive, and the wait for the store server when it goes away.
#include <csignal>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "DadosFixture.h"
#include "objects/qzCompCliente.h"
#include "objects/qzNXServRemoto.h"
#include "shell/AvisoReconexao.h"

namespace qz::test {
namespace {

class KeepAliveTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString motivo;
        ASSERT_TRUE(loja.inicia(DbKind::Sqlite, &motivo)) << motivo.toStdString();
    }

    ProgramaAdmin programa;
    Loja loja;
};

TEST_F(KeepAliveTest, BeforeLoginNothingIsSentAndTheTimerRunsEveryFiveSeconds) {
    TDados dados;
    Sinais sinais(dados);
    EXPECT_TRUE(dados.Timer1().isActive());
    EXPECT_EQ(dados.Timer1().interval(), 5000);
    EXPECT_EQ(dados.Timer1Timer(), 0);
    EXPECT_FALSE(dados.ServRem().TransporteAtivo());
    EXPECT_FALSE(dados.Encerrado());
    EXPECT_EQ(sinais.fimDoPrograma, 0);
}

TEST_F(KeepAliveTest, LoggedInKeepAliveIsAnsweredAndKeepsTheSession) {
    auto dados = loja.entra();
    ASSERT_TRUE(dados->AbreDB());
    Sinais sinais(*dados);
    EXPECT_EQ(dados->Timer1Timer(), 0);
    EXPECT_EQ(dados->Timer1Timer(), 0);
    EXPECT_TRUE(dados->CM().Ativo());
    EXPECT_EQ(sinais.fimDoPrograma, 0);
    EXPECT_TRUE(programa.mensagens.isEmpty());
}

// A stopped server says so first (11028): on that event alone the module waits for it, with the keep-alive
// off and no box, and logs in again as the same user once it is back.
TEST_F(KeepAliveTest, AStoppedServerIsWaitedForAndTheSessionComesBackAsTheSameUser) {
    auto dados = loja.entra();
    ASSERT_TRUE(dados->AbreDB());
    Sinais sinais(*dados);
    int reconectado = 0;
    QObject::connect(dados.get(), &TDados::Reconectado, [&] { ++reconectado; });
    loja.servidor().signal(SIGTERM);
    ASSERT_TRUE(espera([&] { return dados->EmReconexao(); })) << loja.servidor().logText().toStdString();
    EXPECT_TRUE(loja.servidor().logText().contains(QStringLiteral("evento 11028")));
    ASSERT_TRUE(loja.servidor().waitExit(20000).has_value());
    EXPECT_FALSE(dados->CM().Ativo());
    EXPECT_FALSE(dados->Timer1().isActive());
    ASSERT_NE(dados->AvisoReconexao(), nullptr);
    EXPECT_TRUE(dados->AvisoReconexao()->isVisible());
    // The attempts go on, a few seconds apart, while it is away; each says its number.
    ASSERT_TRUE(espera([&] { return dados->TentativasReconexao() >= 2; }));
    EXPECT_TRUE(dados->AvisoReconexao()->Texto().contains(
        QStringLiteral("Reconectando… (tentativa %1)").arg(dados->TentativasReconexao())))
        << dados->AvisoReconexao()->Texto().toStdString();
    EXPECT_EQ(dados->Timer1Timer(), 0) << "no keep-alive while it waits";
    ASSERT_TRUE(loja.reinicia());
    ASSERT_TRUE(espera([&] { return !dados->EmReconexao(); }, 20000));
    EXPECT_TRUE(dados->CM().Ativo());
    EXPECT_EQ(dados->CM().UsuarioAtual().Username(), QStringLiteral("admin"));
    EXPECT_TRUE(dados->Timer1().isActive());
    EXPECT_EQ(dados->Timer1Timer(), 0);
    EXPECT_EQ(dados->AvisoReconexao(), nullptr);
    EXPECT_EQ(reconectado, 1);
    EXPECT_FALSE(dados->Encerrado());
    EXPECT_EQ(sinais.fimDoPrograma, 0);
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();
}

// A killed server sends nothing: the next keep-alive fails on the transport and the module waits for it.
TEST_F(KeepAliveTest, AKilledServerIsSeenAtTheNextKeepAliveAndWaitedFor) {
    auto dados = loja.entra();
    ASSERT_TRUE(dados->AbreDB());
    Sinais sinais(*dados);
    dados->Timer1().stop();
    loja.servidor().signal(SIGKILL);
    loja.servidor().waitExit();
    EXPECT_NE(dados->Timer1Timer(), 0);
    EXPECT_TRUE(dados->EmReconexao());
    EXPECT_FALSE(dados->CM().Ativo());
    EXPECT_FALSE(dados->ServRem().TransporteAtivo());
    EXPECT_EQ(dados->Timer1Timer(), 0);
    ASSERT_TRUE(loja.reinicia());
    ASSERT_TRUE(espera([&] { return !dados->EmReconexao(); }, 20000));
    EXPECT_TRUE(dados->CM().Ativo());
    EXPECT_EQ(sinais.fimDoPrograma, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();
}

} // namespace
} // namespace qz::test
