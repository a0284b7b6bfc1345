/*
 * Turns the effect of one sale on a SQLite store into a template and plays it back through the
 * bare sqlite3 API. Two snapshots, taken before and after the sale, are compared by table and
 * rowid, and the rows that differ are read again from the file as typed value copies. The writer
 * prepares one statement per row image, and write() pairs image k with statement k, so the two
 * lists must keep the same order. It holds the images by reference, so they must outlive it and
 * stay unchanged.
 */
#include "RawSaleWriter.h"

#include <set>
#include <stdexcept>

#include <QStringList>
#include <QUuid>

#include "platform/db/Database.h"

namespace qz::bench {

namespace {

struct Closer {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

// Without SQLITE_OPEN_CREATE a missing file is an error instead of a new, empty store.
Handle openFile(const QString &path) {
    sqlite3 *db = nullptr;
    // SQLite's own file system by name: the yardstick never goes through the layer's.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK) {
        // A failed open normally still yields a handle carrying the message; it is null when
        // SQLite could not allocate one. The text is copied here because closing the handle ends
        // the message's life.
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("sem memória");
        sqlite3_close(db);
        throw std::runtime_error(("sqlite3_open " + path + ": " + why).toStdString());
    }
    return Handle(db);
}

[[noreturn]] void fail(sqlite3 *db, const QString &what) {
    throw std::runtime_error((what + ": " + QString::fromUtf8(sqlite3_errmsg(db))).toStdString());
}

QString quoteSqlite(const QString &name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QStringList tablesOf(sqlite3 *db) {
    sqlite3_stmt *st = nullptr;
    // The NOT LIKE leaves out SQLite's own tables, such as sqlite_sequence.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'",
                       -1, &st, nullptr);
    QStringList names;
    while (sqlite3_step(st) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return names;
}

// A rowid that is not found gives an image with no columns or values.
RowImage readRow(sqlite3 *db, const QString &table, sqlite3_int64 rowid) {
    sqlite3_stmt *st = nullptr;
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoteSqlite(table));
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) fail(db, sql);
    sqlite3_bind_int64(st, 1, rowid);
    RowImage r;
    r.table = table;
    r.rowid = rowid;
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            r.columns.push_back(QString::fromUtf8(sqlite3_column_name(st, i)));
            // The column's value dies with the statement, so a copy is kept; ~SaleRows frees it.
            r.values.push_back(sqlite3_value_dup(sqlite3_column_value(st, i)));
        }
    sqlite3_finalize(st);
    return r;
}

// Tests the shape, not the digits: with the brace at 0 and eight digits at 1 to 8, the first dash
// falls at 9 and the closing brace at 37. The type is checked first because asking a number for
// its bytes would convert it to text.
bool isGuidText(sqlite3_value *v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT || sqlite3_value_bytes(v) != 38) return false;
    const char *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return t[0] == '{' && t[37] == '}' && t[9] == '-';
}

// The header's own ID column: the rowid alias, which SQLite hands out on insert.
bool isRowidAlias(const RowImage &r, size_t i) {
    return r.columns[i].compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 &&
           sqlite3_value_type(r.values[i]) == SQLITE_INTEGER && sqlite3_value_int64(r.values[i]) == r.rowid;
}

} // namespace

const char *sqlite3Version() {
    return sqlite3_libversion();
}

StoreSnapshot StoreSnapshot::take(const QString &path) {
    Handle db = openFile(path);
    StoreSnapshot s;
    for (const QString &t : tablesOf(db.get())) {
        sqlite3_stmt *st = nullptr;
        const QString sql = QStringLiteral("SELECT rowid, * FROM %1").arg(quoteSqlite(t));
        // A table that has no rowid fails to prepare here and stays out of the snapshot.
        if (sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) continue;
        auto &rows = s.rows[t];
        while (sqlite3_step(st) == SQLITE_ROW) {
            QString text;
            for (int i = 1; i < sqlite3_column_count(st); ++i) {
                // The type code keeps equal-looking values apart: integer 1 gives "1:1" and text
                // '1' gives "3:1", while NULL gives "5:" and an empty text "3:". It is read before
                // sqlite3_column_text, which may convert the value.
                text += QString::number(sqlite3_column_type(st, i)) + QLatin1Char(':');
                text += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
                text += QLatin1Char('\x1f');
            }
            rows[sqlite3_column_int64(st, 0)] = text;
        }
        sqlite3_finalize(st);
    }
    return s;
}

// Moving the vectors leaves the other object without pointers, so each value is freed once.
SaleRows::SaleRows(SaleRows &&other) noexcept
    : inserted(std::move(other.inserted)), updated(std::move(other.updated)) {}

SaleRows::~SaleRows() {
    for (auto *list : {&inserted, &updated})
        for (RowImage &r : *list)
            for (sqlite3_value *v : r.values)
                sqlite3_value_free(v);
}

// Walks the later snapshot, so deleted rows are not reported. The values come from the file as it
// is now, which must still be in the state that snapshot saw.
SaleRows SaleRows::between(const StoreSnapshot &before, const StoreSnapshot &after, const QString &path) {
    Handle db = openFile(path);
    SaleRows s;
    for (const auto &[table, rows] : after.rows) {
        const auto old = before.rows.find(table);
        for (const auto &[rowid, text] : rows) {
            const bool existed = old != before.rows.end() && old->second.count(rowid);
            if (!existed)
                s.inserted.push_back(readRow(db.get(), table, rowid));
            else if (old->second.at(rowid) != text)
                s.updated.push_back(readRow(db.get(), table, rowid));
        }
    }
    // The header first: the rows after it point at it.
    std::stable_partition(s.inserted.begin(), s.inserted.end(),
                          [](const RowImage &r) { return r.table == QLatin1String("Tran"); });
    return s;
}

// The maps sort by table name, with the new rows listed before the changed ones.
QString SaleRows::describe() const {
    std::map<QString, int> added, changed;
    for (const RowImage &r : inserted)
        ++added[r.table];
    for (const RowImage &r : updated)
        ++changed[r.table];
    QStringList parts;
    for (const auto &[t, n] : added)
        parts << QStringLiteral("%1 %2 new").arg(t).arg(n);
    for (const auto &[t, n] : changed)
        parts << QStringLiteral("%1 %2 changed").arg(t).arg(n);
    return parts.join(QStringLiteral(", "));
}

RawSaleWriter::RawSaleWriter(const QString &path, const SaleRows &rows) : m_rows(rows) {
    m_db = openFile(path).release();
    // What the database layer sets on every connection of the store.
    exec(db::Database::sqliteWalSafe(sqlite3_libversion_number()) ? "PRAGMA journal_mode=WAL"
                                                                  : "PRAGMA journal_mode=DELETE");
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
    // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    for (const RowImage &r : rows.inserted) {
        QStringList cols, marks;
        for (size_t i = 0; i < r.columns.size(); ++i) {
            // write() skips the same columns by the same test, which keeps its values in step with
            // these placeholders.
            if (isRowidAlias(r, i)) continue;
            cols << quoteSqlite(r.columns[i]);
            marks << QStringLiteral("?");
        }
        m_inserts.push_back(prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(quoteSqlite(r.table), cols.join(u','), marks.join(u','))));
    }
    for (const RowImage &r : rows.updated) {
        QStringList sets;
        for (const QString &c : r.columns)
            sets << quoteSqlite(c) + QStringLiteral(" = ?");
        m_updates.push_back(prepare(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteSqlite(r.table), sets.join(u','))));
    }
    // IMMEDIATE takes the write lock at the start, so any wait for another writer happens here and
    // not halfway through the rows.
    m_begin = prepare(QStringLiteral("BEGIN IMMEDIATE"));
    m_commit = prepare(QStringLiteral("COMMIT"));
}

// Statements go before the connection, since sqlite3_close refuses to close while any are left.
RawSaleWriter::~RawSaleWriter() {
    for (auto *list : {&m_inserts, &m_updates})
        for (sqlite3_stmt *st : *list)
            sqlite3_finalize(st);
    sqlite3_finalize(m_begin);
    sqlite3_finalize(m_commit);
    sqlite3_close(m_db);
}

void RawSaleWriter::exec(const char *sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(m_db, QString::fromUtf8(sql));
}

sqlite3_stmt *RawSaleWriter::prepare(const QString &sql) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
        SQLITE_OK)
        fail(m_db, sql);
    return st;
}

void RawSaleWriter::write() {
    const auto run = [&](sqlite3_stmt *st) {
        const int rc = sqlite3_step(st);
        // The reset readies the statement for the next sale and keeps the error of a failed step,
        // so fail() can still report it.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) fail(m_db, QString::fromUtf8(sqlite3_sql(st)));
    };
    run(m_begin);
    std::map<QByteArray, QByteArray> guids; // template GUID -> this sale's
    sqlite3_int64 header = 0, templateHeader = 0;
    for (size_t k = 0; k < m_rows.inserted.size(); ++k) {
        const RowImage &r = m_rows.inserted[k];
        sqlite3_stmt *st = m_inserts[k];
        const bool isHeader = r.table == QLatin1String("Tran");
        int p = 1;
        for (size_t i = 0; i < r.columns.size(); ++i) {
            if (isRowidAlias(r, i)) continue;
            sqlite3_value *v = r.values[i];
            if (isGuidText(v)) {
                const QByteArray old(reinterpret_cast<const char *>(sqlite3_value_text(v)), 38);
                // A GUID met for the first time gets an empty entry, filled below; later rows with
                // the same GUID reuse it, so links between rows hold. The map lasts for one call,
                // so the next sale gets new ones.
                QByteArray &fresh = guids[old];
                if (fresh.isEmpty()) {
                    fresh = QUuid::createUuid().toByteArray(QUuid::WithBraces);
                    // QUuid writes lower case; a template in capitals gets capitals back.
                    if (old.toUpper() == old) fresh = fresh.toUpper();
                }
                sqlite3_bind_text(st, p++, fresh.constData(), int(fresh.size()), SQLITE_TRANSIENT);
            } else if (!isHeader && header != 0 && r.columns[i] == QLatin1String("Tran") &&
                       sqlite3_value_type(v) == SQLITE_INTEGER && sqlite3_value_int64(v) == templateHeader) {
                // If the template header was 120 and the new one is 121, a row with 120 in "Tran"
                // gets 121; other values are bound as they were.
                sqlite3_bind_int64(st, p++, header);
            } else {
                sqlite3_bind_value(st, p++, v);
            }
        }
        run(st);
        if (isHeader) {
            // Read before the next insert replaces it.
            header = sqlite3_last_insert_rowid(m_db);
            templateHeader = r.rowid;
        }
    }
    // Changed rows get the template's values as they stand, GUIDs included, so repeated sales
    // write the same content to the same rowids.
    for (size_t k = 0; k < m_rows.updated.size(); ++k) {
        const RowImage &r = m_rows.updated[k];
        sqlite3_stmt *st = m_updates[k];
        int p = 1;
        for (sqlite3_value *v : r.values)
            sqlite3_bind_value(st, p++, v);
        // After the loop p is one past the columns: with four of them, the rowid is parameter 5.
        sqlite3_bind_int64(st, p, r.rowid);
        run(st);
    }
    run(m_commit);
}

} // namespace qz::bench
