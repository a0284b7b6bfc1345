#pragma once
// The column customisation window of a grid: one check box per column, which shows or hides the column.
// Each grid has at most one, shown and hidden in turn.
#include <QPointer>
#include <QWidget>

#include "platform/widgets/DataGrid.h"

class QListWidget;

class TFrmColunasGrid : public QWidget {
    Q_OBJECT
public:
    explicit TFrmColunasGrid(qz::widgets::DataGrid &grid);

    // The grid's window, nullptr while it has none.
    static TFrmColunasGrid *DoGrid(const qz::widgets::DataGrid &grid);
    // Shows the grid's window (made the first time) or hides it when it is shown.
    static void Alterna(qz::widgets::DataGrid &grid);

    QListWidget *lbColunas;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Preenche();

    QPointer<qz::widgets::DataGrid> FGrid;
    bool FPreenchendo = false;
};
