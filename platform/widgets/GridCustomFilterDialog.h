#pragma once
// The custom filter of one grid column: an operator of the filter set and one value (two for "between").
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/ColumnFilter.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qz::widgets {

class GridCustomFilterDialog : public BaseDialog {
    Q_OBJECT
public:
    explicit GridCustomFilterDialog(QWidget *parent = nullptr);

    void setColumnCaption(const QString &caption);
    void setFilter(const ColumnFilter &filter);
    ColumnFilter filter() const;

    // Runs the dialog for a column; false when cancelled.
    static bool Editar(QWidget *parent, const QString &caption, ColumnFilter &filter);

private:
    void updateSecond();

    QComboBox *m_op;
    QLineEdit *m_value;
    QLineEdit *m_value2;
    QPushButton *m_ok;
    QString m_caption;
};

} // namespace qz::widgets
