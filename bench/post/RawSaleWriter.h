#pragma once
// The rows one sale writes in a SQLite store, found by comparing the store before and after the sale, and a
// writer that writes the same rows again with nothing but the sqlite3 API: one transaction per sale, the
// statements prepared once, the same journal mode, synchronous setting and foreign-key switch as the
// database layer.
#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <sqlite3.h>

namespace qz::bench {

const char *sqlite3Version();

// Every row of every table of a SQLite file, by table and rowid, as text; for finding what changed.
class StoreSnapshot {
public:
    static StoreSnapshot take(const QString &path);
    std::map<QString, std::map<sqlite3_int64, QString>> rows;
};

// A row as the sale left it: its column names and values (owned copies).
struct RowImage {
    QString table;
    sqlite3_int64 rowid = 0;
    std::vector<QString> columns;
    std::vector<sqlite3_value *> values;
};

class SaleRows {
public:
    SaleRows() = default;
    SaleRows(SaleRows &&other) noexcept;
    SaleRows &operator=(SaleRows &&) = delete;
    ~SaleRows();
    // The rows added between the two snapshots (header first) and the rows changed, read from the file.
    static SaleRows between(const StoreSnapshot &before, const StoreSnapshot &after, const QString &path);
    bool empty() const { return inserted.empty(); }
    // "Tran 1 new, ITran 5 new, ..., Produto 5 changed".
    QString describe() const;

    std::vector<RowImage> inserted;
    std::vector<RowImage> updated;
};

class RawSaleWriter {
public:
    RawSaleWriter(const QString &path, const SaleRows &rows);
    ~RawSaleWriter();
    RawSaleWriter(const RawSaleWriter &) = delete;
    RawSaleWriter &operator=(const RawSaleWriter &) = delete;
    // One sale: the header, the rows that point at it (its "Tran" set to the new header, GUIDs made afresh),
    // then the changed rows, in one transaction. Throws std::runtime_error on a failure.
    void write();

private:
    void exec(const char *sql);
    sqlite3_stmt *prepare(const QString &sql);

    const SaleRows &m_rows;
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_inserts; // per inserted row
    std::vector<sqlite3_stmt *> m_updates; // per updated row
    sqlite3_stmt *m_begin = nullptr;
    sqlite3_stmt *m_commit = nullptr;
};

} // namespace qz::bench
