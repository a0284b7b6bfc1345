#pragma once
// What a customer still owes on one owed thing, from the stored rows: the open value the sale left on it,
// less what returns lowered and what live debt payments paid and discounted on it. Private to engine/.
#include <cstdint>

#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"
#include "platform/db/Database.h"

// aTipo 1: an item (aID its MovEst row); 6: a sale's freight (aID the sale). 0 for a cancelled or pending
// sale, or when the row is gone.
qz::Currency AbertoDebito(qz::db::Database &aDB, int aTipo, std::uint32_t aID);

// The lines sorted, as a file of the logs folder (aPasta; empty: the debug log's folder) that only its owner
// reads; nothing is written when there are none.
void GravaRelatorioDebitos(const QString &aPasta, const QString &aArquivo, QStringList aLinhas);
