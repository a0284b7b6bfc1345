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

QString findPrinter(const QString &name) {
    for (const QString &p : printerNames())
        if (p.compare(name, Qt::CaseInsensitive) == 0) return p;
    return {};
}

} // namespace qz::device
