/*
 * Hands PDF bytes to the poppler tools and returns what they print. Each call writes a temporary
 * file that is gone when it returns. Problems with the file or the tool are recorded as non-fatal
 * test failures, so the caller goes on with an empty text or a width of 0.
 */
#include "PdfTeste.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz::test {

namespace {

// What the poppler tool prints for the bytes written to a file of its own; the file name goes where
// "%f" stands in the arguments.
QString saidaDe(const QString &programa, QStringList argumentos, const QByteArray &pdf) {
    QTemporaryDir pasta;
    const QString arq = pasta.filePath(QStringLiteral("job.pdf"));
    QFile f(arq);
    if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << arq.toStdString();
        return {};
    }
    f.write(pdf);
    // Closing flushes the bytes before the other process reads the file.
    f.close();
    argumentos.replaceInStrings(QStringLiteral("%f"), arq);
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << programa.toStdString() << " (poppler-utils) missing or stuck";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString textoDoPdf(const QByteArray &pdf, bool aCaixas) {
    return saidaDe(QStringLiteral("pdftotext"),
                   {aCaixas ? QStringLiteral("-bbox") : QStringLiteral("-layout"), QStringLiteral("%f"),
                    QStringLiteral("-")},
                   pdf);
}

double larguraPaginaMm(const QByteArray &pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x"))
            .match(saidaDe(QStringLiteral("pdfinfo"), {QStringLiteral("%f")}, pdf));
    // pdfinfo gives points, 72 to the inch: 595.276 * 25.4 / 72 is about 210 mm, the width of A4.
    return m.hasMatch() ? m.captured(1).toDouble() * 25.4 / 72.0 : 0;
}

} // namespace qz::test
