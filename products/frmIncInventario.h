#pragma once
// "Incluir Inventário": the date of a new inventory, refused before 1980, after today or when one exists.
#include "platform/widgets/BaseDialog.h"

class QDateEdit;
namespace qz {
class DateTime;
}
class QPushButton;

class TfrmIncInventario : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmIncInventario(QWidget *parent = nullptr);
    // True with the date on "Ok".
    static bool ObtemPeriodo(qz::DateTime &aData, QWidget *parent = nullptr);

    QDateEdit *edData;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

private:
    void OkClick();
};
