/*
 * Repeats the database writes of one sale without the engine that first made them.
 * PgSnapshot::take records the rows before and after a sale; learn compares the two, reads the new
 * and changed rows in full and prepares a statement for each. write then binds those rows again,
 * swapping in a new header key and new GUIDs, and commits them as one transaction. learn must come
 * before write, and the two share lists that match by position: m_inserts[k] belongs to
 * m_inserted[k], and m_updates[k] to m_updated[k].
 */
#include "PgSaleWriter.h"

#include <stdexcept>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>

#include "platform/db/ConnectionInfo.h"

namespace qz::bench {

namespace {

[[noreturn]] void fail(const QSqlQuery &q, const QString &what) {
    throw std::runtime_error((what + ": " + q.lastError().text()).toStdString());
}

// PostgreSQL folds unquoted names to lower case; the quotes keep the spelling the catalog gave.
QString quote(const QString &name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QSqlQuery exec(QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) fail(q, sql);
    return q;
}

// A GUID the sale made: a fresh one takes its place in each copy.
bool isGuid(const QVariant &v) {
    // A GUID may arrive as a QUuid or as text, so both forms count; the text must be a GUID from
    // end to end, with or without braces.
    if (v.typeId() == QMetaType::QUuid) return true;
    if (v.typeId() != QMetaType::QString) return false;
    static const QRegularExpression re(QStringLiteral("^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                                                      "[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$"));
    return re.match(v.toString()).hasMatch();
}

} // namespace

// Lists the primary keys of the current schema first, then reads those tables whole. Keys are
// taken as whole numbers.
PgSnapshot PgSnapshot::take(QSqlDatabase &db) {
    PgSnapshot s;
    QSqlQuery k =
        exec(db, QStringLiteral(
                     "SELECT tc.table_name, kcu.column_name FROM information_schema.table_constraints tc "
                     "JOIN information_schema.key_column_usage kcu ON kcu.constraint_name = "
                     "tc.constraint_name AND kcu.table_schema = tc.table_schema "
                     "WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_schema = current_schema()"));
    while (k.next())
        s.keys[k.value(0).toString()] = k.value(1).toString();
    for (const auto &[table, key] : s.keys) {
        QSqlQuery q =
            exec(db, QStringLiteral("SELECT t.%1, t::text FROM %2 t").arg(quote(key), quote(table)));
        // Makes the entry even when the table is empty, so an empty table is still part of the
        // snapshot.
        auto &rows = s.rows[table];
        while (q.next())
            rows[q.value(0).toLongLong()] = q.value(1).toString();
    }
    return s;
}

PgSaleWriter::PgSaleWriter(const QString &url) {
    const db::ConnectionInfo info = db::ConnectionInfo::parse(url);
    static int counter = 0;
    // Qt registers connections by name, and adding a name again replaces the earlier connection;
    // the counter keeps several writers in one process apart.
    m_name = QStringLiteral("qz_bench_pg_%1").arg(++counter);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    m_db.setHostName(info.host);
    m_db.setPort(info.port);
    m_db.setUserName(info.user);
    m_db.setDatabaseName(info.database);
    if (!m_db.open()) throw std::runtime_error(("PostgreSQL: " + m_db.lastError().text()).toStdString());
}

PgSaleWriter::~PgSaleWriter() {
    // The queries and the m_db handle refer to the connection, so they are let go first;
    // removeDatabase warns when a connection is still in use.
    m_inserts.clear();
    m_updates.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

// Reads the row as typed values, which can be bound again, unlike the snapshot's text. If the row
// is no longer there, columns and values come back empty.
PgRowImage PgSaleWriter::readRow(const QString &table, const QString &keyColumn, qlonglong key) {
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(quote(table), quote(keyColumn));
    q.prepare(sql);
    q.addBindValue(key);
    if (!q.exec()) fail(q, sql);
    PgRowImage r{table, keyColumn, key, {}, {}};
    if (q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            r.columns.push_back(rec.fieldName(i));
            r.values.push_back(q.value(i));
        }
    }
    return r;
}

void PgSaleWriter::learn(const PgSnapshot &before, const PgSnapshot &after) {
    for (const auto &[table, rows] : after.rows) {
        const auto old = before.rows.find(table);
        const QString &key = after.keys.at(table);
        for (const auto &[id, text] : rows) {
            // A key missing before is an insert; one present with other text is an update; one
            // with the same text is skipped. Rows that vanished between the snapshots are not
            // looked at.
            const bool existed = old != before.rows.end() && old->second.count(id);
            if (!existed)
                m_inserted.push_back(readRow(table, key, id));
            else if (old->second.at(id) != text)
                m_updated.push_back(readRow(table, key, id));
        }
    }
    // Brings the rows of table tran to the front, because write() needs the new header's key
    // before it binds the rows that refer to it. This has to happen before the statements are
    // prepared, or the positions of the two lists would differ.
    std::stable_partition(m_inserted.begin(), m_inserted.end(), [](const PgRowImage &r) {
        return r.table.compare(QLatin1String("tran"), Qt::CaseInsensitive) == 0;
    });
    for (const PgRowImage &r : m_inserted) {
        QStringList cols, marks;
        for (const QString &c : r.columns) {
            // Leaving the key out lets the database assign a new one, which RETURNING hands back.
            if (c == r.keyColumn) continue;
            cols << quote(c);
            marks << QStringLiteral("?");
        }
        QSqlQuery q(m_db);
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                .arg(quote(r.table), cols.join(u','), marks.join(u','), quote(r.keyColumn));
        if (!q.prepare(sql)) fail(q, sql);
        m_inserts.push_back(q);
    }
    for (const PgRowImage &r : m_updated) {
        QStringList sets;
        for (const QString &c : r.columns)
            if (c != r.keyColumn) sets << quote(c) + QStringLiteral(" = ?");
        QSqlQuery q(m_db);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(quote(r.table), sets.join(u','), quote(r.keyColumn));
        if (!q.prepare(sql)) fail(q, sql);
        m_updates.push_back(q);
    }
}

void PgSaleWriter::write() {
    if (!m_db.transaction()) throw std::runtime_error("PostgreSQL: BEGIN failed");
    // Shared by the whole sale, so a GUID that appears in several rows is replaced by the same new
    // one and the rows still match.
    std::map<QString, QString> guids; // template GUID -> this sale's
    qlonglong header = 0, templateHeader = 0;
    for (size_t k = 0; k < m_inserted.size(); ++k) {
        const PgRowImage &r = m_inserted[k];
        QSqlQuery &q = m_inserts[k];
        const bool isHeader = r.table.compare(QLatin1String("tran"), Qt::CaseInsensitive) == 0;
        for (size_t i = 0; i < r.columns.size(); ++i) {
            const QString &c = r.columns[i];
            if (c == r.keyColumn) continue;
            const QVariant &v = r.values[i];
            if (isGuid(v)) {
                const QString old = v.toString();
                // A reference into the map: empty the first time a GUID is met, and filled in
                // below for later uses.
                QString &fresh = guids[old];
                if (fresh.isEmpty()) {
                    fresh = QUuid::createUuid().toString(old.startsWith(u'{') ? QUuid::WithBraces
                                                                              : QUuid::WithoutBraces);
                    // Keeps the template's letter case, as the braces were kept above; a GUID
                    // without lower-case letters gets an upper-case replacement.
                    if (old.toUpper() == old) fresh = fresh.toUpper();
                }
                q.addBindValue(v.typeId() == QMetaType::QUuid ? QVariant(QUuid(fresh)) : QVariant(fresh));
            } else if (!isHeader && header != 0 &&
                       c.compare(QLatin1String("tran"), Qt::CaseInsensitive) == 0 &&
                       v.toLongLong() == templateHeader) {
                // Replaces a reference to the template's header and no other value. If the
                // template header was 41 and the new one is 57, a Tran of 41 becomes 57, while a
                // 40 is bound as it stands.
                q.addBindValue(header);
            } else {
                q.addBindValue(v);
            }
        }
        if (!q.exec()) fail(q, q.lastQuery());
        if (isHeader && q.next()) {
            header = q.value(0).toLongLong();
            // The template's own key, kept to recognise the references to it in the rows that
            // follow.
            templateHeader = r.key;
        }
        // Releases the result so that the prepared statement can run again for the next sale.
        q.finish();
    }
    // Updates write the values learned from the first sale to the same keys, so repeating them
    // costs the work of an update but leaves the values as they were.
    for (size_t k = 0; k < m_updated.size(); ++k) {
        const PgRowImage &r = m_updated[k];
        QSqlQuery &q = m_updates[k];
        for (size_t i = 0; i < r.columns.size(); ++i)
            if (r.columns[i] != r.keyColumn) q.addBindValue(r.values[i]);
        // Bound last, to match the WHERE marker that learn() placed after the SET list.
        q.addBindValue(r.key);
        if (!q.exec()) fail(q, q.lastQuery());
        q.finish();
    }
    if (!m_db.commit())
        throw std::runtime_error(("PostgreSQL COMMIT: " + m_db.lastError().text()).toStdString());
}

} // namespace qz::bench
