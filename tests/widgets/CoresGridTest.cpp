// Grid colours in table CoresGrid: the dialog's rows (stored ones, else the caller's list), their
// replacement on confirm, and their use on a grid.
#include "DialogDriver.h"
#include "SalesFixture.h"

#include <QPushButton>
#include <QTableWidget>

#include "platform/db/Query.h"
#include "platform/db/SchemaSync.h"
#include "platform/widgets/CoresGridStore.h"
#include "platform/widgets/FrmCoresGrid.h"
#include "platform/widgets/WidgetError.h"

using namespace qz::widgets;
using qz::test::DialogDriver;
using qz::test::pressKey;

// Runs CoresGridStore and its dialog against a real database table and a sales grid. SetUp first
// adds CoresGrid to the schema and applies it, then creates the store on that definition. Tests
// save rows, let a DialogDriver act on the dialog that editar opens, and compare what it showed
// with what storedRows reads by its own query. The later tests paint a grid from stored rows and
// check the fixed colours and a bad table definition.
class CoresGridTest : public qz::test::SalesFixture {
protected:
    void SetUp() override {
        SalesFixture::SetUp();
        // The store schema's definition of the table, as it will be added there.
        schema.table("CoresGrid")
            .autoInc("ID")
            .guid("UID")
            .wstr("Form", 40)
            .wstr("Grid", 30)
            .wstr("Coluna", 30)
            .wstr("Cor", 30)
            .index("IFormGrid", "Form;Grid");
        // The table has to exist in the database before any store call reads or writes it.
        qz::db::SchemaSync::apply(*db, schema);
        store = std::make_unique<CoresGridStore>(*db, *schema.find("CoresGrid"));
    }
    // Every stored row, read independently: "Form/Grid/Coluna=Cor".
    QStringList storedRows() {
        // Ordering by ID returns the rows in the order they were inserted, so the order of saving
        // is compared too.
        qz::db::Query q(*db, "SELECT Form, Grid, Coluna, Cor FROM CoresGrid ORDER BY ID");
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.field("Form").asString() + "/" + q.field("Grid").asString() + "/" +
                       q.field("Coluna").asString() + "=" + q.field("Cor").asString();
        return out;
    }
    static QStringList shown(TfrmCoresGrid &d) {
        QStringList out;
        for (int r = 0; r < d.grid->rowCount(); ++r)
            out << d.grid->item(r, 0)->text() + "=" + d.grid->item(r, 1)->text();
        return out;
    }
    // Holds on to the fixture's database; as a member of the derived class it is destroyed before
    // the base's members.
    std::unique_ptr<CoresGridStore> store;
};

TEST_F(CoresGridTest, StoredColoursWinOverTheCallersColumnList) {
    store->save("TfbVendas", "gridVendas", {{"B", "#ff0000"}, {"A", "#0000ff"}});
    store->save("TfbOutro", "gridVendas", {{"X", "#000000"}});
    QStringList seen;
    DialogDriver driver([&](BaseDialog &d) {
        seen = shown(static_cast<TfrmCoresGrid &>(d));
        // Escape cancels, so editar returns false and must leave the table as it was.
        pressKey(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(TfrmCoresGrid::editar(*store, "TfbVendas", "gridVendas", "A\nB\nC"));
    EXPECT_EQ(seen, (QStringList{"A=#0000ff", "B=#ff0000"})); // sorted by column; C not listed
    EXPECT_EQ(storedRows().size(), 3);                        // cancelled: nothing changed
}

TEST_F(CoresGridTest, WithoutStoredRowsTheListGivesOneRowPerLineAndConfirmReplacesTheRows) {
    // Saving an empty list stores no rows, which makes the dialog fall back to the caller's list.
    store->save("TfbVendas", "gridVendas", {});
    QStringList seen;
    DialogDriver driver([&](BaseDialog &d) {
        auto &f = static_cast<TfrmCoresGrid &>(d);
        EXPECT_EQ(f.windowTitle(), "Cadastro de cores do Grid para visualização");
        seen = shown(f);
        // Row 2 is "Valor" only because the dialog sorts by column: Cliente 0, Data 1, Valor 2.
        f.setColor(2, TfrmCoresGrid::customColors()[2]); // "Valor", third in column order
        pressKey(d, Qt::Key_F2);
    });
    // The list mixes line ends and blank lines: the "\r" is stripped, the empty and the space-only
    // lines are dropped, and three names remain.
    EXPECT_TRUE(TfrmCoresGrid::editar(*store, "TfbVendas", "gridVendas", "Valor\r\n\nCliente\n  \nData\n"));
    EXPECT_EQ(seen, (QStringList{"Cliente=", "Data=", "Valor="}));
    EXPECT_EQ(storedRows(), (QStringList{"TfbVendas/gridVendas/Cliente=", "TfbVendas/gridVendas/Data=",
                                         "TfbVendas/gridVendas/Valor=#3e78b3"}));
    // A second confirm replaces, never adds.
    DialogDriver again([](BaseDialog &d) { static_cast<TfrmCoresGrid &>(d).btnOk->click(); });
    // "Outra" is ignored because three rows are stored now. Confirming writes the same three
    // again; adding would give six.
    EXPECT_TRUE(TfrmCoresGrid::editar(*store, "TfbVendas", "gridVendas", "Outra"));
    EXPECT_EQ(storedRows().size(), 3);
}

TEST_F(CoresGridTest, StoredColoursPaintTheGridColumns) {
    store->save("TfbVendas", "gridVendas", {{"Valor", "#cc4b31"}, {"Cliente", ""}});
    auto grid = makeGrid();
    store->applyTo(*grid, "TfbVendas", "gridVendas");
    const QModelIndex valor = grid->model()->index(0, grid->columnIndex("Valor"));
    // "#cc4b31" is cc = 204, 4b = 75 and 31 = 49.
    EXPECT_EQ(valor.data(Qt::ForegroundRole).value<QColor>(), QColor(204, 75, 49));
    EXPECT_FALSE(grid->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
}

TEST_F(CoresGridTest, CustomColoursAndATableWithoutTheColumns) {
    ASSERT_EQ(TfrmCoresGrid::customColors().size(), 10u);
    EXPECT_EQ(TfrmCoresGrid::customColors().front(), QColor(255, 0, 0));
    EXPECT_EQ(TfrmCoresGrid::customColors().back(), QColor(0, 0, 0));
    qz::db::TableDef broken("CoresGrid");
    broken.autoInc("ID").wstr("Form", 40);
    // The definition lacks Grid, Coluna and Cor, and the constructor must refuse it before any
    // query runs.
    EXPECT_THROW(CoresGridStore(*db, broken), WidgetError);
}
