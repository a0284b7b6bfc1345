/*
 * Runs one prepared QSqlQuery repeatedly and skips the binds that would repeat a value. Calls to
 * bind() fill the placeholders from left to right, exec() rewinds that position and runs the
 * query, next() and the readers walk the result, and reset() releases it. m_bound mirrors the
 * values the query holds and outlives both exec() and reset(), so a value must not be bound to
 * m_query without updating it.
 */
#include "platform/db/SqlQueryStatement.h"

#include <cstring>

#include <QSqlError>
#include <QSqlField>

#include "platform/db/Database.h"
#include "platform/db/FieldValue.h"
#include "platform/db/SqlAccess.h"

namespace qz::db {

namespace {

// The same value in the same form, as the driver would send it: a null text and an empty one, 0 and 0.0,
// or -0.0 and 0.0 differ here.
bool sameBinding(const QVariant &a, const QVariant &b) {
    if (a.metaType() != b.metaType()) return false;
    if (!a.isValid()) return true;
    switch (a.metaType().id()) {
    case QMetaType::Bool:
        return *static_cast<const bool *>(a.constData()) == *static_cast<const bool *>(b.constData());
    case QMetaType::Int:
        return *static_cast<const int *>(a.constData()) == *static_cast<const int *>(b.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong *>(a.constData()) ==
               *static_cast<const qlonglong *>(b.constData());
    case QMetaType::Double:
        // Compares bits, so a repeated NaN counts as the same value, which == would deny.
        return std::memcmp(a.constData(), b.constData(), sizeof(double)) == 0;
    case QMetaType::QString: {
        const auto &x = *static_cast<const QString *>(a.constData());
        const auto &y = *static_cast<const QString *>(b.constData());
        // Qt's == treats a null string and an empty one as equal, hence the separate null test.
        return x.isNull() == y.isNull() && x == y;
    }
    case QMetaType::QByteArray: {
        const auto &x = *static_cast<const QByteArray *>(a.constData());
        const auto &y = *static_cast<const QByteArray *>(b.constData());
        return x.isNull() == y.isNull() && x == y;
    }
    default:
        // A type not listed counts as different: that costs one more bind but cannot leave an old
        // value in place.
        return false;
    }
}

} // namespace

SqlQueryStatement::SqlQueryStatement(const Database &db, QSqlQuery query, const QString &sql)
    : Statement(sql), m_db(db), m_query(std::move(query)) {
    // Qt wants this set before the query is prepared.
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql)) SqlAccess::fail(m_db, m_query.lastError(), sql);
}

void SqlQueryStatement::bind(const QVariant &stored) {
    // Qt's driver spends far more on a bind (a placeholder name and a hash look-up) than a comparison costs,
    // and a cursor's writes repeat most values from one row to the next.
    const auto i = size_t(m_next++);
    // After a run with (7, "a"), a run with (7, "b") binds only the second placeholder.
    if (i < m_bound.size() && sameBinding(m_bound[i], stored)) return;
    m_query.bindValue(int(i), stored);
    if (i >= m_bound.size()) m_bound.resize(i + 1);
    m_bound[i] = stored;
}

void SqlQueryStatement::bindField(FieldType type, const QVariant &canonical) {
    bind(m_db.dialect().toStorage(type, canonical));
}

void SqlQueryStatement::exec() {
    // Rewound before running, so the next binds start at the first placeholder even if this run
    // fails.
    m_next = 0;
    if (!m_query.exec()) {
        // Copied first, because finish() can clear the query's error.
        const QSqlError e = m_query.lastError();
        m_query.finish();
        SqlAccess::fail(m_db, e, sql());
    }
    m_haveRecord = false;
}

const QSqlRecord &SqlQueryStatement::record() {
    // The record is the same for every row of a run, so it is fetched at most once per exec().
    if (!m_haveRecord) {
        m_record = m_query.record();
        m_haveRecord = true;
    }
    return m_record;
}

int SqlQueryStatement::columnCount() {
    return record().count();
}

QString SqlQueryStatement::columnName(int column) {
    return record().fieldName(column);
}

QMetaType SqlQueryStatement::columnMetaType(int column) {
    return record().field(column).metaType();
}

bool SqlQueryStatement::next() {
    return m_query.next();
}

QVariant SqlQueryStatement::value(int column, FieldType type) {
    return value::fromStorage(type, m_query.value(column));
}

std::int64_t SqlQueryStatement::int64(int column) {
    return m_query.value(column).toLongLong();
}

std::int64_t SqlQueryStatement::rowsAffected() {
    return m_query.numRowsAffected();
}

std::int64_t SqlQueryStatement::lastInsertId() {
    return m_query.lastInsertId().toLongLong();
}

// finish() keeps the bound values, so m_bound stays true and is not cleared.
void SqlQueryStatement::reset() noexcept {
    m_next = 0;
    m_query.finish();
}

} // namespace qz::db
