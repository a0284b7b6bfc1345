#pragma once
// The number of a terminal of the store: its Terminal row, found by the terminal's identity (made when
// missing), numbered once, so that no two terminals share a number.
#include <cstdint>

#include <QString>

namespace qz::db {
class Database;
}

// The terminal's number (1 and up), writing its row or its number when missing or shared with another
// row, in one transaction that locks Terminal. Throws qz::db errors; aTermID must be a GUID text.
std::uint16_t NumeroDoTerminal(qz::db::Database &aDb, const QString &aTermID);
