#pragma once
// The opening-balance editor of the open cash session: the balance given at opening, and the new one, which
// can be typed only when the store does not carry the last session's balance over.
#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmEditarCaixa : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmEditarCaixa(QWidget *parent = nullptr);

    // aSaldo: the current opening balance, shown. The session edited is the open one (aCaixa is not used).
    // True when the balance was changed.
    static bool editar(qz::Currency aSaldo, std::int32_t aCaixa);
    // The slot's form: the open session's current balance, read from the store.
    static bool editarAtual();

    QLineEdit *edSaldoI;
    QLabel *lbSaldoEdit;
    QLineEdit *edSaldoEdit;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

private:
    void btnSalvarClick();
    qz::Currency FSaldo;
};
