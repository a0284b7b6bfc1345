#pragma once
// The rows a new store starts with.
#include <QStringList>

namespace qz::db {
class Database;
}

namespace qz::server {

class ServerLog;

// For each table the schema step has just created: the administrator "admin" without a password (Usuario),
// the payment kind 1 "Dinheiro" of Tipo 0 (Especie), a configuration row with the defaults (Config). A table
// that already existed gets nothing, so these rows are written once. The transaction types and the other
// seed rows come from the maintenance steps (StepDriver.h).
void seedStore(db::Database &db, const QStringList &createdTables, ServerLog &log);

} // namespace qz::server
