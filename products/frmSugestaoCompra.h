#pragma once
// "Sugestão de Compra": per product sold in the last 60 days, the sales of five day windows, the stock and
// its limits and how much to buy; for every product or one supplier's, with its reference.
#include <cstdint>

#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
namespace qz::widgets {
class DataGrid;
}

class TfrmSugestaoCompra : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmSugestaoCompra(QWidget *parent = nullptr);
    // The product list's command: the window, modal.
    static void Mostrar(QWidget *parent = nullptr);

    // The supplier's view (0: every product).
    void SetIDFor(std::uint32_t aFornecedor);
    void Calcula();

    QRadioButton *rbTodos;
    QRadioButton *rbFornecedor;
    QWidget *panFornecedor;
    QComboBox *cbFornecedor;
    qz::widgets::DataGrid *grid;
    QPushButton *btnFechar;

private:
    std::uint32_t FFor = 0;
};
