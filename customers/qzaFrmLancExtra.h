#pragma once
// The cash deposit and withdrawal dialog: the amount and remark of money put into the open cash session
// (type 9) or taken out of it (type 10). A withdrawal may not take more cash than the drawer holds.
#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TqzLancExtra;

class TFrmLancExtra : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmLancExtra(QWidget *parent = nullptr);

    // aLE in: the entry (Tipo, Total, Obs); out, when saved, its amount and remark. "&Salvar" needs
    // aPodeSalvar, and for an entry already stored the right of its type and right 28 too.
    static bool Editar(bool aNovo, bool aPodeSalvar, TqzLancExtra &aLE);

    QLabel *lbValor;
    QLineEdit *edValor;
    QLabel *lbObs;
    QLineEdit *edObs;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

    qz::Currency Valor() const { return FValor; }

private:
    void setValor(qz::Currency aValor);
    // Reads what was typed into FValor; false (with the message shown) when it is unreadable.
    bool leValor();
    void btnSalvarClick();
    void salva();

    qz::Currency FValor;
    bool FDigitou = false;
    // A withdrawal: the drawer must hold the new amount, counting what this entry took out when opened.
    bool FChecaSaldo = false;
    qz::Currency FValorInicial;
};
