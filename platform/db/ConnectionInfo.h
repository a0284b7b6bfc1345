#pragma once
// Where a store database is: "sqlite:PATH" or "postgresql://user@host:port/dbname". A password never appears
// in the text; it comes from the caller's settings.
#include <QString>

#include "platform/db/Dialect.h"

namespace qz::db {

struct ConnectionInfo {
    Backend backend = Backend::Sqlite;
    QString path; // SQLite file
    QString host;
    int port = 5432;
    QString user;
    QString database;

    // Malformed text, an unknown scheme or a password inside the text throw Error (the message leaves it
    // out).
    static ConnectionInfo parse(const QString &url);
    QString toUrl() const;
    // The same server with another database name.
    ConnectionInfo withDatabase(const QString &name) const;
};

} // namespace qz::db
