/*
 * Fills a check list with a grid's columns and passes each tick straight back to the grid. The
 * window is a child of its grid, which is how DoGrid finds it again and how it gets destroyed. The
 * list is rebuilt at each show, and FPreenchendo marks that rebuilding so that it is not taken for
 * a user's change.
 */
#include "shell/FrmColunasGrid.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "platform/widgets/GridTexts.h"

TFrmColunasGrid::TFrmColunasGrid(qz::widgets::DataGrid &grid) : QWidget(&grid, Qt::Tool), FGrid(&grid) {
    setObjectName(QStringLiteral("FrmColunasGrid"));
    setWindowTitle(qz::widgets::GridTexts::text("Customization"));
    lbColunas = new QListWidget(this);
    lbColunas->setObjectName(QStringLiteral("lbColunas"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lbColunas);
    connect(lbColunas, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (FPreenchendo || !FGrid) return;
        FGrid->setColumnVisible(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
    });
    resize(200, 300);
}

TFrmColunasGrid *TFrmColunasGrid::DoGrid(const qz::widgets::DataGrid &grid) {
    return grid.findChild<TFrmColunasGrid *>(QString(), Qt::FindDirectChildrenOnly);
}

void TFrmColunasGrid::Alterna(qz::widgets::DataGrid &grid) {
    TFrmColunasGrid *w = DoGrid(grid);
    if (!w) w = new TFrmColunasGrid(grid); // owned by the grid
    w->setVisible(!w->isVisible());
}

void TFrmColunasGrid::showEvent(QShowEvent *event) {
    // Filled before the base class handles the event, so columns changed while the window was
    // hidden appear correctly.
    Preenche();
    QWidget::showEvent(event);
}

void TFrmColunasGrid::Preenche() {
    if (!FGrid) return;
    FPreenchendo = true;
    lbColunas->clear();
    for (const qz::widgets::GridColumn &c : FGrid->columns()) {
        auto *item = new QListWidgetItem(c.caption.isEmpty() ? c.name : c.caption, lbColunas);
        // The caption is only for display; the column name kept here is what itemChanged hands to
        // the grid.
        item->setData(Qt::UserRole, c.name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(FGrid->columnVisible(c.name) ? Qt::Checked : Qt::Unchecked);
    }
    FPreenchendo = false;
}
