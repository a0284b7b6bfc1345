#pragma once
// The open-cash dialog: asks the opening balance of a new cash session. The proposed balance can be changed
// only when the store asks for it and does not carry the last session's balance over.
#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmAbrirCaixa : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmAbrirCaixa(QWidget *parent = nullptr);

    // Saldo in: the proposed balance; out: the balance to open with. True when confirmed.
    static bool Abrir(qz::Currency &Saldo);

    QLabel *lbSaldoI;
    QLineEdit *edSaldoI;
    QPushButton *btnAbrir;
    QPushButton *btnCancelar;

private:
    void btnAbrirClick();
    qz::Currency FSaldo;
};
