#pragma once
// The membership-card labels of customers: one record per label (blank ones first, for the used positions of
// a partly used sheet), the customer's fields and its ID as a 6-digit code for the Code 39 barcode, laid out
// by the store's template file or by the built-in one (three columns of 65.2 mm on A4).
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/db/MemTable.h"

namespace qz::db {
class Dataset;
}
namespace qz::report {
class Report;
}

class TEtiquetasCliente {
public:
    // Labels on a sheet of the built-in template.
    static constexpr int PorFolha = 3 * 9;

    TEtiquetasCliente();

    // aQuant blank labels.
    void Brancos(int aQuant);
    // A label with the fields of the customer row aCli stands on.
    void Adiciona(qz::db::Dataset &aCli);
    int Total() { return int(mtEtq.recordCount()); }
    qz::db::MemTable &Dados() { return mtEtq; }

    // A report over the labels: the template file when it exists, else the built-in one.
    std::unique_ptr<qz::report::Report> Relatorio(const QString &aArqModelo);

    static QByteArray ModeloPadrao();
    // The store's template in the program's folder.
    static QString ArqModelo();
    // "000042".
    static QString Codigo(std::int64_t aID);

private:
    qz::db::MemTable mtEtq{QStringLiteral("dbCliente")};
};
