/*
 * Fills a grid with the lines of PagEspecies that are not cancelled, adding to each the name that
 * Especie gives its kind. FiltraDados does all the loading and replaces the whole snapshot, and an
 * edit ends by calling it again. FAberto records that a first load has taken place, which decides
 * how AtualizaDireitos updates the list.
 */
#include "customers/qzafbPagEsp.h"

#include <QHash>
#include <QLayout>
#include <QToolButton>

#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "shell/BotaoBarra.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::db::ColumnDef;
using qz::db::FieldType;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

TfbPagEsp::TfbPagEsp(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbPagEsp"));
    Grid = new qz::widgets::DataGrid(panPri);
    Grid->setObjectName(QStringLiteral("gridPagEsp"));
    panPri->layout()->addWidget(Grid);
    Grid->setColumns({GridColumn::make(QStringLiteral("Caixa"), QStringLiteral("Caixa"), 60),
                      GridColumn::make(QStringLiteral("Tran"), QStringLiteral("N.Tran"), 80),
                      GridColumn::make(QStringLiteral("DataHora"), QStringLiteral("Data"), 130,
                                       QStringLiteral("dd/mm/yyyy hh:nn")),
                      GridColumn::make(QStringLiteral("Nome"), QStringLiteral("Meio de Pagamento"), 180),
                      GridColumn::make(QStringLiteral("Valor"), QStringLiteral("Valor"), 100, QString(),
                                       qz::widgets::SummaryKind::Sum)});
    Grid->setGroupBoxVisible(false);
    cmEditar->setText(QStringLiteral("&Editar"));
    for (QToolButton *b : {cmNovo, cmApagar, cmPeriodo})
        MostraBotaoBarra(b, false);
    connect(cmEditar, &QToolButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(Grid, &qz::widgets::DataGrid::rowActivated, this,
            [this] { protegido([this] { cmEditarClick(); }); });
}

// With no open database it returns before FAberto is set, so the next rights update still counts
// as the first load.
void TfbPagEsp::FiltraDados() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    FAberto = true;
    // The names are read once into a map, which spares a query for each payment line.
    QHash<qlonglong, QString> nomes;
    {
        qz::db::Query q(d->Db(), QStringLiteral("select ID, Nome from Especie"));
        q.open();
        for (; !q.eof(); q.next())
            nomes.insert(q.field(0).asInt64(), q.field(1).asString());
    }
    qz::db::Table t(d->Db(), QStringLiteral("PagEspecies"), QStringLiteral("I_caixa_datahora"));
    // Lines written before the flag existed count as live.
    t.setFilter(QStringLiteral("(Cancelado = False) or (Cancelado is Null)"));
    t.setFiltered(true);
    t.open();
    const GridSnapshot linhas = GridSnapshot::of(t);
    const int fEsp = linhas.fieldIndex(QStringLiteral("Especie"));
    std::vector<ColumnDef> defs = linhas.fields();
    // Nome is added as the last field, so each row below must also get its name as the last value;
    // the two lists match by position.
    defs.push_back({QStringLiteral("Nome"), FieldType::WideString, 40});
    std::vector<GridSnapshot::Row> rows;
    rows.reserve(size_t(linhas.rowCount()));
    for (int r = 0; r < linhas.rowCount(); ++r) {
        GridSnapshot::Row l = linhas.row(r);
        // A kind with no row in Especie gets an empty name, and its line stays in the list and in
        // the sum.
        l.push_back(nomes.value(l[size_t(fEsp)].toLongLong()));
        rows.push_back(std::move(l));
    }
    Grid->setSnapshot(GridSnapshot(std::move(defs), std::move(rows)));
    // Focuses the first line when none is focused, so that "&Editar" has a transaction to open.
    if (Grid->model()->snapshot().rowCount() > 0 && Grid->currentDataRow() < 0) Grid->setCurrentDataRow(0);
}

void TfbPagEsp::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    Grid->setColumnCaption(QStringLiteral("Valor"), QStringLiteral("Valor"));
    Grid->setColumnCaption(QStringLiteral("Caixa"), QStringLiteral("Caixa"));
    // Before the first load there is nothing to refresh, so the list is filtered instead.
    if (FAberto)
        SmartRefresh();
    else
        SmartFiltra();
}

// Opens the transaction named in the line's Tran column, not the payment line itself, and reloads
// afterwards because the edit may have changed its payments. Without a focused line it does
// nothing.
void TfbPagEsp::cmEditarClick() {
    TDados *d = TDados::Dados();
    if (!d || Grid->currentDataRow() < 0) return;
    d->EditarTran(Grid->currentValue(QStringLiteral("Tran")).toInt(), false);
    FiltraDados();
}
