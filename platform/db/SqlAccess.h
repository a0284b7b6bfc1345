#pragma once
// The Qt Sql side of a database session, for this layer's own units: no header above platform/db names a Qt
// Sql type, so that nothing outside the layer depends on the driver library.
#include <vector>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "platform/db/Database.h"

namespace qz::db {

class SqlAccess {
public:
    static QSqlDatabase &connection(const Database &db);
    // A prepared statement kept for this connection (at one address while the session lives), executed with
    // positional values. Read it, then finish() it.
    static QSqlQuery &run(Database &db, const QString &sql, const std::vector<QVariant> &values);
    static QSqlQuery &prepared(Database &db, const QString &sql);
    static QSqlQuery &run(const Database &db, QSqlQuery &statement, const std::vector<QVariant> &values);
    // A forward-only query on the session's connection.
    static QSqlQuery newQuery(const Database &db);
    // Throws LockConflict for lock errors, Error otherwise; "context" goes into the message.
    [[noreturn]] static void fail(const Database &db, const QSqlError &error, const QString &context);
};

} // namespace qz::db
