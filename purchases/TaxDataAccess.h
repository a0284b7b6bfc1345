#pragma once
// What the tax data screens share: the store's database, the fiscal configuration row, the current
// user's administrator flag, the flat link buttons of the pickers and a browser grid reloaded on its row.
#include <QString>

class QPushButton;
class QWidget;

namespace qz::db {
class Database;
class Table;
} // namespace qz::db
namespace qz::widgets {
class DataGrid;
}

namespace qz::purchases {

// Throw EVeltrin while no store is open.
qz::db::Database &StoreDatabase();
// The main data module's NFCONFIG cursor, refreshed, on its first row (eof when the table is empty).
qz::db::Table &FiscalConfig();
bool CurrentUserIsAdmin();
QPushButton *PickerLink(QWidget *aOwner, const char *aName, const QString &aText);
// A new snapshot of the whole table, the current row kept where it was (or the last one).
void ReloadGrid(qz::widgets::DataGrid &aGrid, const QString &aTable, const QString &aIndex);

} // namespace qz::purchases
