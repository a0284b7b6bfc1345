/*
 * Lists the Cliente rows of one supplier kind in a grid and passes new, edit and delete on to the
 * record dialog or to TDados. SetTipo records the kind in FTipo, the search box supplies a name
 * prefix, and FiltraDados combines the two: it rereads the table and replaces the grid's whole
 * snapshot. FFiltrou tells SetTipo whether a first load has taken place, so building the form runs
 * no query. Later actions find their record through the hidden ID column of the current row.
 */
#include "purchases/qzafbFornecedores.h"

#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

#include "objects/CatalogoDireitos.h"
#include "objects/TabelasAvisadas.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzLocalIni.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/db/WordIndex.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridSnapshot.h"
#include "platform/widgets/MessageBoxes.h"
#include "purchases/DadosAbertos.h"
#include "purchases/qzaFrmCadFornecedor.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {

// Local ini key that remembers the state of cmObs, stored as "1" or "0".
const QString ChaveObs = QStringLiteral("fbFornecedores.cmObs.Down");
// Appended to the folded search key to form the upper end of the name range: key "jo" walks from
// "jo" to "jo" followed by these z's.
const QString Zs27 = QStringLiteral("zzzzzzzzzzzzzzzzzzzzzzzzzzz");

// campo serves both as grid column name and as the Cliente field read in FiltraDados, and goes
// through fromLatin1. titulo goes through fromUtf8 because the captions carry accents.
struct Coluna {
    const char *campo, *titulo;
    int largura;
};
// Every column but PFisica is the Cliente column of its name.
const Coluna Colunas[] = {
    {"Codigo", "Código", 70},
    {"Nome", "Nome", 200},
    {"Endereco", "Endereço", 180},
    {"End_Numero", "Número", 60},
    {"Endereco2", "Complemento", 100},
    {"Bairro", "Bairro", 100},
    {"Cidade", "Cidade", 110},
    {"UF", "Estado", 50},
    {"CEP", "CEP", 80},
    {"Cpf", "CNPJ", 120},
    {"Rg", "IE", 100},
    {"Telefone", "Telefone", 100},
    {"Celular", "Celular", 100},
    {"IncluidoEm", "Incluído em", 120},
    {"AlteradoEm", "Alterado em", 120},
    {"IncluidoPor", "Incluído por", 90},
    {"AlteradoPor", "Alterado por", 90},
    {"PFisica", "Pessoa Física", 80},
    {"Email", "Email", 150},
};

} // namespace

TfbFornecedores::TfbFornecedores(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbFornecedores"));
    edBusca = new QLineEdit(panPri);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    edBusca->setPlaceholderText(QStringLiteral("Buscar"));
    panPri->layout()->addWidget(edBusca);
    gridFor = new qz::widgets::DataGrid(panPri);
    gridFor->setObjectName(QStringLiteral("gridFor"));
    std::vector<GridColumn> cols;
    for (const Coluna &c : Colunas)
        cols.push_back(
            GridColumn::make(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura));
    // Obs and ID stay in the grid although hidden below: the preview line shows Obs, and edit and
    // delete read ID from the current row.
    cols.push_back(GridColumn::make(QStringLiteral("Obs"), QStringLiteral("Observações"), 100));
    cols.push_back(GridColumn::make(QStringLiteral("ID"), QStringLiteral("ID"), 50));
    gridFor->setColumns(std::move(cols));
    gridFor->setColumnVisible(QStringLiteral("Codigo"), false);
    gridFor->setColumnVisible(QStringLiteral("Obs"), false);
    gridFor->setColumnVisible(QStringLiteral("ID"), false);
    gridFor->setPreview(QStringLiteral("Obs"));
    panPri->layout()->addWidget(gridFor);

    cmFornecedores =
        BarMgrBar1->addLargeButton(QStringLiteral("cmFornecedores"), QStringLiteral("Fornecedores"));
    cmTransportadoras =
        BarMgrBar1->addLargeButton(QStringLiteral("cmTransportadoras"), QStringLiteral("Transportadoras"));
    cmEntregadores =
        BarMgrBar1->addLargeButton(QStringLiteral("cmEntregadores"), QStringLiteral("Entregadores"));
    cmObs = BarMgrBar1->addLargeButton(QStringLiteral("cmObs"),
                                       QStringLiteral("Mostrar observações do fornecedor"));
    cmObs->setCheckable(true);
    // A missing key reads as "1", so remarks are shown until the user turns them off; just the
    // value "0" hides them.
    cmObs->setChecked(IniLocal().value(ChaveObs, QStringLiteral("1")) != QLatin1String("0"));
    MostraObs(cmObs->isChecked());
    cmNovo->setText(QStringLiteral("&Novo"));
    cmEditar->setText(QStringLiteral("&Editar"));
    cmApagar->setText(QStringLiteral("&Apagar"));

    // Each lambda captures its own copy of tipo, giving 0, 1 and 2 in button order. SetTipo walks
    // the same list to pick the bold button, so both lists must keep the same order.
    int tipo = 0;
    for (QToolButton *b : {cmFornecedores, cmTransportadoras, cmEntregadores}) {
        connect(b, &QToolButton::clicked, this, [this, tipo] { protegido([this, tipo] { SetTipo(tipo); }); });
        ++tipo;
    }
    connect(cmObs, &QToolButton::clicked, this, [this] {
        IniLocal().setValue(ChaveObs, cmObs->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        SalvaIniLocal();
        MostraObs(cmObs->isChecked());
    });
    connect(cmNovo, &QToolButton::clicked, this, [this] { protegido([this] { cmNovoClick(); }); });
    connect(cmEditar, &QToolButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(cmApagar, &QToolButton::clicked, this, [this] { protegido([this] { cmApagarClick(); }); });
    connect(gridFor, &qz::widgets::DataGrid::rowActivated, this,
            [this] { protegido([this] { cmEditarClick(); }); });
    connect(edBusca, &QLineEdit::textChanged, this, [this] { protegido([this] { FiltraDados(); }); });
    // Enter in the search box opens the current row, which FiltraDados sets to the first match
    // when the grid has none.
    connect(edBusca, &QLineEdit::returnPressed, this, [this] { protegido([this] { cmEditarClick(); }); });
    // FFiltrou is still false here, so this sets the bold button and cmNovo without reading the
    // table; the rows come with the first FiltraDados, for instance from AtualizaDireitos.
    SetTipo(0);
}

void TfbFornecedores::MostraObs(bool aMostra) {
    gridFor->setPreviewVisible(aMostra);
}

void TfbFornecedores::SetTipo(int aTipo) {
    FTipo = aTipo;
    int n = 0;
    for (QToolButton *b : {cmFornecedores, cmTransportadoras, cmEntregadores}) {
        QFont f = b->font();
        f.setBold(n++ == aTipo);
        b->setFont(f);
    }
    // Carriers and deliverers have a record form of their own, which is not built yet.
    qz::widgets::CommandBar::showItem(cmNovo, aTipo == 0);
    // Reloads only once a first load has happened; before that the new kind just waits in FTipo.
    if (FFiltrou) FiltraDados();
}

void TfbFornecedores::FiltraDados() {
    TDados *d = DadosAbertos();
    // Without open data the grid keeps its rows and FFiltrou keeps its value.
    if (!d) return;
    FFiltrou = true;
    qz::db::Table tab(d->Db(), QStringLiteral("Cliente"), QStringLiteral("IFornecedorNome"));
    tab.open();
    // Equal bounds on the first index field keep only rows where that flag is true.
    tab.setRange({qz::Variant(true)}, {qz::Variant(true)});
    // Rows from before the kind existed count as suppliers.
    tab.setFilter(FTipo == 0 ? QStringLiteral("(TipoFor = 0) or (TipoFor is null)")
                             : QStringLiteral("TipoFor = %1").arg(FTipo));
    tab.setFiltered(true);
    using qz::db::FieldType;
    // Built from the grid's own columns, so snapshot and grid share one order. Everything starts
    // as text except PFisica; the dates and ID are retyped below.
    std::vector<qz::db::ColumnDef> campos;
    for (const GridColumn &c : gridFor->columns())
        campos.push_back(
            {c.field, c.field == QLatin1String("PFisica") ? FieldType::Bool : FieldType::WideString});
    // A grid column index is valid in campos because both lists run in parallel. The three columns
    // named here must exist in the grid, as the index is used unchecked.
    campos[size_t(gridFor->columnIndex(QStringLiteral("IncluidoEm")))].type = FieldType::DateTime;
    campos[size_t(gridFor->columnIndex(QStringLiteral("AlteradoEm")))].type = FieldType::DateTime;
    campos[size_t(gridFor->columnIndex(QStringLiteral("ID")))].type = FieldType::Int32;
    std::vector<GridSnapshot::Row> linhas;
    // Reads the table's current record into one row, a cell per entry of campos. The returned bool
    // is there for WordIndex::walk; the plain loop ignores it.
    auto linha = [&] {
        GridSnapshot::Row r;
        for (const auto &c : campos) {
            if (c.name == QLatin1String("PFisica")) {
                const qz::db::Field pj = tab.field(QStringLiteral("PJuridica"));
                // PFisica is the inverse of PJuridica, but a null PJuridica gives false too: false
                // becomes true, while true and null become false.
                r.push_back(QVariant(!pj.isNull() && !pj.asBool()));
            } else {
                r.push_back(tab.field(c.name).value());
            }
        }
        linhas.push_back(std::move(r));
        return true;
    };
    // The key is folded before it serves as a bound in INome. Text of blanks only trims to nothing
    // and lists every row that passes the range and filter.
    const QString chave = qz::db::WordIndex::fold(edBusca->text().trimmed());
    if (chave.isEmpty())
        for (tab.first(); !tab.eof(); tab.next())
            linha();
    else
        qz::db::WordIndex::walk(tab, QStringLiteral("INome"), chave, chave + Zs27, linha);
    // Taken before linhas is moved into the snapshot, after which its content can't be relied on.
    const bool temLinhas = !linhas.empty();
    gridFor->setSnapshot(GridSnapshot(std::move(campos), std::move(linhas)));
    if (temLinhas && gridFor->currentDataRow() < 0) gridFor->setCurrentDataRow(0);
    // Follows the row selection just made, so it has to come last; carriers and deliverers never
    // enable it here.
    cmEditar->setEnabled(FTipo == 0 && gridFor->currentDataRow() >= 0);
}

// Caption and visibility of the document columns depend on the configured country, so they are set
// again whenever rights are refreshed; the closing FiltraDados then loads the rows.
void TfbFornecedores::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    const bool brasil = ConfigGlobal().PaisBrasil();
    gridFor->setColumnCaption(QStringLiteral("Rg"),
                              brasil ? QStringLiteral("I.E.") : QStringLiteral("Num.Ident."));
    gridFor->setColumnCaption(QStringLiteral("Cpf"), QStringLiteral("CNPJ"));
    gridFor->setColumnVisible(QStringLiteral("Cpf"), brasil);
    FiltraDados();
}

void TfbFornecedores::cmNovoClick() {
    if (FTipo != 0) return;
    // Clearing a non-empty search fires textChanged and so reloads the full list; otherwise the
    // old prefix could hide the supplier about to be added.
    edBusca->clear();
    if (TFrmCadFornecedor::Novo(this) > 0) FiltraDados();
}

void TfbFornecedores::cmEditarClick() {
    const QVariant id = gridFor->currentValue(QStringLiteral("ID"));
    // The kind is tested again because row activation and Enter in the search box get here without
    // going through cmEditar.
    if (FTipo != 0 || id.isNull()) return;
    if (TFrmCadFornecedor::Editar(id.toInt(), this)) FiltraDados();
}

// Unlike new and edit, deletion has no test on FTipo and works for all three kinds.
void TfbFornecedores::cmApagarClick() {
    const QVariant id = gridFor->currentValue(QStringLiteral("ID"));
    TDados *d = DadosAbertos();
    if (id.isNull() || !d) return;
    const QString nome = gridFor->currentValue(QStringLiteral("Nome")).toString();
    if (!SimNaoWnd(QStringLiteral("Confirma a exclusão de") + QStringLiteral(" ") + nome +
                       QStringLiteral(" ?"),
                   this))
        return;
    // A false result ends here, with no table notice and no reload.
    if (!d->ApagaCliente(id.toLongLong())) return;
    d->CM().TableUpdated(tbTransportadoras);
    FiltraDados();
}
