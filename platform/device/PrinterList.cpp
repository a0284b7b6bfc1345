/*
 * Runs lpstat, the print system's command-line tool, as a child process and reads from its text
 * which queues exist, which is the default and whether one is stopped or refusing jobs. A name
 * given by the user goes first through findPrinter, then the spelling found there is used to
 * recognise the queue's state lines, which are matched with case. readyPrinter joins both steps
 * and throws DeviceError at the first that fails. The calls block their thread until lpstat ends
 * or the time-out passes.
 */
#include "platform/device/PrinterList.h"

#include <QProcess>

#include "platform/device/DeviceError.h"

namespace qz::device {

namespace {
constexpr int PrinterListTimeoutMs = 15000;

// lpstat's output in the C locale, whose words the state parser reads; empty when it cannot be asked.
QString lpstatC(const QStringList &args) {
    QProcess lpstat;
    lpstat.setProgram(QStringLiteral("lpstat"));
    lpstat.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the other LC_ variables; the rest of the environment, CUPS_SERVER
    // included, is passed on as it is.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    lpstat.setProcessEnvironment(env);
    lpstat.start();
    // False also when lpstat could not be started. A non-zero exit code alone does not discard the
    // output.
    if (!lpstat.waitForFinished(PrinterListTimeoutMs) || lpstat.exitStatus() != QProcess::NormalExit) {
        lpstat.kill();
        lpstat.waitForFinished();
        return {};
    }
    return QString::fromUtf8(lpstat.readAllStandardOutput());
}

// The indented line after a state line is its reason; the print system's own default words say nothing a
// cashier can use.
QString stateReason(const QStringList &lines, qsizetype i) {
    // Only a line starting with a tab belongs to the state line at i: "\tSem papel" gives "Sem
    // papel", while "\tPaused" gives nothing.
    if (i + 1 >= lines.size() || !lines[i + 1].startsWith(u'\t')) return {};
    const QString r = lines[i + 1].trimmed();
    for (const char *own : {"Paused", "Rejecting Jobs", "Rejecting Jobs."})
        if (r == QLatin1String(own)) return {};
    return r;
}

QString withReason(const QString &text, const QString &reason) {
    // One arg() call fills both places, so a "%1" inside the reason stays as written.
    return reason.isEmpty() ? text + u'.' : QStringLiteral("%1: %2.").arg(text, reason);
}

} // namespace

QStringList printerNames() {
    QProcess lpstat;
    lpstat.setProgram(QStringLiteral("lpstat"));
    // Bare names, one per line, with no words to translate, so the locale is left alone here.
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

void ensurePrinterReady(const QString &queue) {
    if (queue.isEmpty()) return;
    // Empty output splits into one empty line that matches neither test, so an unreadable state
    // passes.
    const QStringList lines =
        lpstatC({QStringLiteral("-p"), queue, QStringLiteral("-a"), queue}).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &l = lines[i];
        // The word after the name keeps queue "caixa" from matching the line of "caixa2".
        if (l.startsWith(QStringLiteral("printer %1 disabled").arg(queue)))
            throw DeviceError(
                withReason(
                    QStringLiteral("A impressora \"%1\" está parada no sistema de impressão").arg(queue),
                    stateReason(lines, i))
                    .toStdString());
        if (l.startsWith(QStringLiteral("%1 not accepting").arg(queue)))
            throw DeviceError(withReason(QStringLiteral("A impressora \"%1\" não está aceitando trabalhos no "
                                                        "sistema de impressão")
                                             .arg(queue),
                                         stateReason(lines, i))
                                  .toStdString());
    }
}

QString readyPrinter(const QString &name) {
    const QString queue = findPrinter(name);
    if (queue.isEmpty())
        throw DeviceError(QStringLiteral("A impressora \"%1\" não está instalada neste computador.")
                              .arg(name)
                              .toStdString());
    ensurePrinterReady(queue);
    return queue;
}

QString defaultPrinter() {
    // LPDEST comes before PRINTER, and a blank value counts as unset. The name is not checked
    // against the installed queues.
    for (const char *var : {"LPDEST", "PRINTER"}) {
        const QString name = qEnvironmentVariable(var).trimmed();
        if (!name.isEmpty()) return name;
    }
    const QString out = lpstatC({QStringLiteral("-d")}).trimmed();
    // "system default destination: NAME"; "no system default destination" gives no name.
    const QString prefix = QStringLiteral("system default destination:");
    return out.startsWith(prefix) ? out.mid(prefix.size()).trimmed() : QString();
}

QString findPrinter(const QString &name) {
    for (const QString &p : printerNames())
        if (p.compare(name, Qt::CaseInsensitive) == 0) return p;
    return {};
}

} // namespace qz::device
