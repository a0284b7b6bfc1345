#pragma once
// The other expenses of a transaction, which the editor then spreads over its items in proportion to their
// totals.
#include "platform/widgets/BaseDialog.h"

class QLabel;
namespace qz {
class Currency;
}
class QPushButton;
class TCampoValor;

class TfrmOutrasDespesas : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmOutrasDespesas(QWidget *parent = nullptr);

    // True on "Salvar - F2"; aValor then holds the typed value to 0.0001.
    static bool Editar(qz::Currency &aValor);

    TCampoValor *edValor;
    QLabel *lbInfo;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;
};
