#pragma once
// The font colours of grid columns, one row per coloured column of a form's grid, in the store table
// `CoresGrid` (Form, Grid, Coluna, Cor; index IFormGrid on Form, Grid). The table definition comes from the
// store schema; the session must hold it.
#include <vector>

#include <QString>

namespace qz::db {
class Database;
class TableDef;
} // namespace qz::db

namespace qz::widgets {

class DataGrid;

class CoresGridStore {
public:
    struct Entry {
        QString coluna;
        QString cor; // "#rrggbb", or empty for the grid's own colour
        bool operator==(const Entry &) const = default;
    };

    // Throws WidgetError when the definition lacks one of the columns.
    CoresGridStore(qz::db::Database &db, const qz::db::TableDef &def);

    // The stored rows of a form's grid, in the order they were written.
    std::vector<Entry> load(const QString &form, const QString &grid);
    // Replaces the form's grid rows by these, in one transaction.
    void save(const QString &form, const QString &grid, const std::vector<Entry> &entries);
    // Gives the grid's columns their stored colours; a column is matched by caption or by name.
    void applyTo(DataGrid &grid, const QString &form, const QString &gridName);

private:
    qz::db::Database &m_db;
    QString m_table;
};

} // namespace qz::widgets
