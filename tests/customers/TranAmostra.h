#pragma once
// A stand-in for the transactions frame another module registers by name: it counts how often it is made and
// keeps the operation and filter its host handed it.
#include "platform/widgets/DataGrid.h"
#include "shell/ufmFormBase.h"

class TfbTranAmostra : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbTranAmostra(QWidget *AOwner);
    static QString Descricao() { return QStringLiteral("Transações"); }

    void AjustaOperacao() override;
    qz::widgets::DataGrid *GetGrid() override { return grid; }

    qz::widgets::DataGrid *grid;
    int OperacaoAjustada = -1;
    qz::Variant FiltroAjustado;

    static int Criados;
};
