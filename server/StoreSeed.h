#pragma once
// The rows a store created by this engine starts with.
#include <QString>

namespace qz::db {
class Database;
}

namespace qz::server {

class ServerLog;

// On a store this engine created, each seed whose marker is missing: the administrator "admin" without a
// password (when the store has no user), the payment kind 1 "Dinheiro" of Tipo 0, a configuration row with
// the defaults, and the delivered print templates (when dataFolder is given). Each is written with its
// marker in one transaction, so that a start stopped half-way leaves either both or neither and the next
// start writes what is missing; a seed once marked is never written again, so what the shop removed stays
// removed. The transaction types and the other seed rows come from the maintenance steps (StepDriver.h).
void seedStore(db::Database &db, ServerLog &log, const QString &dataFolder = QString());

} // namespace qz::server
