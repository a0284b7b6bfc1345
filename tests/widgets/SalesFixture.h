#pragma once
// A real SQLite store file in a temporary folder with a small sales table, and a grid with its columns.
#include <memory>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/SchemaDef.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os) {
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace qz::test {

class SalesFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // ID, Cliente, Vendedor, Valor, Qtd, Data, Obs
    void addSale(const QString &cliente, const QString &vendedor, const QString &valor, int qtd, int day,
                 const QString &obs = {});
    // A grid over the whole table, columns Cliente, Vendedor, Valor (footer sum), Qtd, Data, Obs.
    std::unique_ptr<qz::widgets::DataGrid> makeGrid();
    // Display texts of a column in the grid's order.
    static QStringList columnTexts(const qz::widgets::DataGrid &grid, const QString &column);

    QTemporaryDir dir;
    qz::db::Schema schema;
    std::unique_ptr<qz::db::Database> db;
};

} // namespace qz::test
