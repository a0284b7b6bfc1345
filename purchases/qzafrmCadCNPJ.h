#pragma once
// "Cadastra CNPJ": asked when the store's document is not configured and a purchase XML is being checked.
#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qz::db {
class Database;
}

class TfrmCadCNPJ : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmCadCNPJ(QWidget *parent = nullptr);

    // True when saved; sCNPJ_Loja is the text as typed.
    static bool Editar(QString &sCNPJ_Loja, QWidget *parent = nullptr);
    // "Salvar - F2": the checks, then the digits into NFCONFIG; false leaves the dialog open.
    bool Salva();

    QLabel *lbTexto;
    QLineEdit *edCNPJ;
    QPushButton *btnSalvar, *btnCancelar;
};
