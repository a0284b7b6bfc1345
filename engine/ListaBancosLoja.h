#pragma once
// The list of known beneficiaries that bill entry reads (table Bancos), as the program delivers it.
#include <QString>

namespace qz::db {
class Database;
}

// The delivered list: lines "bNNN=bank;abbreviation;beneficiary" and "p<code>=company;...".
QString ListaBancosEntregue();
// Writes the delivered list when the store has no row in Bancos; true when it wrote one.
bool GravaListaBancos(qz::db::Database &aDb);
