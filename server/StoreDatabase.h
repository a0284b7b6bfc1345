#pragma once
// Opening the store database the server was pointed at: a SQLite file (its folder created when missing) or
// a PostgreSQL server, whose password is the database session password setting, never the command line.
#include <memory>

#include <QString>

namespace qz::db {
class Database;
struct ConnectionInfo;
} // namespace qz::db

namespace qz::server {

struct ServerOptions;
class ServerLog;

// The setting of the local settings file that holds the database session password.
inline const QString SenhaSessaoBDSetting = QStringLiteral("SenhaSessaoBD");

// Throws qz::db::Error (or std::runtime_error) with the reason; qz::db::Unavailable with the message that
// names the setting and the file, the database's own text in its detail.
std::unique_ptr<db::Database> openStoreDatabase(const ServerOptions &options);

// A store server whose settings name a database never creates a new store in another one: throws the
// message when db holds no store and is not the database of the settings.
void refuseNewStoreElsewhere(db::Database &db, const ServerOptions &options);
// The same before a database is opened (a SQLite file that does not exist yet).
void refuseNewStoreElsewhere(const db::ConnectionInfo &info, const ServerOptions &options);

// The program's start step on its own session: creates what the store schema lacks (everything on a new
// store) and logs what it created; then the seed rows of the tables it created (StoreSeed.h) and the
// maintenance steps (StepDriver.h). dataFolder is the server's data folder, where a release drops the files
// the steps merge (empty: the folder of the SQLite file).
void prepareStoreDatabase(db::Database &db, ServerLog &log, const QString &dataFolder = QString());

} // namespace qz::server
