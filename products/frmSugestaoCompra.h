#pragma once
// "Sugestão de Compra": per product sold in the last 60 days, the sales of five day windows, the stock and
// its limits and how much to buy; for every product or one supplier's, with its reference.
#include <cstdint>

#include <memory>

#include "platform/widgets/BaseDialog.h"

class TComponentPrinter;
class TSaveDialog;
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
    ~TfrmSugestaoCompra() override;
    // The product list's command: the window, modal.
    static void Mostrar(QWidget *parent = nullptr);

    // The supplier's view (0: every product).
    void SetIDFor(std::uint32_t aFornecedor);
    void Calcula();
    // The search button and Enter in the combo: the supplier named there, or the supplier search when the
    // combo is empty.
    void BuscaFornecedor();
    void Exportar();
    void Imprimir();

    QRadioButton *rbTodos;
    QRadioButton *rbFornecedor;
    QWidget *panFornecedor;
    QComboBox *cbFornecedor;
    QPushButton *btnBuscar;
    qz::widgets::DataGrid *grid;
    QPushButton *btnImprimir, *btnExportar, *btnFechar;

private:
    std::uint32_t FFor = 0;
    std::unique_ptr<TSaveDialog> dlgExp;
    std::unique_ptr<TComponentPrinter> CP;
};
