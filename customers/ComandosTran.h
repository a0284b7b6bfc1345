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
class QWidget;

namespace qz::widgets {
class CommandBar;
class DataGrid;
} // namespace qz::widgets

namespace qz::customers {

class ComandosTran : public QObject {
    Q_OBJECT
public:
    // Which rows each command takes: the lists of customers, suppliers, carriers and session reports, or the
    // statement or the transactions of the current session.
    enum class Regras { Lista, Extrato, Transacoes };

    // The bar goes into the layout of aAcima's parent (the grid's by default), above it.
    explicit ComandosTran(qz::widgets::DataGrid *aGrid, QWidget *aAcima = nullptr);

    // Another grid whose rows the commands may take (double click, F3, focus changes).
    void AdicionaGrid(qz::widgets::DataGrid *aGrid);
    // The grid the commands act on now, with its rules.
    void Ativa(qz::widgets::DataGrid *aGrid, Regras aRegras);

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

    // The session report's list checks the sale receipt's options before any receipt.
    bool ConfereReciboVenda = false;
    qz::StringList slFiltroTipos;
    qz::widgets::CommandBar *Barra;
    QToolButton *cmEditarPagamento, *cmEditarTran, *cmCancelarTran, *cmFiltrar, *cmImprimirRecibo, *cmObs,
        *cmFerramentas;
    QMenu *pmFerramentas;
    QAction *cmAlterarSaldoInicial, *cmCorrigirData, *cmImprimirLista, *cmExportarLista;

private:
    int TipoFocado() const;
    qz::widgets::DataGrid *FGrid;
    Regras FRegras = Regras::Lista;
};

} // namespace qz::customers
