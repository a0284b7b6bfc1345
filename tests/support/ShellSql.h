#pragma once
// Statements run by the backend's own shell client (sqlite3, psql), as a shop's technician would run them:
// no code of the programs between the text and the database.
#include <QString>

namespace qz::db {
class Database;
}

namespace qz::test {

// Runs the script on the database's file or server; a failure of the client fails the test with its output.
void shellSql(qz::db::Database &db, const QString &script);

} // namespace qz::test
