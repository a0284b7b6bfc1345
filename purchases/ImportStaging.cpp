#include "purchases/ImportStaging.h"

#include <QDir>

#include "engine/qzSchema.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaSync.h"

namespace qz::purchases {

namespace {

using qz::db::TableDef;

// The store's columns of a table, without its indexes: the staging file is read by the importer alone.
TableDef &ImportStagingColunas(qz::db::Schema &aEsquema, const QString &aTabela) {
    const TableDef *loja = storeSchema().find(aTabela);
    TableDef &t = aEsquema.table(aTabela);
    for (const qz::db::ColumnDef &c : loja->columns()) {
        // A customer code longer than its search key would be cut into another customer's code.
        const bool codigoCliente = aTabela == QLatin1String("Cliente") && c.name == QLatin1String("Codigo");
        t.add(c.name, c.type, codigoCliente ? 15 : c.size);
        if (c.identifies || codigoCliente) t.identifying();
    }
    if (!loja->rowVersionColumn().isEmpty()) t.rowVersion(loja->rowVersionColumn());
    return t;
}

qz::db::Schema ImportStagingCriaEsquema() {
    qz::db::Schema s;
    ImportStagingColunas(s, QStringLiteral("Produto"))
        .index(QStringLiteral("ICodigo"), QStringLiteral("Codigo"));
    ImportStagingColunas(s, QStringLiteral("Cliente"))
        .index(QStringLiteral("IFornecedorNome"), QStringLiteral("Fornecedor;Nome"));
    ImportStagingColunas(s, QStringLiteral("Marca")).index(QStringLiteral("INome"), QStringLiteral("Nome"));
    ImportStagingColunas(s, QStringLiteral("MovEst")).index(QStringLiteral("IID"), QStringLiteral("ID"));
    return s;
}

std::unique_ptr<qz::db::Database> ImportStagingAbre(const QString &aArquivo) {
    qz::db::ConnectionInfo info;
    info.backend = qz::db::Backend::Sqlite;
    info.path = aArquivo;
    auto db = qz::db::Database::open(info);
    db->setSchema(&ImportStaging::Esquema());
    qz::db::SchemaSync::apply(*db, ImportStaging::Esquema());
    // CPF_sodig follows Cpf for every writer, as in the store.
    ensureCustomerKeyTriggers(*db);
    return db;
}

} // namespace

const qz::db::Schema &ImportStaging::Esquema() {
    static const qz::db::Schema s = ImportStagingCriaEsquema();
    return s;
}

ImportStaging::ImportStaging(const QString &aPasta) : m_pasta(aPasta) {
    for (const char *p : {"DadosIMP", "DadosIMP_BKP"})
        if (!QDir(m_pasta).mkpath(QLatin1String(p)))
            throw EVeltrin(QStringLiteral("Não foi possível criar a pasta %1.")
                               .arg(QDir(m_pasta).filePath(QLatin1String(p))));
    m_db = ImportStagingAbre(Arquivo());
}

ImportStaging::~ImportStaging() = default;

QString ImportStaging::Arquivo() const {
    return QDir(m_pasta).filePath(QStringLiteral("DadosIMP/") + NomeArquivo());
}

QString ImportStaging::ArquivoCopia() const {
    return QDir(m_pasta).filePath(QStringLiteral("DadosIMP_BKP/") + NomeArquivo());
}

void ImportStaging::Copia(const QStringList &aTabelas) {
    if (aTabelas.isEmpty()) return;
    // Made (or brought up to the layout) on its own session first, then closed.
    ImportStagingAbre(ArquivoCopia());
    // The copy is attached to the staging session, so each table moves in one statement with its keys.
    qz::db::Query anexa(*m_db, QStringLiteral("ATTACH DATABASE :arquivo AS copia"));
    anexa.setParam(QStringLiteral("arquivo"), ArquivoCopia());
    anexa.exec();
    try {
        m_db->beginTransaction();
        for (const QString &t : aTabelas) {
            const TableDef *def = Esquema().find(t);
            QStringList colunas;
            for (const qz::db::ColumnDef &c : def->columns())
                colunas << m_db->dialect().quote(c.name);
            if (def->hasHiddenRowKey()) colunas << m_db->dialect().quote(def->rowKeyColumn());
            const QString lista = colunas.join(QStringLiteral(", "));
            m_db->execute(QStringLiteral("DELETE FROM copia.%1").arg(m_db->dialect().quote(t)));
            m_db->execute(QStringLiteral("INSERT INTO copia.%1 (%2) SELECT %2 FROM main.%1")
                              .arg(m_db->dialect().quote(t), lista));
        }
        m_db->commit();
    } catch (...) {
        if (m_db->inTransaction()) m_db->rollback();
        m_db->execute(QStringLiteral("DETACH DATABASE copia"));
        throw;
    }
    m_db->execute(QStringLiteral("DETACH DATABASE copia"));
}

} // namespace qz::purchases
