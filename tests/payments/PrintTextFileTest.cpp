// A text file printed as text on a queue of the private print server: the printer found by part of its name,
// the lines as written, the font size of the call, and a missing file refused with its path.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FilaImpressaoTeste.h"
#include "PdfTeste.h"
#include "platform/device/DeviceError.h"
#include "printing/ImpressoraTexto.h"

namespace qz::test {
namespace {

// The height of the first box of the word in pdftotext's boxes.
double alturaDaPalavra(const QString &caixas, const QString &palavra) {
    const QRegularExpression re(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*yMax=\"([0-9.]+)\">") +
                                QRegularExpression::escape(palavra) + u'<');
    const QRegularExpressionMatch m = re.match(caixas);
    return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : 0;
}

QString gravaTexto(const QTemporaryDir &dir, const QByteArray &bytes) {
    const QString arq = dir.filePath(QStringLiteral("Debitos_temp_1.txt"));
    QFile f(arq);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return arq;
}

TEST(PrintTextFile, PrintsTheLinesOnThePrinterNamedInPartAtTheFontSizeGiven) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    QTemporaryDir dir;
    // The roll text as the text export writes it, in Windows-1252.
    const QString arq = gravaTexto(dir, "Cliente: Jo\xe3o da Silva\r\nValor total em d\xe9"
                                        "bito: 123,45\r\nAltura\r\n");
    // Part of the queue's name, in other letters.
    const QString parte = fila.nome().mid(3).toUpper();
    PrintTextFile(parte, arq, 8);
    PrintTextFile(parte, arq, 14);
    ASSERT_TRUE(fila.esperaTrabalhos(2));
    const QList<QByteArray> jobs = fila.trabalhos();
    const QString texto = textoDoPdf(jobs[0]).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("Cliente: João da Silva"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Valor total em débito: 123,45"))) << texto.toStdString();
    const double a8 = alturaDaPalavra(textoDoPdf(jobs[0], true), QStringLiteral("Altura"));
    const double a14 = alturaDaPalavra(textoDoPdf(jobs[1], true), QStringLiteral("Altura"));
    ASSERT_GT(a8, 0);
    EXPECT_NEAR(a14 / a8, 14.0 / 8.0, 0.15);
}

TEST(PrintTextFile, AMissingFileIsRefusedWithItsPathAndNothingIsPrinted) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("nao_existe.txt"));
    try {
        PrintTextFile(fila.nome(), arq, 10);
        ADD_FAILURE() << "printed a missing file";
    } catch (const device::DeviceError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("O arquivo para a impressão não pode ser encontrado. ") + arq);
    }
    EXPECT_FALSE(fila.esperaTrabalhos(1, 1500));
}

} // namespace
} // namespace qz::test
