#pragma once
// "Pagamento de Débito": the customer's open debts ticked for payment, paid in full or in part over the
// payment kinds; also shows a stored debt payment read-only. The caller sends the request it returns.
#include <functional>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TqzDebito;

class TFrmDebito : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmDebito(QWidget *parent = nullptr);

    // True when saved: aDeb then holds only the ticked items, the amount to pay as Total, the amount paid,
    // the discount, the split, the observation and the receipt flag.
    static bool Editar(bool aNovo, TqzDebito &aDeb, const QString &aNomeCli);

    // The debt-mode payment dialog (TFrmPagEspecie::Editar by default) for aValor on aDeb's split: the
    // discount comes back in aDeb. Tests replace it.
    using TPagamento = std::function<bool(TqzDebito &aDeb, bool aNovo, qz::Currency aValor)>;
    static TPagamento &Pagamento();
    // Prints the statement of the request (the printer dialog of the statement by default).
    static std::function<void(TqzDebito &aDeb)> &ImprimeDemonstrativo();

    QLabel *lbCliente;
    QTreeWidget *grid = nullptr;
    QPushButton *btnTodos;
    QPushButton *btnNenhum;
    QRadioButton *rbTotal;
    QRadioButton *rbParcial;
    QLineEdit *edPagar;
    QLineEdit *edTotal;
    QLabel *lbObs = nullptr;
    QPlainTextEdit *edObs = nullptr;
    QCheckBox *cbRecibo;
    QPushButton *btnDemonstrativo;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Preenche();
    void Totaliza();
    void Alterna(QTreeWidgetItem *aItem);
    // Bold when ticked; the "Pagar" cell of the row under the mouse underlined.
    void Destaca(QTreeWidgetItem *aItem);
    void SobMouse(int aLinha);
    void MarcaTodos(bool aMarcado);
    void ModoPagamento();
    void EditaObs();
    void Salvar();
    bool Marcado(int aLinha) const;

    TqzDebito *FDeb = nullptr;
    bool FNovo = false;
    qz::Currency FTotDeb;
    qz::Currency FTotSel;
    qz::Currency FPagar;
    int FMouseRec = -1;
};
