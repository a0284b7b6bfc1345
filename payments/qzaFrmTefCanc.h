#pragma once
// "Informar Nro Original do Documento TEF": a card cancellation made in the TEF client's administrative mode
// is bound to the sale it undid. The cashier types the sale's number; of that sale's approved card
// operations, the one of the cancelled amount (else the first) is marked cancelled. Needs right 107.
#include <cstdint>

#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace qz::db {
class Database;
}

class TfrmTefCanc : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    // aIdCanc: the TEF_Tran row of the cancellation.
    TfrmTefCanc(qz::db::Database &aDb, std::int64_t aIdCanc, QWidget *AOwner = nullptr);

    // The program's dialog for the cancellation just recorded.
    static void Mostrar(std::int64_t aIdCanc);

    QLabel *lbAviso;
    QLabel *lbNumero;
    QLineEdit *edNumero;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

private:
    void btnOkClick();
    // True when an operation was marked.
    bool Vincula();

    qz::db::Database &FDb;
    std::int64_t FIdCanc;
};
