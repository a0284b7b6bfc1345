// The programs as files: a store server copied alone into a fresh folder still carries its release, so the
// admin program logs in against it; the admin program's command line prints its usage and starts nothing.
#include <csignal>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "AdminTeste.h"
#include "base/qzVersaoInfo.h"
#include "platform/os/VersionBlock.h"
#include "shell/Dados.h"

namespace qz::test {
namespace {

// Works on the built executables, whose paths come from QZ_QELSERV and QZ_QELADMIN. The first test
// swaps the fixture's server for a lone copy of the file and then logs in through the admin
// program started by the fixture. The second runs the admin program as a child process through
// executa and judges it by exit code, output streams and the files it leaves. Both use temporary
// folders, so anything unexpected found there came from the run.
class Programa : public AdminTeste {};

TEST_F(Programa, AStoreServerCopiedAloneIntoAFreshFolderKeepsItsReleaseAndTheAdminLogsIn) {
    server.signal(SIGTERM);
    // The old server must have exited before the copy is started in its place.
    ASSERT_TRUE(server.waitExit().has_value());
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString copia = pasta.filePath(QStringLiteral("qelserv"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QZ_QELSERV), copia));
    // Proves that the copy has no companion file beside it from which it could read its release.
    ASSERT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("qelserv")});
    EXPECT_EQ(TqzVersaoInfo::FromFile(copia).GetProgShortVer(), TqzVersaoInfo::Get().GetProgShortVer());
    // Without this, two programs that both lack a release could still compare as equal above.
    EXPECT_NE(TqzVersaoInfo::Get().GetVersaoRelease(), 0);
    server.setProgram(copia);
    ASSERT_TRUE(server.start()) << server.output().toStdString();

    iniciaAtePasso9();
    ASSERT_TRUE(prog->Dados()->CM().Ativo()) << mensagens.join(u'|').toStdString();
    EXPECT_EQ(prog->Dados()->CM().UsuarioAtual().Username(), "admin");
}

struct SaidaPrograma {
    // Stays -1 after a timeout or a crash. The cases expect 0 or 2, so either failure is told
    // apart from a real exit code.
    int codigo = -1;
    QString saida, erro;
};

SaidaPrograma executa(const QStringList &args, const QString &pasta) {
    QProcess p;
    p.setWorkingDirectory(pasta);
    // No display: the usage needs none.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QZ_QELADMIN), args);
    SaidaPrograma s;
    if (!p.waitForFinished(10000)) {
        p.kill();
        // Waits for the killed process to be gone before p is destroyed; the caller gets code -1
        // and empty texts.
        p.waitForFinished();
        return s;
    }
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.saida = QString::fromLocal8Bit(p.readAllStandardOutput());
    s.erro = QString::fromLocal8Bit(p.readAllStandardError());
    return s;
}

TEST(ProgramaAdmin, HelpAndUnknownOptionsPrintTheUsageAndStartNothing) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    struct Caso {
        QStringList args;
        int codigo;
        bool naSaidaDeErro;
        const char *trecho;
    };
    // Help ends with 0 and writes to standard output, even after a valid --home. An unknown
    // option, or --home without its folder, ends with 2 and writes to the error output, where the
    // usage follows as well.
    const Caso casos[] = {
        {{"--help"}, 0, false, "Uso: qeladmin"},
        {{"-h"}, 0, false, "Uso: qeladmin"},
        {{"--home", pasta.path(), "--help"}, 0, false, "Uso: qeladmin"},
        {{"--nada"}, 2, true, "opção desconhecida: --nada"},
        {{"afterinst", "-x"}, 2, true, "opção desconhecida: -x"},
        {{"--home"}, 2, true, "--home"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const SaidaPrograma s = executa(c.args, pasta.path());
        EXPECT_EQ(s.codigo, c.codigo) << s.erro.toStdString();
        const QString &texto = c.naSaidaDeErro ? s.erro : s.saida;
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.trecho))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Uso: qeladmin"))) << texto.toStdString();
    }
    // No settings file, no logs: neither in the folder it ran in nor beside the program.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
} // namespace qz::test
