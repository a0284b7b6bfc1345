#pragma once
// "Extrato de movimentaçao de pontos": one customer's loyalty point movements (the frame's filter is the
// customer's ID), oldest first, with the signed points, the operation, the transaction and its user.
#include <cstdint>

#include "platform/widgets/GridSnapshot.h"
#include "shell/ufmFormBase.h"

namespace qz::db {
class Database;
}

class TfbExtratoFid : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbExtratoFid(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Extrato de movimentaçao de pontos"); }
    void FiltraDados() override;
    qz::widgets::DataGrid *GetGrid() override { return grid; }

    // The movements of aCliente: ID, DataHora, Tran, TipoTran, TipoItem, Operacao, FidPontosFat, Cancelado,
    // Caixa, Pago, NomeFunc.
    static qz::widgets::GridSnapshot Movimentos(qz::db::Database &aDb, std::int32_t aCliente);
    // The operation's text (1 accrual, 2 redemption, 3 correction).
    static QString OperacaoStr(int aFidOpe);

    void cmEditarTranClick();

    qz::widgets::DataGrid *grid;
    QToolButton *cmEditarTran;
};
