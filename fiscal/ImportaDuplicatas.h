#pragma once
// The duplicates of a purchase read from its NF-e XML (cobr/fat/nFat and cobr/dup), filed as payables.
#include "fiscal/qzDMdanfe_NFE.h"

class TqzMovEst;
namespace qz::db {
class Database;
}

// The invoice number and the duplicates of an NF-e; a duplicate without a number is left out. An XML that
// does not read, is too large, is no NF-e, or holds a due date or an amount that is not one raises EVeltrin.
TCobrancaNFe LeCobrancaNFe(const QString &aXML);

// After a purchase from an XML is stored: when its XML has duplicates and the user agrees, one CP row each,
// all in one database transaction. Returns how many were written; an unreadable XML is reported and nothing
// is written.
int ImportaDuplicatas(qz::db::Database &aDb, const TqzMovEst &aME);
