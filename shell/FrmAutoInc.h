#pragma once
// "Ajustar próximo ID": the number the next new row of a store table receives, read from the table's
// auto-increment and changed by the support staff. The tables are the store schema's, never typed names.
#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QPushButton;
class QSpinBox;
class QWidget;

namespace qz::db {
class Database;
}

class TFrmAutoInc : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    TFrmAutoInc(qz::db::Database &aDB, QWidget *AOwner = nullptr);

    // Shows the dialog modally and frees it once closed.
    static void Executa(qz::db::Database &aDB, QWidget *AOwner);

    void btnOkClick();
    void btnSalvarClick();

    QComboBox *cbTabela;
    QPushButton *btnOk;
    QWidget *panEdit;
    QSpinBox *edProximo;
    QPushButton *btnSalvar;

private:
    qz::db::Database &FDB;
};
