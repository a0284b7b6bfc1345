#pragma once
// The triggers by which the database keeps the keys of a word index (WordIndex) for every writer: an insert,
// a change of the text or of the row key, and a delete of a source row rewrite that row's keys in the side
// table, with TextFold's table and WordIndex's rule spelled in plain SQL (replace() and json_each() on
// SQLite, translate() and generate_series() in PL/pgSQL on PostgreSQL), so that the plain sqlite3 and psql
// shells write the same keys as the programs. The trigger names carry a digest of their text: a store whose
// triggers are missing or older gets the current ones and its keys rebuilt, once.
#include "platform/db/SchemaDef.h"

namespace qz::db {

class Database;

class WordKeyTriggers {
public:
    // Makes sure the side table's keys are kept by the current triggers; rebuilds every key of the side table
    // from its source rows when the triggers were missing or older, or when rebuild is true (a side table
    // just created). Answers whether it rebuilt.
    static bool ensure(Database &db, const TableDef &side, const TableDef &source, bool rebuild);
    // The folded text of a column expression, in the dialect's SQL.
    static QString foldSql(bool postgres, const QString &expression);
};

} // namespace qz::db
