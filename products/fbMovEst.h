#pragma once
// One product's stock movements, newest first, each with its quantity signed by direction and the stock
// before and after it; cancelled movements only while "Mostrar Cancelados" is down. The filter is the
// product's ID. Opening a movement needs the right of its type.
#include <cstdint>

#include "platform/widgets/GridSnapshot.h"
#include "shell/ufmFormBase.h"

class QToolButton;
namespace qz::db {
class Database;
}

class TfbMovEst : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbMovEst(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Histórico de transações"); }

    void FiltraDados() override;
    void AtualizaDireitos() override;
    // The edit button for the current row: a purchase needs right 6, an entry 7, an exit 8; a cost
    // adjustment never opens.
    void AtualizaEditar();
    void cmEditarClick();

    // The rows of one product as the grid shows them (QuantFator, EstoquePost computed).
    static qz::widgets::GridSnapshot Movimentos(qz::db::Database &aDb, std::uint32_t aProduto,
                                                bool aCancelados);

    qz::widgets::DataGrid *gridMovEst;
    QToolButton *cmMostrarCancelados;
};
