#pragma once
// "Limite geral de débitos": the store's default debt limit, the limit of every customer without one of its
// own (0: no debts at all). Only administrators save it; the store server keeps it in the configuration.
#include "platform/widgets/BaseDialog.h"

class QPushButton;
namespace qz::widgets {
class DecimalSpinBox;
}

class TFrmLimiteDeb : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmLimiteDeb(QWidget *parent = nullptr);

    // Shows the dialog; true when a changed limit was saved.
    static bool Mostrar(QWidget *parent = nullptr);

    qz::widgets::DecimalSpinBox *edLimite;
    QPushButton *btnSalvar, *btnCancelar;

private:
    void btnSalvarClick();
    bool FSalvou = false;
};
