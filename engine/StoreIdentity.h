#pragma once
// The store's identity: one GUID written with the seed rows of a new store (and on the first start of an
// older one) and never changed. The store server hands it to its terminals, which read it again in the
// database they opened: equal means they opened the database the server serves.
#include <QString>

namespace qz::db {
class Database;
}

// The braced GUID text; empty when the database holds none (not a store, or one older than the identity).
QString LeIdentidadeLoja(qz::db::Database &db);
// The identity, written first when the database has none; the store server's start step.
QString GaranteIdentidadeLoja(qz::db::Database &db);
