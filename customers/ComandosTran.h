#pragma once
// The row commands of the transaction lists, on a bar over the list: "Editar Pagamento (F3)", "Editar
// Transação", "Cancelar Transação", "Filtrar", "Imprimir Recibo", "Obs." and "Ferramentas" with its menu.
// The owner supplies the focused row (through the grid) and what runs after a command changed a row.
#include <cstdint>
#include <functional>

#include <QObject>

#include "platform/core/StringList.h"

class QAction;
class QMenu;
class QToolButton;

namespace qz::widgets {
class CommandBar;
class DataGrid;
} // namespace qz::widgets

namespace qz::customers {

class ComandosTran : public QObject {
    Q_OBJECT
public:
    // The bar goes into the grid's parent layout, above the grid.
    explicit ComandosTran(qz::widgets::DataGrid *aGrid);

    // After a row changed (edited, cancelled, observation written) and after a new type choice.
    std::function<void()> AposAlterar;
    std::function<void()> AposFiltrar;

    // Enables the commands for the focused row and the rights: without right 42 every one is off.
    void Ajusta();

    void EditarTransacao();
    void EditarPagamento();
    void Obs();
    void ObsDe(std::int64_t aID);
    void Cancelar();
    void Filtrar();
    void ImprimirRecibo();

    qz::StringList slFiltroTipos;
    qz::widgets::CommandBar *Barra;
    QToolButton *cmEditarPagamento, *cmEditarTran, *cmCancelarTran, *cmFiltrar, *cmImprimirRecibo, *cmObs,
        *cmFerramentas;
    QMenu *pmFerramentas;
    QAction *cmAlterarSaldoInicial, *cmCorrigirData, *cmImprimirLista, *cmExportarLista;

private:
    int TipoFocado() const;
    qz::widgets::DataGrid *FGrid;
};

} // namespace qz::customers
