/*
 * Shows a product's stock movements with the balance after each one and decides whether the
 * current one may be opened. FiltraDados loads the snapshot that Movimentos builds, selects the
 * first row and calls AtualizaEditar. That method also runs when the row or the rights change, and
 * its result lives in the enabled state of cmEditar. Both ways of opening a movement obey that
 * state before cmEditarClick passes the transaction on.
 */
#include "products/fbMovEst.h"

#include <QLayout>
#include <QToolButton>

#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataGrid.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

TfbMovEst::TfbMovEst(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbMovEst"));
    gridMovEst = new qz::widgets::DataGrid(panPri);
    gridMovEst->setObjectName(QStringLiteral("gridMovEst"));
    const QString qtd = QStringLiteral("0.####;-0.####");
    gridMovEst->setColumns(
        {GridColumn::make(QStringLiteral("Tran"), QStringLiteral("Tran. No."), 70),
         GridColumn::make(QStringLiteral("DataHora"), QStringLiteral("Data/Hora"), 130),
         GridColumn::make(QStringLiteral("NomeTipoTran"), QStringLiteral("Tipo de Transação"), 160),
         GridColumn::make(QStringLiteral("Unitario"), QStringLiteral("Vl. Unitário"), 90),
         GridColumn::make(QStringLiteral("Total"), QStringLiteral("Valor Total"), 90),
         GridColumn::make(QStringLiteral("EstoqueAnt"), QStringLiteral("Estoque Inicial"), 90, qtd),
         GridColumn::make(QStringLiteral("QuantFator"), QStringLiteral("Quantidade"), 90, qtd),
         GridColumn::make(QStringLiteral("EstoquePost"), QStringLiteral("Estoque"), 90, qtd),
         GridColumn::make(QStringLiteral("Cancelado"), QStringLiteral("Cancelado"), 70)});
    panPri->layout()->addWidget(gridMovEst);
    cmMostrarCancelados = new QToolButton(panPri);
    cmMostrarCancelados->setObjectName(QStringLiteral("cmMostrarCancelados"));
    cmMostrarCancelados->setText(QStringLiteral("Mostrar Cancelados"));
    cmMostrarCancelados->setCheckable(true);
    panPri->layout()->addWidget(cmMostrarCancelados);
    cmEditar->setText(QStringLiteral("&Editar / Ver Detalhes"));
    // Cancelled rows are left out while the snapshot is built, so the toggle has to read the
    // movements again rather than hide rows.
    connect(cmMostrarCancelados, &QToolButton::toggled, this, [this] { FiltraDados(); });
    connect(gridMovEst, &qz::widgets::DataGrid::currentRowChanged, this, [this] { AtualizaEditar(); });
    connect(cmEditar, &QToolButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(gridMovEst, &qz::widgets::DataGrid::rowActivated, this, [this] {
        // Activating a row does not go through the button, so the button's state is tested here to
        // apply the same right.
        if (cmEditar->isEnabled()) protegido([this] { cmEditarClick(); });
    });
}

// The query fetches cancelled movements too, and the loop drops them unless aCancelados is set.
// The ID breaks ties between movements of the same moment, which keeps the newest first.
GridSnapshot TfbMovEst::Movimentos(qz::db::Database &aDb, std::uint32_t aProduto, bool aCancelados) {
    qz::db::Query q(aDb, QStringLiteral("select m.Tran, m.DataHora, m.TipoTran, t.nome, m.Unitario, m.Total, "
                                        "m.EstoqueAnt, m.Quant, m.Entrada, m.Cancelado from MovEst m "
                                        "left join tipotran t on t.tipo = m.TipoTran where m.Produto = :p "
                                        "order by m.DataHora desc, m.ID desc"));
    q.setParam(QStringLiteral("p"), std::int64_t(aProduto));
    q.open();
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    std::vector<ColumnDef> campos{{QStringLiteral("Tran"), FieldType::Int32},
                                  {QStringLiteral("DataHora"), FieldType::DateTime},
                                  {QStringLiteral("TipoTran"), FieldType::UInt8},
                                  {QStringLiteral("NomeTipoTran"), FieldType::WideString, 50},
                                  {QStringLiteral("Unitario"), FieldType::Money},
                                  {QStringLiteral("Total"), FieldType::Money},
                                  {QStringLiteral("EstoqueAnt"), FieldType::Double},
                                  {QStringLiteral("QuantFator"), FieldType::Double},
                                  {QStringLiteral("EstoquePost"), FieldType::Double},
                                  {QStringLiteral("Cancelado"), FieldType::Bool}};
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next()) {
        const bool cancelado = q.field(9).asBool();
        if (cancelado && !aCancelados) continue;
        const double quant = q.field(7).asDouble();
        // Quant is stored without direction and Entrada gives the sign. From a stock of 10, an
        // entry of 3 shows 3 and a balance of 13, and an exit of 3 shows -3 and 7. If that exit is
        // cancelled it still shows -3, but the balance stays at 10. A cost adjustment shows no
        // quantity and also leaves 10.
        const double fator = q.field(8).asBool() ? quant : -quant;
        const double antes = q.field(6).asDouble();
        const bool custo = q.field(2).asInt() == ttAjusteCusto;
        GridSnapshot::Row r{q.field(0).value(), q.field(1).value(), q.field(2).value(), q.field(3).value(),
                            q.field(4).value(), q.field(5).value(), q.field(6).value(),
                            // A cost adjustment moves no stock.
                            custo ? QVariant() : QVariant(fator),
                            QVariant(cancelado ? antes : antes + (custo ? 0 : fator)), QVariant(cancelado)};
        linhas.push_back(std::move(r));
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}

void TfbMovEst::FiltraDados() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto() || Filtro().isEmptyOrNull()) return;
    gridMovEst->setSnapshot(
        Movimentos(d->Db(), std::uint32_t(Filtro().toInt64()), cmMostrarCancelados->isChecked()));
    // Selecting a row and the explicit AtualizaEditar go together: with an empty list there is no
    // row to select, and the call still turns the button off.
    if (gridMovEst->model()->rowCount() > 0) gridMovEst->setCurrentDataRow(0);
    AtualizaEditar();
}

// The base class runs first, so that the state this class works out for the edit button is the one
// that remains.
void TfbMovEst::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    AtualizaEditar();
}

// The answer starts as "there is a current row" and the switch can only narrow it. A purchase and
// the two stock adjustments each ask for their own right, and a null TDados denies them.
void TfbMovEst::AtualizaEditar() {
    const QVariant tipo = gridMovEst->currentValue(QStringLiteral("TipoTran"));
    bool pode = tipo.isValid() && !tipo.isNull();
    TDados *d = TDados::Dados();
    if (pode) {
        switch (tipo.toInt()) {
        case ttCompra:
            pode = d && d->TemDireitoAtual(drCompras);
            break;
        case ttAjusteMais:
            pode = d && d->TemDireitoAtual(drEntradaEstoque);
            break;
        case ttAjusteMenos:
            pode = d && d->TemDireitoAtual(drSaidaEstoque);
            break;
        case ttAjusteCusto:
            pode = false;
            break;
        // Types without a case of their own keep the edit button enabled with no further right
        // asked here.
        default:
            break;
        }
    }
    cmEditar->setEnabled(pode);
}

// The button's state is tested again, so that a direct call cannot open a movement whose right is
// lacking.
void TfbMovEst::cmEditarClick() {
    const QVariant tran = gridMovEst->currentValue(QStringLiteral("Tran"));
    if (!cmEditar->isEnabled() || !tran.isValid() || tran.isNull()) return;
    if (TDados *d = TDados::Dados()) d->EditarTran(tran.toInt(), false);
}
