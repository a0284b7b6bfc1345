#pragma once
// The importer's own databases, never the store's: "DadosIMP/DadosIMP.db" under a folder (the program
// folder) holds the staging tables Produto, Cliente, Marca and MovEst with the store's record layout; after
// an import the tables it wrote are copied into "DadosIMP_BKP/DadosIMP.db", and only those.
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/db/Database.h"
#include "platform/db/SchemaDef.h"

namespace qz::purchases {

class ImportStaging {
public:
    // Creates the two folders and the staging tables that are missing.
    explicit ImportStaging(const QString &aPasta);
    ~ImportStaging();
    ImportStaging(const ImportStaging &) = delete;
    ImportStaging &operator=(const ImportStaging &) = delete;

    qz::db::Database &Db() { return *m_db; }
    QString Arquivo() const;
    QString ArquivoCopia() const;

    static const qz::db::Schema &Esquema();
    static QString NomeArquivo() { return QStringLiteral("DadosIMP.db"); }

    // Replaces the listed tables of the copy by the staging ones, in one transaction; the copy's other
    // tables keep what an earlier import left there.
    void Copia(const QStringList &aTabelas);

private:
    QString m_pasta;
    std::unique_ptr<qz::db::Database> m_db;
};

} // namespace qz::purchases
