#pragma once
// Copying the current row of one dataset into another by field name, the way record dialogs fill their
// editing copy and write it back.
#include <QString>

namespace qz::db {

class Dataset;

// For every stored field of `to` whose upper-cased name, between bars, is not in `excluded` ("|ID|NOME|",
// compared in upper case): the value of the same-named field of `from`, when `from` has one. Unless `force`,
// a calculated field of `from` is not copied. An auto-increment value of `from` is not copied into a store
// table that is inserting a row (the database gives it); memory tables take it. `to` must be in edit or
// insert state.
void copyFields(Dataset &from, Dataset &to, const QString &excluded = QString(), bool force = false);

} // namespace qz::db
