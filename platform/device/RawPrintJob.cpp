#include "platform/device/RawPrintJob.h"

#include <QBuffer>
#include <QProcess>

#include "platform/device/DeviceError.h"
#include "platform/device/PrinterList.h"

namespace qz::device {

namespace {

constexpr int RawPrintTimeoutMs = 30000;

QString rawPrintTarget(const QString &printer) {
    return printer.isEmpty() ? QStringLiteral("impressora padrão")
                             : QStringLiteral("impressora \"%1\"").arg(printer);
}

[[noreturn]] void rawPrintFailed(const QString &printer, const QString &why) {
    throw DeviceError(QStringLiteral("Não foi possível imprimir na %1: %2")
                          .arg(rawPrintTarget(printer), why)
                          .toStdString());
}

} // namespace

void printRaw(const QString &printer, const QByteArray &data, const QString &title) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    printRaw(printer, buffer, title);
}

void printRaw(const QString &printer, QIODevice &source, const QString &title) {
    QString queue;
    if (!printer.isEmpty()) {
        queue = findPrinter(printer);
        if (queue.isEmpty())
            throw DeviceError(QStringLiteral("A impressora \"%1\" não está instalada neste computador.")
                                  .arg(printer)
                                  .toStdString());
    }
    QStringList args;
    if (!queue.isEmpty()) args << QStringLiteral("-d") << queue;
    args << QStringLiteral("-t") << title << QStringLiteral("-o") << QStringLiteral("raw");
    QProcess lp;
    lp.setProgram(QStringLiteral("lp"));
    lp.setArguments(args);
    lp.start();
    if (!lp.waitForStarted(RawPrintTimeoutMs)) rawPrintFailed(printer, lp.errorString());
    QByteArray block;
    bool writeOk = true;
    while (writeOk && !(block = source.read(RawPrintBlockSize)).isEmpty()) {
        writeOk = lp.write(block) == block.size();
        while (writeOk && lp.bytesToWrite() > 0)
            writeOk = lp.waitForBytesWritten(RawPrintTimeoutMs);
    }
    lp.closeWriteChannel();
    const bool finished = lp.waitForFinished(RawPrintTimeoutMs);
    if (!finished) {
        lp.kill();
        lp.waitForFinished();
        rawPrintFailed(printer, QStringLiteral("o sistema de impressão não respondeu."));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0 || !writeOk) {
        const QString err = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        rawPrintFailed(printer,
                       err.isEmpty() ? QStringLiteral("o envio ao sistema de impressão falhou.") : err);
    }
}

} // namespace qz::device
