#pragma once
// The transfer files of transfers out wait in the TransferOutbox table, stored in the posting's own database
// transaction; they are written beside the program after the commit and at every start of the store server,
// until each is written.
#include "platform/db/Database.h"

// Writes every waiting file and marks it written; a file that cannot be written stays waiting (and is
// logged). Does nothing inside a database transaction, whose rows may still be rolled back. Returns the files
// written.
int EscreveTransfPendentes(qz::db::Database &db);
