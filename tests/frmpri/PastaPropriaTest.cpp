// A terminal with a home folder of its own, on the real program: the store server and the pictures are found
// beside the programs (the build's folder), the data stays in the home folder.
#include <csignal>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "AdminTeste.h"
#include "ServerTestSupport.h"

#ifdef QZ_QELADMIN
namespace qz::test {
namespace {

class PastaPropria : public ::testing::Test {
protected:
    void TearDown() override {
        // The server the program started outlives it, as a shop's does; the test stops it.
        if (servidor > 0) {
            ::kill(pid_t(servidor), SIGTERM);
            espera([this] { return ::kill(pid_t(servidor), 0) != 0; }, 20000);
        }
    }
    QString log() const {
        QString texto;
        const QDir logs(home.filePath(QStringLiteral("logs")));
        for (const QString &nome : logs.entryList({QStringLiteral("*_debug_*.txt")}, QDir::Files, QDir::Name))
            texto += readText(logs.filePath(nome));
        return texto;
    }

    QTemporaryDir home;
    qint64 servidor = 0;
};

TEST_F(PastaPropria, TheProgramsServerAndPicturesAreFoundBesideItAndTheStoreIsMadeInTheHome) {
    ASSERT_TRUE(home.isValid());
    QFile ini(home.filePath(QStringLiteral("vuzuruzi.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("UltimoServidor=127.0.0.1\r\nPortaServidor=%1\r\nNomeLocalServidor=%2\r\n"
                             "DescobertaPorta=0\r\nPortaHttp=0\r\nDebug=S\r\n")
                  .arg(freeLoopbackPort())
                  .arg(uniqueLocalName())
                  .toLatin1());
    ini.close();
    QProcess admin;
    iniciaQelAdmin(admin, home.path());
    ASSERT_TRUE(admin.waitForStarted(10000));
    const bool abriu = espera([&] { return log().contains(QStringLiteral("AbreDB 2")); }, 60000);
    const QString texto = log();
    const auto m =
        QRegularExpression(QStringLiteral("servidor local iniciado: (\\S+) \\(pid (\\d+)\\)")).match(texto);
    if (m.hasMatch()) servidor = m.captured(2).toLongLong();
    ::kill(pid_t(admin.processId()), SIGTERM);
    if (!admin.waitForFinished(60000)) admin.kill();
    ASSERT_TRUE(abriu) << texto.right(3000).toStdString() << admin.readAll().toStdString();
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(QFileInfo(m.captured(1)).absolutePath(), QFileInfo(QStringLiteral(QZ_QELADMIN)).absolutePath());
    EXPECT_FALSE(texto.contains(QStringLiteral("pasta de imagens não encontrada"))) << texto.toStdString();
    // The store and the settings are the home's; nothing of the programs was copied there.
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("data/qel.db"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("qelserv"))));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("imagens"))));
}

} // namespace
} // namespace qz::test
#endif
