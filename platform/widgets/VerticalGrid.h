#pragma once
// A vertical grid over the current row of a dataset: one grid row per field, its caption in the row header
// and its value beside it, edited in place. What the user types or ticks reaches the dataset's row at once,
// so the row must stay in edit or insert state while the grid is shown. Rows can be hidden one by one, and
// a picture row can keep room on its left for buttons laid over it.
#include <vector>

#include <QString>
#include <QTableView>

namespace qz::db {
class Dataset;
}

namespace qz::widgets {

struct VerticalGridRow {
    enum class Kind { Text, Memo, Boolean, Picture };
    QString field;
    // A line break in the caption shows it on two lines.
    QString caption;
    Kind kind = Kind::Text;
    // Characters a Text row takes when typed; 0: no limit. A longer stored value is kept as it is.
    int maxLength = 0;
    // Picture rows: pixels kept free on the left of the value.
    int pictureInset = 0;
};

class VerticalGridModel;

class VerticalGrid : public QTableView {
    Q_OBJECT
public:
    explicit VerticalGrid(QWidget *parent = nullptr);
    ~VerticalGrid() override;

    // A field the dataset lacks throws qz::db::Error when the grid reads it.
    void setDataset(db::Dataset *dataset, std::vector<VerticalGridRow> rows);
    int rowOf(const QString &field) const; // -1 when absent
    const std::vector<VerticalGridRow> &rows() const;
    void setRowVisible(const QString &field, bool visible);
    bool rowVisible(const QString &field) const;
    // In viewport coordinates; empty when the row is hidden or absent.
    QRect rowRect(const QString &field) const;
    // The values again, after the dataset's row was changed outside the grid.
    void refreshValues();
    // Height of the header and of every visible row, so that a window can fit them without scrolling.
    int contentHeight() const;

signals:
    void valueEdited(const QString &field);

private:
    VerticalGridModel *m_model;
};

} // namespace qz::widgets
