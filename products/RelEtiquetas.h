#pragma once
// What a label template reads: the print records ("dbImprimir", one per label, ID 0 for a blank position),
// the product of the current record ("db", with the label price as Preco and the sale price as PrecoVenda)
// and the store's printable settings ("dbConfig", an allow-list: a downloaded template never sees a
// password or a service key). Its before-print rule leaves blank positions empty and gives each barcode the
// symbology of the product's code.
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/db/MemTable.h"

class TDados;

namespace qz::report {
class Report;
}

class TRelEtiquetas {
public:
    // aImprimir has the fields ID and Promo; it outlives this object.
    TRelEtiquetas(TDados &aDados, qz::db::MemTable &aImprimir);
    ~TRelEtiquetas();
    TRelEtiquetas(const TRelEtiquetas &) = delete;
    TRelEtiquetas &operator=(const TRelEtiquetas &) = delete;

    // Reads the products of the print records and the settings anew (after the records changed).
    void Carrega();
    // "dbImprimir", "db" and "dbConfig", each only when the report lacks it, and the before-print rule.
    void AddDatasets(qz::report::Report &aRep);

    qz::db::MemTable &Produtos() { return FProd; }
    qz::db::MemTable &Config() { return FConfig; }

    // A new report from the template file, prepared over a sample sheet (one label of each of the first
    // products), for the template manager's preview; it owns its data. On failure nothing is left and the
    // error passes on.
    static std::unique_ptr<qz::report::Report> CreateReport(TDados &aDados, const QString &aArq);
    // The parameters the template file uses; empty when there is no such file or it does not load.
    static QStringList ObtemParams(const QString &aArq);
    // The built-in template: A4, seven columns of 26.3 mm with 2 mm between them.
    static QByteArray ModeloPadrao();
    // The configuration fields a label template may show.
    static const QStringList &CamposConfig();

private:
    class DadosProduto;

    void CarregaProdutos();
    void CarregaConfig();

    TDados &FDados;
    qz::db::MemTable &FImprimir;
    qz::db::MemTable FProd{QStringLiteral("db")};
    qz::db::MemTable FConfig{QStringLiteral("dbConfig")};
};
