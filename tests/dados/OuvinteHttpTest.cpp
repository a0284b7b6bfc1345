// The local HTTP listener: any GET answers "OK" and raises the window; only loopback reaches it.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QWidget>

#include "DadosFixture.h"
#include "objects/qzLocalIni.h"
#include "shell/OuvinteHttp.h"

namespace qz::test {
namespace {

// Sends the bytes and reads the whole reply, running this thread's events meanwhile.
QByteArray troca(quint16 porta, const QByteArray &pedido) {
    // Each wait gives up after 3000 milliseconds. The end of the reply is recognised by the other
    // side closing the connection, so a listener that kept it open would make this run to the
    // limit and then return what had arrived.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    if (!espera([&] { return s.state() == QAbstractSocket::ConnectedState; }, 3000)) return "sem conexão";
    s.write(pedido);
    QByteArray r;
    espera(
        [&] {
            r += s.readAll();
            return s.state() == QAbstractSocket::UnconnectedState;
        },
        3000);
    // Picks up bytes that came in between the last read in the loop and the end of the wait.
    return r + s.readAll();
}

// The body starts after the blank line, whose separator is 4 bytes long. The reply has to contain
// one, so this is used only on replies with status 200.
QByteArray corpo(const QByteArray &resposta) {
    return resposta.mid(resposta.indexOf("\r\n\r\n") + 4);
}

// The signal count accumulates over the cases, so the expected total does too: it goes 1, 2, 2, 2.
// A refused request that raised the window would push the count past it.
TEST(OuvinteHttpTest, AnyGetAnswersOkAndOtherRequestsAreRefused) {
    ProgramaAdmin programa;
    TDados dados;
    Sinais sinais(dados);
    const quint16 porta = dados.PortaHttp();
    ASSERT_NE(porta, 0);
    struct Caso {
        QByteArray pedido;
        QByteArray status;
        int raises;
    };
    const Caso casos[] = {
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 ", 1},
        {"GET /qualquer/caminho?a=1 HTTP/1.0\r\n\r\n", "HTTP/1.1 200 ", 1},
        {"POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405 ", 0},
        {"lixo\r\n\r\n", "HTTP/1.1 400 ", 0},
    };
    int esperados = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pedido.toStdString());
        const QByteArray r = troca(porta, c.pedido);
        EXPECT_TRUE(r.startsWith(c.status)) << r.toStdString();
        esperados += c.raises;
        if (c.raises) {
            EXPECT_EQ(corpo(r), "OK");
        }
        EXPECT_EQ(sinais.trazerParaFrente, esperados);
    }
}

TEST(OuvinteHttpTest, ListensOnLoopbackOnly) {
    // Asks for port 0 and takes the port really in use from Porta afterwards.
    TOuvinteHttp ouvinte;
    ouvinte.Ativa(0);
    QHostAddress outro;
    // Keeps the last IPv4 address of this computer that is not loopback. Without one there is
    // nothing to try, and the test is skipped.
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (!a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol) outro = a;
    if (outro.isNull()) GTEST_SKIP() << "este computador não tem outro endereço IPv4";
    QTcpSocket s;
    s.connectToHost(outro, ouvinte.Porta());
    EXPECT_FALSE(s.waitForConnected(2000)) << outro.toString().toStdString();
}

TEST(OuvinteHttpTest, BusyPortLeavesTheProgramRunningWithoutListener) {
    TOuvinteHttp ocupa;
    ocupa.Ativa(0);
    ProgramaAdmin programa;
    // Must be set before TDados is created, because the module opens its listener while being
    // constructed. A taken port is then reported only as port 0: no message appears and the timer
    // still runs.
    IniLocal().setValue(DadosCfg::PortaHttp, QString::number(ocupa.Porta()));
    TDados dados;
    EXPECT_EQ(dados.PortaHttp(), 0);
    EXPECT_TRUE(dados.Timer1().isActive());
    EXPECT_TRUE(programa.mensagens.isEmpty());
}

// Raising a minimised window must also restore it. A null window is accepted and gives false.
TEST(OuvinteHttpTest, ForegroundRestoresAMinimisedWindow) {
    QWidget janela;
    janela.showMinimized();
    ASSERT_TRUE(espera([&] { return janela.isMinimized(); }, 2000));
    TDados::ForcaPrimeiroPlano(&janela);
    EXPECT_FALSE(janela.isMinimized());
    EXPECT_TRUE(janela.isVisible());
    EXPECT_FALSE(TDados::ForcaPrimeiroPlano(nullptr));
}

} // namespace
} // namespace qz::test
