#pragma once
// "Itens Inventário": a new inventory's items taken from the stock and cost on its date, or an existing
// inventory's stored items; the count and the cost are edited in the grid, items deleted, and "Concluir"
// stores them and concludes the inventory when every item is valid.
#include <memory>
#include <optional>
#include <vector>

#include "platform/widgets/BaseDialog.h"

struct TItemInventario;
class QLabel;
class QPushButton;
class QRadioButton;
namespace qz {
class DateTime;
class Guid;
} // namespace qz
namespace qz::widgets {
class DataGrid;
}

class TfrmInventarioItens : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmInventarioItens(QWidget *parent = nullptr);
    ~TfrmInventarioItens() override;

    // The items of the inventory just created, taken now from the stock and cost on its date.
    static bool Gerar(const qz::Guid &aInventario, qz::DateTime aData, QWidget *parent = nullptr);
    // An existing inventory's stored items.
    static bool Editar(const qz::Guid &aInventario, qz::DateTime aData, QWidget *parent = nullptr);

    // 0 "Aguardando conferencia", 1 "Conferidos", 2 "Todos".
    void Mostra(int aFiltro);
    void ApagarItem();
    // Stores every item's count and state as the grid shows them, without concluding.
    void ConferirTodos();
    // The grid to Excel, HTML or text, by the save dialog's filter.
    void Exportar();
    // Stores the items and closes; tells when an item is pending or invalid.
    void Concluir();
    std::vector<TItemInventario> &Itens();
    // Esc and "Fechar": with counts, costs or deletions not stored yet, only after the user says so.
    void reject() override;

    QLabel *lbData;
    QRadioButton *rbPendentes, *rbConferidos, *rbTodos;
    qz::widgets::DataGrid *grid;
    QLabel *lbTotal;
    QPushButton *btnApagar, *btnConferir, *btnExportar, *btnConcluir, *btnFechar;

private:
    void Prepara(const qz::Guid &aInventario, qz::DateTime aData);
    std::optional<QVariant> Grava(int aLinha, int aColuna, const QString &aTexto);
    void AtualizaTotal();

    struct Estado;
    std::unique_ptr<Estado> F;
    int FFiltro = 2;
};
