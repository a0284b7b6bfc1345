// The keep-alive and the ends of the session when the store server goes away.
#include <csignal>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "DadosFixture.h"
#include "objects/qzCompCliente.h"
#include "objects/qzNXServRemoto.h"

namespace qz::test {
namespace {

const QString MsgFechado = QStringLiteral("A conexão com o servidor foi perdida. O VuzUruzi será fechado.");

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

// A stopped server says so first (11028): the session ends on that event alone, with the timer off.
TEST_F(KeepAliveTest, StoppedServerEndsTheSessionThroughItsEvent) {
    auto dados = loja.entra();
    ASSERT_TRUE(dados->AbreDB());
    Sinais sinais(*dados);
    dados->Timer1().stop();
    loja.servidor().signal(SIGTERM);
    ASSERT_TRUE(espera([&] { return dados->Encerrado(); })) << loja.servidor().logText().toStdString();
    EXPECT_FALSE(dados->CM().Ativo());
    EXPECT_EQ(programa.mensagens, QStringList{MsgFechado});
    EXPECT_EQ(sinais.sessaoEncerrada, 1);
    EXPECT_EQ(sinais.fimDoPrograma, 1);
    EXPECT_TRUE(loja.servidor().logText().contains(QStringLiteral("evento 11028")));
    // Later ticks neither send nor speak again.
    EXPECT_EQ(dados->Timer1Timer(), 0);
    EXPECT_EQ(programa.mensagens.size(), 1);
}

// A killed server sends nothing: the next keep-alive fails on the transport and ends the session.
TEST_F(KeepAliveTest, KilledServerEndsTheSessionAtTheNextKeepAlive) {
    auto dados = loja.entra();
    ASSERT_TRUE(dados->AbreDB());
    Sinais sinais(*dados);
    dados->Timer1().stop();
    loja.servidor().signal(SIGKILL);
    loja.servidor().waitExit();
    EXPECT_NE(dados->Timer1Timer(), 0);
    EXPECT_TRUE(dados->Encerrado());
    EXPECT_FALSE(dados->CM().Ativo());
    EXPECT_FALSE(dados->ServRem().Ativo());
    EXPECT_EQ(sinais.sessaoEncerrada, 1);
    EXPECT_EQ(sinais.fimDoPrograma, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(programa.mensagens, QStringList{MsgFechado});
    EXPECT_EQ(dados->Timer1Timer(), 0);
}

} // namespace
} // namespace qz::test
