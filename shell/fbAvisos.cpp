/*
 * Keeps a grid of the records in table Aviso and runs new, edit and delete on them.
 * AtualizaDireitos creates and opens the table; until it has run with an open database,
 * FiltraDados and the commands have no records to work on. The grid shows a snapshot copied from
 * the table, so the grid's current row and the table's current record are two separate positions.
 * PosicionaAtual joins them by Minutos before an edit or a delete. Afterwards FiltraDados rereads
 * the table and fills the grid again.
 */
#include "shell/fbAvisos.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include "objects/qzErros.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/FrmAviso.h"
#include "shell/Protegido.h"

using qz::widgets::DataGrid;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {

const QString kCampoPiscar = QStringLiteral("PiscarAvisoTexto");

// The table's rows with Tipo as its text.
GridSnapshot Linhas(qz::db::Table &t) {
    GridSnapshot s = GridSnapshot::of(t);
    std::vector<qz::db::ColumnDef> campos = s.fields();
    const int tipo = s.fieldIndex(QStringLiteral("Tipo"));
    // Without a Tipo column there is nothing to translate, and a negative index must not reach the
    // lines below.
    if (tipo < 0) return s;
    // The definition changes along with the values: a stored 1 becomes "Aviso Sonoro", which no
    // longer fits a numeric column.
    campos[size_t(tipo)].type = qz::db::FieldType::WideString;
    campos[size_t(tipo)].size = 30;
    std::vector<GridSnapshot::Row> linhas;
    linhas.reserve(size_t(s.rowCount()));
    for (int r = 0; r < s.rowCount(); ++r) {
        GridSnapshot::Row linha = s.row(r);
        const QVariant v = linha[size_t(tipo)];
        // A null stays null; toInt would make it 0 and show it as "Aviso de Texto".
        linha[size_t(tipo)] = v.isNull() ? QVariant() : QVariant(TfbAvisos::TextoTipo(v.toInt()));
        linhas.push_back(std::move(linha));
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}

} // namespace

TfbAvisos::TfbAvisos(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbAvisos"));
    setWindowTitle(QStringLiteral("Avisos de Tempo Acabando"));
    gridAvisos = new DataGrid(panPri);
    gridAvisos->setObjectName(QStringLiteral("gridAvisos"));
    GridColumn minutos = GridColumn::make(QStringLiteral("Minutos"), QStringLiteral("Minutos"), 70);
    minutos.groupSummary = qz::widgets::SummaryKind::Count;
    gridAvisos->setColumns(
        {minutos, GridColumn::make(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 140),
         GridColumn::make(QStringLiteral("AvisoTexto"), QStringLiteral("Aviso de Texto"), 260),
         GridColumn::make(QStringLiteral("SegAvisoTexto"), QStringLiteral("Tempo Aviso (Seg)"), 110),
         GridColumn::make(kCampoPiscar, QStringLiteral("Piscar"), 60)});
    gridAvisos->setSearchColumn(QStringLiteral("AvisoTexto"));
    // Looked up after setColumns, because the index depends on the column list just set.
    const int colPiscar = gridAvisos->columnIndex(kCampoPiscar);
    // "Piscar" as a check box; a null counts as not blinking.
    gridAvisos->setCellPainter([colPiscar, grid = gridAvisos](const qz::widgets::CellDrawInfo &c) {
        if (c.index.column() != colPiscar) return false;
        QStyleOptionButton op;
        // A 14 x 14 box centred in the cell: in a content area 60 wide and 20 high it starts 23 to
        // the right and 3 down.
        op.rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(14, 14), c.contentRect);
        op.state =
            QStyle::State_Enabled | (c.text == QLatin1String("Sim") ? QStyle::State_On : QStyle::State_Off);
        grid->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &op, c.painter, grid);
        return true;
    });
    panPri->layout()->addWidget(gridAvisos);

    // cmApagarClick throws when the right is missing, and Qt does not support exceptions that
    // leave a slot, so the handlers run through protegido.
    connect(cmNovo, &QToolButton::clicked, this, [this] { protegido([this] { cmNovoClick(); }); });
    connect(cmEditar, &QToolButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(gridAvisos, &DataGrid::rowActivated, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(cmApagar, &QToolButton::clicked, this, [this] { protegido([this] { cmApagarClick(); }); });
}

TfbAvisos::~TfbAvisos() = default;

QString TfbAvisos::TextoTipo(int aTipo) {
    switch (aTipo) {
    case 0:
        return QStringLiteral("Aviso de Texto");
    case 1:
        return QStringLiteral("Aviso Sonoro");
    case 2:
        return QStringLiteral("Aviso de Texto e Som");
    default:
        return QString::number(aTipo);
    }
}

void TfbAvisos::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    TDados *d = TDados::Dados();
    // Deleting a notice needs the right that saving needs.
    cmApagar->setEnabled(d && d->TemDireitoAtual(TFrmAviso::DireitoSalvar));
    // The delete button is already set at this point, so its state is right without a database
    // too.
    if (!d || !d->DBAberto()) return;
    // A table stays bound to the database object it was built with, so it is replaced when the
    // data module hands out another one and reused otherwise.
    if (!FTabela || &FTabela->database() != &d->Db())
        FTabela =
            std::make_unique<qz::db::Table>(d->Db(), QStringLiteral("Aviso"), QStringLiteral("IMinutos"));
    if (FTabela->isOpen())
        FTabela->refresh();
    else
        FTabela->open();
    CarregaGrid();
}

void TfbAvisos::FiltraDados() {
    if (!FTabela || !FTabela->isOpen()) return;
    FTabela->refresh();
    CarregaGrid();
}

// Needs FTabela set and open; both callers make sure of it.
void TfbAvisos::CarregaGrid() {
    const int atual = gridAvisos->currentDataRow();
    gridAvisos->setSnapshot(Linhas(*FTabela));
    // The selection is kept by position, not by key. In an ungrouped list of 5, deleting row 4
    // leaves 4 rows, and min(4, 3) selects the new last one.
    if (atual >= 0) gridAvisos->setCurrentDataRow(std::min(atual, gridAvisos->model()->rowCount() - 1));
}

bool TfbAvisos::PosicionaAtual() {
    if (!FTabela || !FTabela->isOpen()) return false;
    const QVariant minutos = gridAvisos->currentValue(QStringLiteral("Minutos"));
    if (!minutos.isValid() || minutos.isNull()) return false;
    // Also false when the record has gone since the snapshot was taken; edit and delete then do
    // nothing.
    return FTabela->findKey({qz::Variant(minutos.toInt())});
}

void TfbAvisos::cmNovoClick() {
    if (!FTabela || !FTabela->isOpen()) return;
    auto *f = new TFrmAviso(this);
    f->Novo(*FTabela);
    FiltraDados();
}

void TfbAvisos::cmEditarClick() {
    if (!PosicionaAtual()) return;
    auto *f = new TFrmAviso(this);
    f->Editar(*FTabela);
    FiltraDados();
}

void TfbAvisos::cmApagarClick() {
    TDados *d = TDados::Dados();
    // Tested here as well as on the button, since this method is public and can be called without
    // it.
    if (!d || !d->TemDireitoAtual(TFrmAviso::DireitoSalvar))
        throw EVeltrin(QStringLiteral("Você não possui direito de executar essa operação"));
    if (!PosicionaAtual()) return;
    // Read from the record just found, so the question names the one that deleteRecord will
    // remove.
    const QString minutos = FTabela->field(QStringLiteral("Minutos")).asString();
    if (!SimNaoWnd(QStringLiteral("Deseja realmente apagar o aviso de ") + minutos +
                       QStringLiteral(" minutos?"),
                   this))
        return;
    FTabela->deleteRecord();
    FiltraDados();
}
