#pragma once
// "Inclusão de validade de produtos": one expiry date of a product added to ProdutoValidade, only when it
// lies after today.
#include <QString>

#include "platform/widgets/BaseDialog.h"

class QDateEdit;
class QLabel;
class QPushButton;

class TfrmProdutosIncVal : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmProdutosIncVal(QWidget *AOwner = nullptr);

    // Modal, for the product of that UID; true when a date was added.
    static bool editar(const QString &aProdUID, const QString &aDescricao, QWidget *AOwner = nullptr);

    void Prepara(const QString &aProdUID, const QString &aDescricao);
    // "Ok - F2": refuses a date not after today (the focus goes to the date), else writes the row and closes.
    bool Grava();

    QLabel *lbProduto;
    QDateEdit *edValidade;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

private:
    QString FProdUID;
};
