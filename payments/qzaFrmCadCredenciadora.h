#pragma once
// "Cadastro de Adquirente / Credenciadora": adds or edits one acquirer of TefCredenciadora (name in
// capitals, the CNPJ as typed). Save checks the name, the CNPJ and its check digits, in that order, and
// focuses the box concerned.
#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLineEdit;
class QPushButton;
namespace qz::db {
class Database;
}

class TfrmCadCredenciadora : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    TfrmCadCredenciadora(qz::db::Database &aDb, QWidget *AOwner = nullptr);

    // An empty aUID adds an acquirer, otherwise edits the one with that UID; true when saved.
    static bool editar(const QString &aUID);
    bool Executa(const QString &aUID);

    QLineEdit *edNome;
    QLineEdit *edCNPJ;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

private:
    void btnSalvarClick();

    qz::db::Database &FDb;
    QString FUID;
};
