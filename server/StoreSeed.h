#pragma once
// The rows a new store starts with, and the transaction types the engine keeps current on every start.
#include <QStringList>

namespace qz::db {
class Database;
}

namespace qz::server {

class ServerLog;

// For each table the schema step has just created: the administrator "admin" without a password (Usuario),
// the payment kind 1 "Dinheiro" of Tipo 0 (Especie), a configuration row with the defaults (Config). A table
// that already existed gets nothing, so these rows are written once. Then the transaction types are written
// afresh.
void seedStore(db::Database &db, const QStringList &createdTables, ServerLog &log);

} // namespace qz::server
