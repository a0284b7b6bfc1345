#include "platform/db/SqlQueryStatement.h"

#include <QSqlError>
#include <QSqlField>

#include "platform/db/Database.h"
#include "platform/db/FieldValue.h"
#include "platform/db/SqlAccess.h"

namespace qz::db {

SqlQueryStatement::SqlQueryStatement(const Database &db, QSqlQuery query, const QString &sql)
    : Statement(sql), m_db(db), m_query(std::move(query)) {
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql)) SqlAccess::fail(m_db, m_query.lastError(), sql);
}

void SqlQueryStatement::bind(const QVariant &stored) {
    m_query.bindValue(m_next++, stored);
}

void SqlQueryStatement::bindField(FieldType type, const QVariant &canonical) {
    bind(m_db.dialect().toStorage(type, canonical));
}

void SqlQueryStatement::exec() {
    m_next = 0;
    if (!m_query.exec()) {
        const QSqlError e = m_query.lastError();
        m_query.finish();
        SqlAccess::fail(m_db, e, sql());
    }
    m_haveRecord = false;
}

const QSqlRecord &SqlQueryStatement::record() {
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

void SqlQueryStatement::reset() noexcept {
    m_next = 0;
    m_query.finish();
}

} // namespace qz::db
