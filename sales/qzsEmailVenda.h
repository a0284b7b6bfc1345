#pragma once
// E-mails the receipt of a sale or return to its customer as a PDF, through the receipt module. The body sent
// last is kept on the sale and offered again the next time.
#include <cstdint>

#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace qz::db {
class Table;
}

class TfrmEmailVenda : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmEmailVenda(QWidget *parent = nullptr);

    // aTab: the caller's Tran cursor on the sale. Always 1.
    static std::uint8_t Editar(qz::db::Table &aTab, bool aSomenteEmail);

    bool EmailEnviado = false;

    QLabel *lbNome;
    QLabel *lbValor;
    QLineEdit *edFrom;
    QLineEdit *edTo;
    QLineEdit *edAssunto;
    QPlainTextEdit *edBody;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOkClick();

    qz::db::Table *FTab = nullptr;
};
