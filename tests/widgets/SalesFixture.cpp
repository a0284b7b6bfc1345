/*
 * Builds a small shop database for the grid tests and loads it into a grid. SetUp creates the
 * table Venda in an SQLite file and posts five sales through addSale; makeGrid reads that table
 * into a new grid, and columnTexts lists one column as the model orders it. Tests name these rows
 * and their positions literally, so changing a sale or its place changes what they expect.
 */
#include "SalesFixture.h"

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/db/SchemaSync.h"

namespace qz::test {

using namespace qz::widgets;

void SalesFixture::SetUp() {
    ASSERT_TRUE(dir.isValid());
    schema.table(QStringLiteral("Venda"))
        .autoInc("ID")
        .wstr("Cliente", 60)
        .wstr("Vendedor", 40)
        .money("Valor")
        .i32("Qtd")
        .dateTime("Data")
        .wmemo("Obs")
        .index("ICliente", "Cliente");
    db = qz::db::Database::open(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("loja.db")));
    db->setSchema(&schema);
    qz::db::SchemaSync::apply(*db, schema);
    // Order of entry, amount, quantity and day each rank the five sales differently, so a sort by
    // the wrong column shows.
    addSale(QStringLiteral("Bruno"), QStringLiteral("Ana"), QStringLiteral("10.50"), 1, 2,
            QStringLiteral("x"));
    addSale(QStringLiteral("álvaro"), QStringLiteral("Caio"), QStringLiteral("200.00"), 3, 1);
    addSale(QStringLiteral("Carla"), QStringLiteral("Ana"), QStringLiteral("0.25"), 2, 3);
    addSale(QStringLiteral("Davi"), QStringLiteral("Caio"), QStringLiteral("1234.56"), 5, 5,
            QStringLiteral("y"));
    addSale(QStringLiteral("Elisa"), QStringLiteral("Ana"), QStringLiteral("99.99"), 4, 4);
}

void SalesFixture::addSale(const QString &cliente, const QString &vendedor, const QString &valor, int qtd,
                           int day, const QString &obs) {
    qz::db::Table t(*db, QStringLiteral("Venda"));
    t.open();
    t.insert();
    t.field(QStringLiteral("Cliente")).setString(cliente);
    t.field(QStringLiteral("Vendedor")).setString(vendedor);
    t.field(QStringLiteral("Valor")).setCurrency(Currency::fromString(valor));
    t.field(QStringLiteral("Qtd")).setInt(qtd);
    t.field(QStringLiteral("Data")).setDateTime(DateTime::encode(2024, 5, day, 10, 30));
    // Without a remark the field is not set at all, as in three of the five sales.
    if (!obs.isEmpty()) t.field(QStringLiteral("Obs")).setString(obs);
    t.post();
}

std::unique_ptr<DataGrid> SalesFixture::makeGrid() {
    auto grid = std::make_unique<DataGrid>();
    grid->setObjectName(QStringLiteral("gridVendas"));
    grid->setColumns({
        GridColumn::make("Cliente", "Cliente", 120),
        GridColumn::make("Vendedor", "Vendedor", 100),
        GridColumn::make("Valor", "Valor", 90, "#,##0.00", SummaryKind::Sum),
        GridColumn::make("Qtd", "Qtd", 50),
        GridColumn::make("Data", "Data", 90, "dd/mm/yyyy"),
        GridColumn::make("Obs", "Obs", 80),
    });
    qz::db::Table t(*db, QStringLiteral("Venda"));
    t.open();
    // The table ends with this function while the grid lives on.
    grid->load(t);
    return grid;
}

QStringList SalesFixture::columnTexts(const DataGrid &grid, const QString &column) {
    QStringList out;
    const int c = grid.columnIndex(column);
    // Follows the model's current order and filter, not the order of entry.
    for (int r : grid.model()->orderedRows())
        out << grid.model()->displayText(r, c);
    return out;
}

} // namespace qz::test
