// Raw jobs reach a queue of the private print server byte for byte; a printer that is not there is an error
// naming it, never the default printer instead.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FilaImpressaoTeste.h"
#include "platform/device/DeviceError.h"
#include "platform/device/PrinterList.h"
#include "platform/device/RawPrintJob.h"

namespace {

using qz::device::DeviceError;
using qz::test::FilaImpressaoTeste;

TEST(RawPrintJob, BytesAndControlCodesArriveUnchangedOnTheNamedQueue) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    // Codes above 127 (the drawer's 140), a zero byte and a line end without translation.
    const QByteArray dados("\x1b\x74\x08"
                           "Caf\xe9 R$ 12,34\r\n\x00\x8c",
                           20);
    // The queue name in another case is the same printer.
    qz::device::printRaw(fila.nome().toUpper(), dados, QStringLiteral("QEL"));
    ASSERT_TRUE(fila.esperaTrabalhos(1));
    EXPECT_EQ(fila.trabalhos().at(0), dados);
}

TEST(RawPrintJob, ASourceLongerThanSeveralBlocksArrivesWhole) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    QByteArray dados;
    for (int i = 0; i < 3 * qz::device::RawPrintBlockSize + 123; ++i)
        dados.append(char(i * 7 % 251));
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("recibo.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    qz::device::printRaw(fila.nome(), f, QStringLiteral("recibo.txt"));
    ASSERT_TRUE(fila.esperaTrabalhos(1));
    EXPECT_EQ(fila.trabalhos().at(0), dados);
}

TEST(RawPrintJob, AMissingPrinterIsAnErrorNamingItAndNothingPrints) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    fila.tornaPadrao();
    QTemporaryDir pasta;
    const QString marca = pasta.filePath(QStringLiteral("marca"));
    // Blanks, quotes and a shell command stay one argument: the name is simply not installed.
    for (const QString &nome : {QStringLiteral("Caixa 1"), QStringLiteral("Balc\"ao' 2"),
                                QStringLiteral("x; touch ") + marca, fila.nome() + QStringLiteral(" ")}) {
        try {
            qz::device::printRaw(nome, QByteArray("A"), QStringLiteral("QEL"));
            ADD_FAILURE() << "no error for " << nome.toStdString();
        } catch (const DeviceError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u'"' + nome + u'"')) << e.what();
        }
    }
    EXPECT_FALSE(QFile::exists(marca));
    // The default queue got none of them: the next job on it is the first it holds.
    qz::device::printRaw(QString(), QByteArray("padrao"), QStringLiteral("QEL"));
    ASSERT_TRUE(fila.esperaTrabalhos(1));
    EXPECT_EQ(fila.trabalhos(), QList<QByteArray>{QByteArray("padrao")});
}

TEST(PrinterList, FindsAQueueWithoutCaseAndNotAnotherName) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    EXPECT_TRUE(qz::device::printerNames().contains(fila.nome()));
    EXPECT_EQ(qz::device::findPrinter(fila.nome().toUpper()), fila.nome());
    EXPECT_TRUE(qz::device::findPrinter(fila.nome() + QStringLiteral("x")).isEmpty());
}

} // namespace
