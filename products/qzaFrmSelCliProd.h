#pragma once
// "Selecionar Cliente e Produto": narrows a statistics report to one customer or to one product (choosing
// one locks the other out).
#include <cstdint>

#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QPushButton;

class TfrmSelCliProd : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmSelCliProd(QWidget *AOwner = nullptr);

    // Modal. True when confirmed: aCliente and aProduto are then the chosen IDs, 0 for none.
    static bool obtemDados(std::int64_t &aCliente, std::int64_t &aProduto, QWidget *AOwner = nullptr);

    // The customers that are no suppliers and the products' descriptions, both in name order.
    void Carrega();
    // The IDs of the chosen names (the first in name order when several share one); 0 for none.
    std::int64_t Cliente() const;
    std::int64_t Produto() const;

    QComboBox *cbCliente;
    QComboBox *cbProduto;
    QPushButton *btnOk, *btnCancelar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AjustaCombos();
};
