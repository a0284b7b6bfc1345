#pragma once
// The dialog that gives the columns of a grid their font colours: the stored rows of the form's grid, or,
// when there are none, one row per non-empty line of the caller's column list; confirmed, the stored rows
// are replaced by the dialog's.
#include <memory>
#include <vector>

#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/CoresGridStore.h"

class QPushButton;
class QTableWidget;

namespace qz::db {
class MemTable;
}

class TfrmCoresGrid : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    // The colour editor's custom colours, in order.
    static const std::vector<QColor> &customColors();

    explicit TfrmCoresGrid(QWidget *parent = nullptr);
    ~TfrmCoresGrid() override;

    void load(qz::widgets::CoresGridStore &store, const QString &form, const QString &grid,
              const QString &columns);
    // The rows shown, sorted by column.
    std::vector<qz::widgets::CoresGridStore::Entry> entries();
    void setColor(int row, const QColor &color);

    static bool editar(qz::widgets::CoresGridStore &store, const QString &form, const QString &grid,
                       const QString &columns, QWidget *parent = nullptr);

    QTableWidget *grid;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

private:
    void fillGrid();
    void chooseColor(int row);

    std::unique_ptr<qz::db::MemTable> m_mt;
};
