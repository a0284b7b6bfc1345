// The admin program's exit code, on the real program: a failed start is no success, and SIGTERM closes it as
// its window's close does.
#include <csignal>

#include <gtest/gtest.h>

#include <QProcess>

#include "AdminTeste.h"

#ifdef QZ_QELADMIN
namespace qz::test {
namespace {

class Saida : public AdminTeste {
protected:
    // Starts the program, waits for the log line, stops it with SIGTERM; the exit code of a normal exit.
    std::optional<int> terminaApos(const QString &linha) {
        escreveIni();
        QProcess admin;
        iniciaQelAdmin(admin, home.path());
        if (!admin.waitForStarted(10000)) return std::nullopt;
        const bool viu = espera([&] { return logDebug().contains(linha); }, 60000);
        EXPECT_TRUE(viu) << linha.toStdString() << "\n" << logDebug().right(3000).toStdString();
        ::kill(pid_t(admin.processId()), SIGTERM);
        if (!admin.waitForFinished(60000)) {
            admin.kill();
            admin.waitForFinished(5000);
            return std::nullopt;
        }
        if (admin.exitStatus() != QProcess::NormalExit) return std::nullopt;
        return admin.exitCode();
    }
};

TEST_F(Saida, SigtermOnTheRunningProgramClosesItCleanlyWithZero) {
    EXPECT_EQ(terminaApos(QStringLiteral("AbreDB 2")), std::optional<int>(0));
    EXPECT_TRUE(logDebug().contains(QStringLiteral("Sinal de término recebido")));
}

TEST_F(Saida, AStoreThatDidNotOpenEndsWithAFailureCodeEvenWhenClosedBySigterm) {
    // Refused before anything is opened; the box waits for nobody once SIGTERM comes.
    iniExtra << QStringLiteral("db=postgresql://127.0.0.1:1/loja");
    const std::optional<int> code = terminaApos(QStringLiteral("não diz o usuário"));
    ASSERT_TRUE(code.has_value()) << "exited normally";
    EXPECT_NE(*code, 0);
}

} // namespace
} // namespace qz::test
#endif
