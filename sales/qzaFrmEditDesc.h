#pragma once
// The discount of a whole transaction, as a value or as a percentage of its subtotal, with the totals it
// leads to (freight and sales tax included). A discount above the subtotal or above 100 % turns the notice
// red and cannot be saved; the percentage must be within the user's discount limit.
#include <functional>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TCampoValor;

class TFrmEditDesc : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    // The sales tax that a proposed discount leads to.
    using TOnGetTax = std::function<qz::Currency(TFrmEditDesc &aSender, qz::Currency aDesconto)>;

    explicit TFrmEditDesc(QWidget *parent = nullptr);

    // True when saved; aValor, aPerc and aDescPerc then hold the new discount.
    static bool Editar(qz::Currency aTotal, qz::Currency aFrete, qz::Currency &aValor, double &aPerc,
                       bool &aDescPerc, const TOnGetTax &aOnGetTax);

    bool ErroVisivel() const { return FErro; }

    TCampoValor *edValor;
    TCampoValor *edPerc;
    QLineEdit *edSubTotal;
    QLineEdit *edTotalLiq;
    QLineEdit *edFrete;
    QLineEdit *edTax;
    QLineEdit *edTotalFinal;
    QLabel *lbErro;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

private:
    void Recalcula();
    void MostraTotais(qz::Currency aValor);
    void SetErro(bool aErro);
    void Salvar();
    void Linha(int aLinha, const QString &aCaption, QWidget *aCampo, const char *aNome);

    qz::Currency FTotal;
    qz::Currency FFrete;
    bool FPerc = false;
    bool FCalculando = false;
    bool FErro = false;
    TOnGetTax FOnGetTax;
    class QGridLayout *FGrade;
};
