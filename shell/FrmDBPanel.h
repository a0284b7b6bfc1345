#pragma once
// One SQL tab of the support window: a memo, the result of its last run and the export of that result. A
// select shows its rows; one over a single table whose result carries the table's row key takes edits in
// the grid and writes them to the row by key. Any other statement runs as a command.
#include <optional>

#include <QWidget>

#include "platform/db/EditableResult.h"
#include "platform/db/Query.h"
#include "shell/SaveDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qz::db {
class Database;
}
namespace qz::widgets {
class DataGrid;
}

class TFrmDBPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int TempoLimite = 240000;

    explicit TFrmDBPanel(qz::db::Database &aDB, QWidget *AOwner = nullptr);
    ~TFrmDBPanel() override;

    // Runs the memo's text; database errors reach the caller and the label keeps its text.
    void Exec();
    void btnExportarClick();
    // Whether the last select's grid takes edits.
    bool Editavel() const { return FEditavel.has_value(); }

    QPlainTextEdit *mmSQL;
    QLabel *lbInfo;
    qz::widgets::DataGrid *Grid;
    QPushButton *btnExportar;
    TSaveDialog dlgExp;

private:
    qz::db::Query FQuery;
    std::optional<qz::db::EditableResult> FEditavel;
};
