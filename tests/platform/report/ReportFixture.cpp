/*
 * Fills the memory tables that the report tests print from and reads written PDFs back as text or
 * as an image. The constructor leaves dbConfig with one posted row and dbITran open but empty, so
 * a test adds its items and attaches both tables before it prepares a report. The reading helpers
 * are static, and they record a test failure and go on where a file or tool fails, so their result
 * may be empty.
 */
#include "ReportFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "platform/db/Field.h"

using qz::db::FieldType;

ReportFixture::ReportFixture() {
    config.addField(QStringLiteral("RecNomeLoja"), FieldType::WideString, 40);
    config.addField(QStringLiteral("DocParam_Logo"), FieldType::Blob);
    config.open();
    config.append();
    config.field(QStringLiteral("RecNomeLoja")).setString(QStringLiteral("Mercadinho São João"));
    config.post();
    itran.addField(QStringLiteral("Descr"), FieldType::WideString, 40);
    itran.addField(QStringLiteral("Valor"), FieldType::Money);
    itran.addField(QStringLiteral("Codigo"), FieldType::String, 20);
    itran.open();
}

// Replaces the rows of dbITran, so a second call does not add to the first. Amounts are raw
// 1/10000 units: 89900 is stored as 8.99.
void ReportFixture::itens(std::initializer_list<LinhaItem> linhas) {
    itran.emptyTable();
    for (const LinhaItem &l : linhas) {
        itran.append();
        itran.field(QStringLiteral("Descr")).setString(QString::fromUtf8(l.descr));
        itran.field(QStringLiteral("Valor")).setCurrency(qz::Currency::fromRaw(l.valorRaw));
        itran.field(QStringLiteral("Codigo")).setString(QString::fromUtf8(l.codigo));
        itran.post();
    }
}

void ReportFixture::attachAll(qz::report::Report &r) {
    r.attach(QStringLiteral("dbConfig"), config);
    r.attach(QStringLiteral("dbITran"), itran);
}

QByteArray ReportFixture::arquivo(const QString &nome) {
    QFile f(QStringLiteral(QZ_TEST_DATA_DIR "/") + nome);
    // EXPECT does not stop the function, so a missing file is reported here and the caller gets an
    // empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return f.readAll();
}

QString ReportFixture::pdfTexto(const QString &pdf) {
    QProcess p;
    // The last "-" sends the text to standard output, so no file has to be read afterwards.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // waitForFinished also returns false when the program could not start, so this one check
    // covers a missing tool and one that hangs.
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext (poppler-utils) missing or stuck";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QImage ReportFixture::pdfImagem(const QString &pdf, int dpi) {
    // With -singlefile the tool adds only ".png" to this base and no page number. Another call for
    // a PDF in the same folder overwrites the image.
    const QString base = QFileInfo(pdf).absolutePath() + QStringLiteral("/pagina");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftoppm (poppler-utils) missing or stuck";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QImage(base + QStringLiteral(".png"));
}
