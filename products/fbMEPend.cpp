/*
 * Lists a product's pending, uncancelled movements in a grid and opens the chosen one for editing.
 * FiltraDados takes the product ID from the filter, has Pendentes build a snapshot from the query
 * and hands it to the grid. The button and the activation of a row both lead to cmEditarClick,
 * which reads the transaction number from the current row. TemPendentes answers with the same
 * conditions as the list, so the two must change together.
 */
#include "products/fbMEPend.h"

#include <QLayout>
#include <QToolButton>

#include "objects/TipoTran.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataGrid.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {
// The left join keeps a movement without a customer in the list, with an empty name. Pendentes
// reads these columns by position, so their order here is part of its contract.
const QString kPendentes =
    QStringLiteral("select m.Tran, c.Nome, m.Quant, m.TipoTran, m.Unitario, m.Total, m.IncluidoEm "
                   "from MovEst m left join Cliente c on c.ID = m.Cliente "
                   "where m.Produto = :p and m.Pend = :pend and m.Cancelado = :canc order by m.ID");
}

TfbMEPend::TfbMEPend(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbMEPend"));
    gridPend = new qz::widgets::DataGrid(panPri);
    gridPend->setObjectName(QStringLiteral("gridPend"));
    const QString moeda = QStringLiteral("R$ ,0.00;-R$ ,0.00");
    gridPend->setColumns(
        {GridColumn::make(QStringLiteral("Tran"), QStringLiteral("No.Tran"), 70),
         GridColumn::make(QStringLiteral("NomeCliente"), QStringLiteral("Cliente"), 200),
         GridColumn::make(QStringLiteral("Quant"), QStringLiteral("Quantidade"), 90),
         GridColumn::make(QStringLiteral("Unitario"), QStringLiteral("Vl. Unitário"), 90, moeda),
         GridColumn::make(QStringLiteral("Total"), QStringLiteral("Valor Total"), 90, moeda),
         GridColumn::make(QStringLiteral("IncluidoEm"), QStringLiteral("Incluído em"), 130)});
    panPri->layout()->addWidget(gridPend);
    cmEditar->setText(QStringLiteral("&Editar / Ver Detalhes"));
    connect(cmEditar, &QToolButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(gridPend, &qz::widgets::DataGrid::rowActivated, this,
            [this] { protegido([this] { cmEditarClick(); }); });
}

// A count query returns one row even when nothing matches, so the field is read without testing
// for the end first.
bool TfbMEPend::TemPendentes(qz::db::Database &aDb, std::uint32_t aProduto) {
    qz::db::Query q(aDb, QStringLiteral("select count(*) from MovEst where Produto = :p and Pend = :pend and "
                                        "Cancelado = :canc"));
    q.setParam(QStringLiteral("p"), std::int64_t(aProduto));
    q.setParam(QStringLiteral("pend"), true);
    q.setParam(QStringLiteral("canc"), false);
    q.open();
    return q.field(0).asInt64() > 0;
}

GridSnapshot TfbMEPend::Pendentes(qz::db::Database &aDb, std::uint32_t aProduto) {
    qz::db::Query q(aDb, kPendentes);
    q.setParam(QStringLiteral("p"), std::int64_t(aProduto));
    q.setParam(QStringLiteral("pend"), true);
    q.setParam(QStringLiteral("canc"), false);
    q.open();
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    // The columns must stand in the order in which the loop below fills each row. TipoTran has no
    // grid column and travels only in the snapshot.
    std::vector<ColumnDef> campos{{QStringLiteral("Tran"), FieldType::Int32},
                                  {QStringLiteral("NomeCliente"), FieldType::WideString, 50},
                                  {QStringLiteral("Quant"), FieldType::Double},
                                  {QStringLiteral("TipoTran"), FieldType::UInt8},
                                  {QStringLiteral("Unitario"), FieldType::Money},
                                  {QStringLiteral("Total"), FieldType::Money},
                                  {QStringLiteral("IncluidoEm"), FieldType::DateTime}};
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next()) {
        const int tipo = q.field(3).asInt();
        // Both adjustment types blank the unit value and the total, while ttAjusteCusto blanks the
        // total alone and keeps its unit value.
        const bool ajuste = tipo == ttAjusteMais || tipo == ttAjusteMenos;
        // Adjustments carry no sale value; a cost adjustment no total either.
        linhas.push_back({q.field(0).value(), q.field(1).value(), q.field(2).value(), q.field(3).value(),
                          ajuste ? QVariant() : q.field(4).value(),
                          ajuste || tipo == ttAjusteCusto ? QVariant() : q.field(5).value(),
                          q.field(6).value()});
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}

// Without an open database or a filter the grid stays as it is. The first row is selected after
// loading so that the edit button, enabled only when there are rows, has one to work on.
void TfbMEPend::FiltraDados() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto() || Filtro().isEmptyOrNull()) return;
    gridPend->setSnapshot(Pendentes(d->Db(), std::uint32_t(Filtro().toInt64())));
    if (gridPend->model()->rowCount() > 0) gridPend->setCurrentDataRow(0);
    cmEditar->setEnabled(gridPend->model()->rowCount() > 0);
}

void TfbMEPend::cmEditarClick() {
    const QVariant tran = gridPend->currentValue(QStringLiteral("Tran"));
    // An activated row reaches this method without passing the button's enabled state, so a
    // missing transaction number is caught here.
    if (!tran.isValid() || tran.isNull()) return;
    if (TDados *d = TDados::Dados()) d->EditarTran(tran.toInt(), false);
}
