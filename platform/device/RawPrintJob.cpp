/*
 * Feeds a job's bytes to the standard input of an lp child process, blocking until lp has ended,
 * and reports trouble as a DeviceError in Portuguese. The byte array form wraps its data in a
 * read-only buffer and takes the same path as the device form. The queue is checked before lp
 * starts, then the blocks are written and the input closed.
 */
#include "platform/device/RawPrintJob.h"

#include <QBuffer>
#include <QProcess>

#include "platform/device/DeviceError.h"
#include "platform/device/PrinterList.h"

namespace qz::device {

namespace {

// Counts for each wait by itself, so a long job may take more than this in total.
constexpr int RawPrintTimeoutMs = 30000;

QString rawPrintTarget(const QString &printer) {
    return printer.isEmpty() ? QStringLiteral("impressora padrão")
                             : QStringLiteral("impressora \"%1\"").arg(printer);
}

[[noreturn]] void rawPrintFailed(const QString &printer, const QString &why, const QString &detail = {}) {
    throw DeviceError(
        QStringLiteral("Não foi possível imprimir na %1: %2").arg(rawPrintTarget(printer), why).toStdString(),
        detail);
}

} // namespace

void printRaw(const QString &printer, const QByteArray &data, const QString &title) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    printRaw(printer, buffer, title);
}

void printRaw(const QString &printer, QIODevice &source, const QString &title) {
    // A stopped queue would hold the job without a word.
    const QString queue = printer.isEmpty() ? QString() : readyPrinter(printer);
    // With no default known the name is empty and the check returns at once; lp then chooses the
    // destination, as no -d is passed.
    if (queue.isEmpty()) ensurePrinterReady(defaultPrinter());
    QStringList args;
    if (!queue.isEmpty()) args << QStringLiteral("-d") << queue;
    args << QStringLiteral("-t") << title << QStringLiteral("-o") << QStringLiteral("raw");
    QProcess lp;
    lp.setProgram(QStringLiteral("lp"));
    lp.setArguments(args);
    lp.start();
    if (!lp.waitForStarted(RawPrintTimeoutMs))
        rawPrintFailed(printer, QStringLiteral("o programa de impressão (lp) não pôde ser iniciado."),
                       lp.errorString());
    QByteArray block;
    bool writeOk = true;
    // Each block is written out before the next is read, so a large source never piles up in
    // memory: a buffer of 70000 bytes goes as 32768, 32768 and 4464.
    while (writeOk && !(block = source.read(RawPrintBlockSize)).isEmpty()) {
        writeOk = lp.write(block) == block.size();
        while (writeOk && lp.bytesToWrite() > 0)
            writeOk = lp.waitForBytesWritten(RawPrintTimeoutMs);
    }
    // lp reads its input to the end; left open, it would keep waiting for more.
    lp.closeWriteChannel();
    const bool finished = lp.waitForFinished(RawPrintTimeoutMs);
    if (!finished) {
        lp.kill();
        lp.waitForFinished();
        rawPrintFailed(printer, QStringLiteral("o sistema de impressão não respondeu."));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0 || !writeOk) {
        rawPrintFailed(printer, QStringLiteral("o sistema de impressão recusou o trabalho."),
                       QString::fromLocal8Bit(lp.readAllStandardError()).trimmed());
    }
}

} // namespace qz::device
