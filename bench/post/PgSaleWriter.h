#pragma once
// The PostgreSQL counterpart of RawSaleWriter: the rows one sale writes in a PostgreSQL store, found by
// comparing every table (by its primary key) before and after the sale, and a writer that writes the same
// rows again with plain prepared SQL on a connection of its own, one transaction per sale.
#include <map>
#include <vector>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace qz::bench {

// Every row of every table, by table and primary key, as PostgreSQL's text of the whole row.
class PgSnapshot {
public:
    static PgSnapshot take(QSqlDatabase &db);
    std::map<QString, QString> keys;                      // table -> primary key column
    std::map<QString, std::map<qlonglong, QString>> rows; // table -> key -> row text
};

struct PgRowImage {
    QString table;
    QString keyColumn;
    qlonglong key = 0;
    std::vector<QString> columns;
    std::vector<QVariant> values;
};

class PgSaleWriter {
public:
    // A connection of its own to the database of the url (postgresql://user@host:port/dbname).
    explicit PgSaleWriter(const QString &url);
    ~PgSaleWriter();
    PgSaleWriter(const PgSaleWriter &) = delete;
    PgSaleWriter &operator=(const PgSaleWriter &) = delete;

    QSqlDatabase &connection() { return m_db; }
    // Learns the rows between two snapshots (the header first) and prepares their statements.
    void learn(const PgSnapshot &before, const PgSnapshot &after);
    bool empty() const { return m_inserted.empty(); }
    // One sale: the header, the rows that point at it (its "Tran" set to the new header, GUIDs made
    // afresh), then the changed rows, in one transaction. Throws std::runtime_error on a failure.
    void write();

private:
    PgRowImage readRow(const QString &table, const QString &keyColumn, qlonglong key);

    QString m_name;
    QSqlDatabase m_db;
    std::vector<PgRowImage> m_inserted, m_updated;
    std::vector<QSqlQuery> m_inserts, m_updates;
};

} // namespace qz::bench
