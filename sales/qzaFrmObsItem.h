#pragma once
// "Editar Item": quantity, unit price, item discount (value or percentage) and the complement of one item of
// the transaction being entered. The accepted values go straight into the item; quantity 0 (typed, or "-" at
// 1 confirmed) tells the caller to remove it. Every refusal keeps the dialog open with what was typed.
#include <cstdint>

#include "platform/widgets/BaseDialog.h"

class QLabel;
namespace qz {
class Currency;
}
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TCampoValor;
class TqzItemMovEst;

class TFrmObsItem : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmObsItem(QWidget *parent = nullptr);

    // aFoco: 0 quantity, 1 complement, 2 discount; aSalvar false: view only. True when closed with OK.
    static bool Editar(TqzItemMovEst &aItem, std::uint8_t aFoco, bool aSalvar);
    // The item discount and its subtotal are not offered for this type.
    static bool SemDesconto(int aTipoTran);

    TCampoValor *edQtd;
    QPushButton *btnMais;
    QPushButton *btnMenos;
    TCampoValor *edUnit;
    QLineEdit *edSubTotal;
    TCampoValor *edDesc;
    TCampoValor *edPerc;
    QLineEdit *edTotal;
    QPlainTextEdit *meObs;
    QLabel *lbProd;
    QLabel *lbUnit;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Produto {
        QString Descricao;
        bool PodeAlterarPreco = false;
        bool PermiteVendaFracionada = false;
        bool NaoControlaEstoque = false;
        double EstoqueAtual = 0; // stored as a float column
    };
    void Carrega(TqzItemMovEst &aItem, std::uint8_t aFoco);
    void Recalcula();
    qz::Currency SubTotal() const;
    void MostraQtd(double aQtd);
    void Mais();
    void Menos();
    void Salvar();
    // The quantity box gets the corrected value and the focus, and the refusal goes on.
    [[noreturn]] void RecusaQtd(double aQtd, const QString &aMensagem);

    TqzItemMovEst *FItem = nullptr;
    Produto FProd;
    std::uint8_t FFoco = 0;
    bool FDescPorPerc = false;
    bool FLoaded = false;
    bool FSAT = false;
    QWidget *FLinhaDesc[4] = {};
};
