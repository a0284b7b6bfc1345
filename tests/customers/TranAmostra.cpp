/*
 * Builds a frame around one grid and, on each AjustaOperacao call, copies the operation and filter
 * set at that moment.
 */
#include "TranAmostra.h"

#include <QLayout>

int TfbTranAmostra::Criados = 0;

TfbTranAmostra::TfbTranAmostra(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbTranAmostra"));
    // Only goes up; destroying a frame does not lower it.
    ++Criados;
    // A frame's own margins, which its host takes away.
    panPri->layout()->setContentsMargins(6, 6, 6, 6);
    grid = new qz::widgets::DataGrid(panPri);
    grid->setObjectName(QStringLiteral("gridTranAmostra"));
    grid->setFooterVisible(false);
    panPri->layout()->addWidget(grid);
}

void TfbTranAmostra::AjustaOperacao() {
    OperacaoAjustada = Operacao();
    FiltroAjustado = Filtro();
}
