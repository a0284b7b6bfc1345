// The built-in text layout of a receipt, exported for a text printer, against its golden file.
#include <QFile>
#include <gtest/gtest.h>

#include "VendaFixture.h"
#include "platform/report/MoneyFormatRule.h"
#include "platform/report/Report.h"
#include "platform/report/TextExport.h"

using namespace qz::report;

namespace {

QByteArray le(const QString &caminho) {
    QFile f(caminho);
    // A file that does not open is reported here, and the empty result then differs from the
    // receipt as well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

} // namespace

TEST(TextExport, SerialReceiptOfASaleEqualsItsGoldenFileByteForByte) {
    VendaFixture fx;
    Report r;
    r.loadFromFile(QStringLiteral(QZ_SOURCE_DIR "/data/templates/repSerial.xml"));
    fx.attach(r);
    r.setBeforePrint(MoneyFormatRule::hook(2, u','));
    r.prepare();
    const QByteArray texto = TextExport::bytes(r.prepared());
    const QString ouro = QStringLiteral(QZ_TEST_DATA_DIR "/repSerial_venda.txt");
    // With this variable set the current output becomes the golden file, so the comparison below
    // passes whatever was printed; read the changed file before keeping it. The QFile closes at
    // the end of the block, which writes out its buffer before le() opens the same path.
    if (qEnvironmentVariableIsSet("QZ_REGRAVA_OURO")) {
        QFile f(ouro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    EXPECT_EQ(texto, le(ouro));
    EXPECT_TRUE(r.reportTemplate().isDotMatrix());
    EXPECT_TRUE(r.templateBytes().contains("TfrxDMPPage"));
}
