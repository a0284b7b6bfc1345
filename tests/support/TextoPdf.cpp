/*
 * Writes the PDF bytes to a temporary file, runs pdftotext on it and returns its standard output
 * decoded as UTF-8.
 */
#include "TextoPdf.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz::test {

QString textoDoPdf(const QByteArray &pdf, bool aCaixas) {
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("job.pdf"));
    QFile f(arq);
    if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << arq.toStdString();
        return {};
    }
    f.write(pdf);
    // Closing flushes QFile's buffer; otherwise pdftotext could read a truncated file.
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {aCaixas ? QStringLiteral("-bbox") : QStringLiteral("-layout"), arq, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext (poppler-utils) missing or stuck";
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace qz::test
