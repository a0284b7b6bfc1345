/*
 * Starts a separate process for a file: an executable file runs itself with the caller's
 * arguments, anything else is handed to xdg-open. ShellOpen goes through ShellExec without
 * waiting, and UrlEncode stands apart from both.
 */
#include "platform/widgets/ShellRoutines.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool ShellExec(const QString &file, const QStringList &parameters, const QString &folder, int timeoutMs,
               bool wait, const QString &verb, int showMode, QWidget *owner) {
    Q_UNUSED(verb);
    Q_UNUSED(showMode);
    Q_UNUSED(owner);
    const QString target = file.trimmed();
    if (target.isEmpty()) return false;
    const QFileInfo info(target);
    QString program = target;
    QStringList arguments = parameters;
    if (!(info.isFile() && info.isExecutable())) {
        // A document, folder or address: the desktop opens it with its own program.
        program = QStringLiteral("xdg-open");
        // The caller's parameters are dropped here, since the opener gets the target alone.
        arguments = QStringList{target};
    }
    if (!wait) return QProcess::startDetached(program, arguments, folder);
    // Owned by the application until the program ends, so that a time-out leaves it running.
    auto *p = new QProcess(QCoreApplication::instance());
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    // A process that fails to start never emits finished, so it has to be deleted from here.
    QObject::connect(p, &QProcess::errorOccurred, p, [p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) p->deleteLater();
    });
    p->setWorkingDirectory(folder);
    p->setProgram(program);
    p->setArguments(arguments);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted()) return false;
    // The outcome is not looked at: a program still running after the time-out, or one that ended
    // with an error code, also gives true.
    p->waitForFinished(timeoutMs < 0 ? -1 : timeoutMs);
    return true;
}

bool ShellOpen(const QString &file, const QStringList &parameters, const QString &folder, QWidget *owner) {
    return ShellExec(file, parameters, folder, -1, false, QStringLiteral("open"), 1, owner);
}

QString UrlEncode(const QString &text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
