#pragma once
// The store settings a print template may read, as a one-row memory table "dbConfig": only the named
// fields of table Config, so that a template (one downloaded from the template server included) never sees
// a password, a key or a service address.
#include <QStringList>

namespace qz::db {
class Database;
class MemTable;
} // namespace qz::db

// Rebuilds aDestino with those of aCampos that Config has, in that order, and the values of its row.
void CopiaConfigPermitida(qz::db::Database &aDB, qz::db::MemTable &aDestino, const QStringList &aCampos);

// The store's number, money and time formats and its address: what every template may read.
QStringList CamposFormatoLoja();
// The fields given, then each template parameter that is not among them.
QStringList ComParametrosModelo(QStringList aCampos);
