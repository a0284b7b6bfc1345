#pragma once
// The data sets the report tests print from (memory tables, as the receipt module fills them) and the
// poppler tools that read a written PDF back.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include "platform/db/MemTable.h"
#include "platform/report/Report.h"

struct LinhaItem {
    const char *descr;
    std::int64_t valorRaw; // 1/10000
    const char *codigo;
};

class ReportFixture {
public:
    ReportFixture();
    void itens(std::initializer_list<LinhaItem> linhas);
    void attachAll(qz::report::Report &r);
    static QByteArray arquivo(const QString &nome);
    // pdftotext -layout of the file; pages parted by form feeds.
    static QString pdfTexto(const QString &pdf);
    // The first page rasterised by pdftoppm at that resolution.
    static QImage pdfImagem(const QString &pdf, int dpi);

    QTemporaryDir pasta;
    qz::db::MemTable config{QStringLiteral("dbConfig")};
    qz::db::MemTable itran{QStringLiteral("dbITran")};
};
