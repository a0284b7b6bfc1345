/*
 * Fills an in-memory table with a thousand generated rows, then builds a main window around a grid
 * loaded from that table. The caller gets both back in one struct, because the widgets and the
 * table need to live together. The work runs in a fixed order: rows first, then widgets, then
 * sorting and grouping, then show. The folding and the row selection come last, since they address
 * groups that exist only after the grouping.
 */
#pragma once
// The sample window of docs/grid-sample.png: a data grid of 1 000 sales rows, grouped by seller, with group
// and footer summaries, beside the shortcut bar and under the toolbar. The picture tool and its test both
// build it.
#include <memory>

#include <QApplication>
#include <QMainWindow>
#include <QSplitter>
#include <QToolButton>

#include "SampleRows.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/ShortcutBar.h"

namespace qz::bench {

// Members are destroyed in reverse order, so the window and its grid go before the table the grid
// was loaded from. Keep rows declared ahead of window.
struct GridSample {
    std::unique_ptr<qz::db::MemTable> rows;
    std::unique_ptr<QMainWindow> window;
    // Not owned here: the grid is a child of the splitter, which the window deletes, so this
    // pointer ends with the window.
    qz::widgets::DataGrid *grid = nullptr;
};

// Shown and laid out; grab() gives the picture.
inline GridSample buildGridSample() {
    using namespace qz::widgets;
    GridSample s;
    s.rows = std::make_unique<qz::db::MemTable>("Vendas");
    qz::db::MemTable &mt = *s.rows;
    s.window = std::make_unique<QMainWindow>();
    QMainWindow *window = s.window.get();
    mt.addField("ID", qz::db::FieldType::Int32);
    mt.addField("Cliente", qz::db::FieldType::WideString, 60);
    mt.addField("Vendedor", qz::db::FieldType::WideString, 40);
    mt.addField("Valor", qz::db::FieldType::Money);
    mt.addField("Qtd", qz::db::FieldType::Int32);
    mt.addField("Data", qz::db::FieldType::DateTime);
    mt.open();
    for (int i = 0; i < 1000; ++i) {
        const auto r = qz::bench::sampleRow(i);
        mt.append();
        mt.field("ID").setInt(r.id);
        mt.field("Cliente").setString(r.cliente);
        mt.field("Vendedor").setString(r.vendedor);
        mt.field("Valor").setCurrency(qz::Currency::fromRaw(r.valorRaw));
        mt.field("Qtd").setInt(r.qtd);
        mt.field("Data").setDateTime(qz::DateTime(r.data));
        mt.post();
    }

    window->setWindowTitle("Vendas");
    auto *bar = new CommandBar("BarraTabSheet", window);
    // The first entry spells out std::pair so that the element type can be deduced; the bare
    // braces after it convert to that type.
    for (auto [name, caption] : {std::pair{"cmNovo", "&Novo"},
                                 {"cmEditar", "&Editar"},
                                 {"cmApagar", "&Apagar"},
                                 {"cmAtualizar", "A&tualizar"},
                                 {"cmPeriodo", "Período: Este Mês"},
                                 {"cmExportar", "&Exportar"},
                                 {"cmImprimir", "&Imprimir"}})
        bar->addLargeButton(name, caption);
    bar->addRightAlignment();
    bar->addLargeButton("cmLayout", "La&yout");
    window->addToolBar(bar);

    auto *split = new QSplitter(window);
    auto *shortcuts = new ShortcutBar(split);
    const QIcon icon = window->style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    int tag = 1;
    // The comma puts the increment after the call, so Vendas gets the name cm1 with tag 1, and
    // Estatísticas cm6 with tag 6.
    for (const char *c : {"Vendas", "Clientes", "Produtos", "Caixa", "Fornecedores", "Estatísticas"})
        shortcuts->addButton(QString("cm%1").arg(tag), c, icon, tag), ++tag;
    shortcuts->setCaptionsShown(true, 94);
    shortcuts->setDown(1);

    auto *grid = new DataGrid(split);
    s.grid = grid;
    grid->setObjectName("gridVendas");
    grid->setColumns({
        GridColumn::make("ID", "Código", 72),
        GridColumn::make("Data", "Data", 130, "dd/mm/yyyy hh:nn"),
        GridColumn::make("Cliente", "Cliente", 230, {}, SummaryKind::Count),
        GridColumn::make("Vendedor", "Vendedor", 110),
        GridColumn::make("Qtd", "Qtd", 60, {}, SummaryKind::Sum),
        GridColumn::make("Valor", "Valor (R$)", 110, "#,##0.00", SummaryKind::Sum),
    });
    grid->setGroupSummary("Cliente", SummaryKind::Count);
    grid->setGroupSummary("Valor", SummaryKind::Sum);
    grid->load(mt);
    grid->sortBy("Data", Qt::DescendingOrder);
    grid->groupBy("Vendedor");
    grid->setColumnFontColor("Valor", QColor(62, 120, 179));
    grid->setPadding(2);
    split->addWidget(shortcuts);
    split->addWidget(grid);
    // Index 1 is the grid, because it was added second; swapping the two addWidget calls would
    // hand this stretch to the shortcut bar.
    split->setStretchFactor(1, 1);
    window->setCentralWidget(split);
    window->resize(1100, 680);
    window->show();
    QApplication::processEvents();
    // The first two sellers folded, the third open with a row picked.
    grid->tableView()->collapse(grid->model()->index(0, 0));
    grid->tableView()->collapse(grid->model()->index(1, 0));
    // Without a parent, index(2, 0) is the third group; with that group as parent, it is the third
    // line inside it. dataRowOf turns that line into the row number setCurrentDataRow takes.
    const QModelIndex third = grid->model()->index(2, 0);
    grid->setCurrentDataRow(grid->model()->dataRowOf(grid->model()->index(2, 0, third)));
    grid->tableView()->scrollToTop();
    QApplication::processEvents();
    return s;
}

} // namespace qz::bench
