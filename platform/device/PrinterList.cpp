#include "platform/device/PrinterList.h"

#include <QProcess>

namespace qz::device {

namespace {
constexpr int PrinterListTimeoutMs = 15000;
}

QStringList printerNames() {
    QProcess lpstat;
    lpstat.setProgram(QStringLiteral("lpstat"));
    lpstat.setArguments({QStringLiteral("-e")});
    lpstat.start();
    if (!lpstat.waitForFinished(PrinterListTimeoutMs) || lpstat.exitStatus() != QProcess::NormalExit) {
        lpstat.kill();
        lpstat.waitForFinished();
        return {};
    }
    QStringList names;
    for (const QString &line : QString::fromUtf8(lpstat.readAllStandardOutput()).split(u'\n')) {
        const QString name = line.trimmed();
        if (!name.isEmpty()) names.append(name);
    }
    return names;
}

QString defaultPrinter() {
    for (const char *var : {"LPDEST", "PRINTER"}) {
        const QString name = qEnvironmentVariable(var).trimmed();
        if (!name.isEmpty()) return name;
    }
    QProcess lpstat;
    lpstat.setProgram(QStringLiteral("lpstat"));
    lpstat.setArguments({QStringLiteral("-d")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    lpstat.setProcessEnvironment(env);
    lpstat.start();
    if (!lpstat.waitForFinished(PrinterListTimeoutMs) || lpstat.exitStatus() != QProcess::NormalExit) {
        lpstat.kill();
        lpstat.waitForFinished();
        return {};
    }
    // "system default destination: NAME"; "no system default destination" gives no name.
    const QString out = QString::fromUtf8(lpstat.readAllStandardOutput()).trimmed();
    const QString prefix = QStringLiteral("system default destination:");
    return out.startsWith(prefix) ? out.mid(prefix.size()).trimmed() : QString();
}

QString findPrinter(const QString &name) {
    for (const QString &p : printerNames())
        if (p.compare(name, Qt::CaseInsensitive) == 0) return p;
    return {};
}

} // namespace qz::device
