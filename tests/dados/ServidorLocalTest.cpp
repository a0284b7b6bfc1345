// The start of the store server on this PC.
#include <csignal>

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalServer>

#include "DadosFixture.h"
#include "objects/qzCompCliente.h"
#include "objects/qzLocalIni.h"
#include "objects/qzNXServRemoto.h"
#include "shell/ServidorLocal.h"

namespace qz::test {
namespace {

TEST(ServidorLocalTest, StartsOnlyForThisPcWithTheProgramThereAndNoServerAnswering) {
    QTemporaryDir pasta;
    const QString programa = pasta.filePath(QStringLiteral("qelserv"));
    ASSERT_TRUE(QFile::link(QStringLiteral(QZ_QELSERV), programa));
    struct Caso {
        const char *ultimo;
        bool temPrograma;
        bool respondendo;
        bool inicia;
    };
    const Caso casos[] = {
        {"127.0.0.1", true, false, true},   {"localhost", true, false, false},
        {"", true, false, false},           {"auto", true, false, false},
        {"127.0.0.1 ", true, false, false}, {"127.0.0.1", false, false, false},
        {"127.0.0.1", true, true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string("'") + c.ultimo + "' programa " + (c.temPrograma ? "sim" : "não") +
                     " respondendo " + (c.respondendo ? "sim" : "não"));
        EXPECT_EQ(TServidorLocal::Precisa(QString::fromLatin1(c.ultimo),
                                          c.temPrograma ? programa : pasta.filePath(QStringLiteral("nada")),
                                          c.respondendo),
                  c.inicia);
    }
}

// A listening socket is enough to count as answering; the test never accepts the connection. The
// first call, before anything listens on the unique name, must give false.
TEST(ServidorLocalTest, AServerAnsweringOnTheLocalSocketIsSeen) {
    const QString nome = uniqueLocalName();
    EXPECT_FALSE(TServidorLocal::Responde(nome, 200));
    QLocalServer s;
    ASSERT_TRUE(s.listen(nome));
    EXPECT_TRUE(TServidorLocal::Responde(nome, 1000));
}

// With this PC as the last server and no server running, the module starts qelserv from its folder, logs in
// to it and opens the store it made; a second start finds it running and starts none.
TEST(ServidorLocalTest, ModuleStartsTheLocalServerAndConnectsToIt) {
    ProgramaAdmin admin;
    ServidorNestePc servidor(admin);
    const QString &nome = servidor.nome();
    {
        TDados dados;
        ASSERT_NE(dados.ServidorLocal(), nullptr);
        // Handed over before the check on the Pid, so servidor knows the process even if the test
        // stops there.
        servidor.iniciado(dados.ServidorLocal()->Pid());
        ASSERT_GT(dados.ServidorLocal()->Pid(), 0);
        // A started process is not yet a listening one, so the login waits up to 20 seconds for
        // the socket.
        ASSERT_TRUE(espera([&] { return TServidorLocal::Responde(nome, 200); }, 20000));
        // Server, user and password have to be in place before SetAtivo, which makes the
        // connection.
        dados.ServRem().SetServerName(QStringLiteral("127.0.0.1"));
        dados.CM().Username = QStringLiteral("admin");
        dados.CM().Senha.clear();
        dados.CM().SetAtivo(true);
        ASSERT_TRUE(dados.AbreDB()) << admin.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(dados.UrlDB(), QStringLiteral("sqlite:") + admin.pasta() + QStringLiteral("/data/qel.db"));
    }
    // The first module is already destroyed here, so a null ServidorLocal also shows that the
    // server process outlives the module that started it.
    TDados outra;
    EXPECT_EQ(outra.ServidorLocal(), nullptr);
}

} // namespace
} // namespace qz::test
