/*
 * Starts this same test program again with a gtest filter and a generated screen description for
 * Qt's offscreen platform, then judges the run by its exit code and printed summary.
 */
#include "TelaTeste.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace qz::test {

QString rodaNaTela(QSize aTela, const char *aMarca, const QString &aFiltro, int aEsperaMs) {
    QTemporaryDir pasta;
    if (!pasta.isValid()) return QStringLiteral("no temporary folder for the screen configuration");
    const QString nome = QStringLiteral("%1x%2").arg(aTela.width()).arg(aTela.height());
    const QString config = pasta.filePath(nome + QStringLiteral(".json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write ") + config;
    f.write(QStringLiteral(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": %1, "height": %2,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(aTela.width())
                .arg(aTela.height())
                .toUtf8());
    // Closing flushes the text to disk before the child reads it; the folder lives until this
    // function returns, after the child has ended.
    f.close();
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QString::fromLatin1(aMarca), nome);
    filho.setProcessEnvironment(env);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + aFiltro});
    // A child that overruns is killed and waited for, so that its output so far can be returned.
    if (!filho.waitForFinished(aEsperaMs)) {
        filho.kill();
        filho.waitForFinished();
        return QStringLiteral("the run on %1 did not end: ").arg(nome) + QString::fromUtf8(filho.readAll());
    }
    const QString saida = QString::fromUtf8(filho.readAll());
    // Exit code 0 is not enough: gtest also returns it when the filter matches nothing or the test
    // is skipped, and then prints "0 tests".
    if (filho.exitStatus() != QProcess::NormalExit || filho.exitCode() != 0 ||
        !saida.contains(QStringLiteral("[  PASSED  ] 1 test")))
        return saida.isEmpty() ? QStringLiteral("the run on %1 failed").arg(nome) : saida;
    return {};
}

} // namespace qz::test
