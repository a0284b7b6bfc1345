/*
 * Edits the items of one inventory: counts and costs are typed into the grid, items are deleted,
 * all are checked at once, and the inventory is concluded. Gerar and Editar load the items into
 * memory, and Mostra builds the grid from them under the current filter, recording which item each
 * row stands for. Edits go back through that row map and change only the memory; ConferirTodos and
 * Concluir pass the items to TInventario with the database. FAlterado remembers changes not yet
 * stored, so that reject can ask before they are lost.
 */
#include "products/frmInventarioItens.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "objects/qzConfig.h"
#include "platform/core/DateTime.h"
#include "platform/core/Decimal.h"
#include "platform/core/Guid.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/WaitPanel.h"
#include "products/Inventario.h"
#include "shell/Dados.h"
#include "shell/ExportaGrid.h"
#include "shell/MostraExcecao.h"
#include "shell/SaveDialog.h"

using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

struct TfrmInventarioItens::Estado {
    TSaveDialog dlgExp;
    qz::Guid sInv;
    qz::DateTime dData;
    // Deleted items stay here with their Deletado flag set. Erasing one would shift the positions
    // that FLinhas refers to.
    std::vector<TItemInventario> FItens;
    std::vector<size_t> FLinhas; // grid row → item
    bool FAlterado = false;      // typed or deleted since the items were last stored
};

namespace {
// The order must match both the grid columns in the constructor and the values that Mostra pushes,
// since the cell writer and the cell hook receive plain column numbers.
enum Coluna { cCodigo, cExtra, cDescricao, cNCM, cUnid, cQuant, cCusto, cValor, cStatus };
}

TfrmInventarioItens::TfrmInventarioItens(QWidget *parent)
    : BaseDialog(parent), F(std::make_unique<Estado>()) {
    F->dlgExp.FileName = QStringLiteral("Inventario");
    F->dlgExp.Filter = FiltrosExportacao();
    setObjectName(QStringLiteral("frmInventarioItens"));
    setWindowTitle(QStringLiteral("Itens Inventário"));
    auto *layout = new QVBoxLayout(this);
    lbData = new QLabel(this);
    lbData->setObjectName(QStringLiteral("lbData"));
    QFont f = lbData->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lbData->setFont(f);
    layout->addWidget(lbData);
    auto *nota =
        new QLabel(QStringLiteral("A coluna \"quantidade\" e \"custo Item\" são editáveis, assim é possivel "
                                  "alterar a contagem do estoque e o valor do custo diretamente no grid "
                                  "abaixo."),
                   this);
    nota->setWordWrap(true);
    layout->addWidget(nota);
    auto *filtros = new QHBoxLayout;
    rbPendentes = new QRadioButton(QStringLiteral("Aguardando conferencia"), this);
    rbConferidos = new QRadioButton(QStringLiteral("Conferidos"), this);
    rbTodos = new QRadioButton(QStringLiteral("Todos"), this);
    rbTodos->setChecked(true);
    for (auto *rb : {rbPendentes, rbConferidos, rbTodos})
        filtros->addWidget(rb);
    filtros->addStretch();
    btnApagar = new QPushButton(QStringLiteral("Apagar Item"), this);
    btnApagar->setObjectName(QStringLiteral("btnApagar"));
    filtros->addWidget(btnApagar);
    btnConferir = new QPushButton(QStringLiteral("Conferir todos os itens"), this);
    btnConferir->setObjectName(QStringLiteral("btnConferir"));
    filtros->addWidget(btnConferir);
    btnExportar = new QPushButton(QStringLiteral("Exportar"), this);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    filtros->addWidget(btnExportar);
    layout->addLayout(filtros);

    grid = new qz::widgets::DataGrid(this);
    grid->setObjectName(QStringLiteral("gridItens"));
    const QString qtd = QStringLiteral("#,##0.###");
    // The last two columns are derived: Mostra computes the value and the checked state from the
    // item each time it runs, so neither is edited directly.
    std::vector<GridColumn> colunas{
        GridColumn::make(QStringLiteral("CodigoProd"), QStringLiteral("Código Produto"), 125),
        GridColumn::make(QStringLiteral("codigoExtra"), QStringLiteral("Código Extra"), 110),
        GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 210),
        GridColumn::make(QStringLiteral("NCM"), QStringLiteral("NCM"), 70),
        GridColumn::make(QStringLiteral("Unid"), QStringLiteral("Unidade"), 80),
        GridColumn::make(QStringLiteral("Quant"), QStringLiteral("Quantidade"), 105, qtd),
        GridColumn::make(QStringLiteral("Custo"), QStringLiteral("Custo Item"), 90),
        GridColumn::make(QStringLiteral("_Valor"), QStringLiteral("Valor Total"), 100, {},
                         qz::widgets::SummaryKind::Sum),
        GridColumn::make(QStringLiteral("_Status"), QStringLiteral("Item Conferido"), 115)};
    grid->setColumns(std::move(colunas));
    // The first function limits typing to the quantity and cost columns. Grava can therefore treat
    // a column other than cQuant as the cost.
    grid->setCellWriter([](int c) { return c == cQuant || c == cCusto; },
                        [this](int r, int c, const QString &t) { return Grava(r, c, t); });
    // The hook receives a grid row, which has to go through FLinhas to reach its item; the bounds
    // test covers a row that has no entry there. Descriptions of items still to be checked are
    // drawn in red.
    grid->setCellHook([this](const qz::widgets::GridModel &, int r, int c, qz::widgets::CellStyle &s) {
        if (c == cDescricao && r >= 0 && size_t(r) < F->FLinhas.size() &&
            !F->FItens[F->FLinhas[size_t(r)]].Conferido())
            s.foreground = Qt::red;
    });
    layout->addWidget(grid, 1);

    auto *rodape = new QHBoxLayout;
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    rodape->addWidget(lbTotal);
    rodape->addStretch();
    btnConcluir = new QPushButton(QStringLiteral("Concluir"), this);
    btnConcluir->setObjectName(QStringLiteral("btnConcluir"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    rodape->addWidget(btnConcluir);
    rodape->addWidget(btnFechar);
    layout->addLayout(rodape);

    connect(rbPendentes, &QRadioButton::clicked, this, [this] { Mostra(0); });
    connect(rbConferidos, &QRadioButton::clicked, this, [this] { Mostra(1); });
    connect(rbTodos, &QRadioButton::clicked, this, [this] { Mostra(2); });
    connect(btnApagar, &QPushButton::clicked, this, &TfrmInventarioItens::ApagarItem);
    connect(btnConferir, &QPushButton::clicked, this, [this] {
        try {
            ConferirTodos();
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("Conferir todos os itens"), e);
        }
    });
    connect(btnExportar, &QPushButton::clicked, this, [this] {
        try {
            Exportar();
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("Exportar"), e);
        }
    });
    connect(btnConcluir, &QPushButton::clicked, this, [this] {
        try {
            Concluir();
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("Concluir"), e);
        }
    });
    // QDialog::reject is virtual, so this reaches the override below and its question about
    // unsaved changes.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    const QScreen *tela = QGuiApplication::primaryScreen();
    // Takes 85% of the usable screen height, for example 850 of 1000 pixels, or 640 when no screen
    // is reported.
    resize(1100, tela ? int(tela->availableGeometry().height() * 0.85) : 640);
}

// Defined where Estado is a complete type, which the unique_ptr needs in order to delete it.
TfrmInventarioItens::~TfrmInventarioItens() = default;

// Gives access to the live vector, not a copy. FLinhas holds positions in it, so after adding or
// removing elements Mostra must run before the grid is used again.
std::vector<TItemInventario> &TfrmInventarioItens::Itens() {
    return F->FItens;
}

// Has to run before the dialog is shown: Concluir and ConferirTodos use the identifier kept here,
// and Grava uses the date to stamp a count. The NCM column is visible only when the configured
// country is BR.
void TfrmInventarioItens::Prepara(const qz::Guid &aInventario, qz::DateTime aData) {
    F->sInv = aInventario;
    F->dData = aData;
    lbData->setText(QStringLiteral("Data inventário") + QStringLiteral(":  ") + aData.toDateText());
    const bool brasil = ConfigGlobal().Pais == QLatin1String("BR");
    grid->setColumnVisible(QStringLiteral("NCM"), brasil);
}

bool TfrmInventarioItens::Gerar(const qz::Guid &aInventario, qz::DateTime aData, QWidget *parent) {
    TDados *d = TDados::Dados();
    if (!d || !d->DM()) return false;
    TfrmInventarioItens f(parent);
    f.Prepara(aInventario, aData);
    {
        // The panel belongs to the caller's window when there is one, since the dialog is not yet
        // visible at this point. The block closes the panel before the dialog opens.
        qz::widgets::WaitPanel painel(parent ? parent : &f,
                                      QStringLiteral("Preparando Itens do Inventário\r\n\r\nAguarde ..."), 0);
        f.F->FItens = TInventario::GeraItens(*d->DM(), d->Db(), aInventario, [&painel] { painel.step(); });
    }
    f.Mostra(2);
    return f.runModal();
}

// Unlike Gerar, this loads the items already stored for the inventory, so it needs neither the
// data module nor a wait panel.
bool TfrmInventarioItens::Editar(const qz::Guid &aInventario, qz::DateTime aData, QWidget *parent) {
    TDados *d = TDados::Dados();
    if (!d) return false;
    TfrmInventarioItens f(parent);
    f.Prepara(aInventario, aData);
    f.F->FItens = TInventario::Itens(d->Db(), aInventario);
    f.Mostra(2);
    return f.runModal();
}

// Rebuilds the grid and the row map together. With item 0 checked, item 1 deleted and item 2
// pending, filter 0 gives FLinhas {2}, filter 1 gives {0} and filter 2 gives {0, 2}. Deleted items
// are left out under each filter.
void TfrmInventarioItens::Mostra(int aFiltro) {
    FFiltro = aFiltro;
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    std::vector<ColumnDef> campos{{QStringLiteral("CodigoProd"), FieldType::WideString, 30},
                                  {QStringLiteral("codigoExtra"), FieldType::WideString, 30},
                                  {QStringLiteral("Descricao"), FieldType::WideString, 100},
                                  {QStringLiteral("NCM"), FieldType::WideString, 15},
                                  {QStringLiteral("Unid"), FieldType::WideString, 5},
                                  {QStringLiteral("Quant"), FieldType::Double},
                                  {QStringLiteral("Custo"), FieldType::Money},
                                  {QStringLiteral("_Valor"), FieldType::Money},
                                  {QStringLiteral("_Status"), FieldType::WideString, 3}};
    std::vector<GridSnapshot::Row> linhas;
    F->FLinhas.clear();
    for (size_t i = 0; i < F->FItens.size(); ++i) {
        const auto &it = F->FItens[i];
        if (it.Deletado || (aFiltro == 0 && it.Conferido()) || (aFiltro == 1 && !it.Conferido())) continue;
        // Pushed in step with the row below, so that position r in FLinhas belongs to grid row r.
        // Money cells carry the raw integer of the Currency, the same form that Grava returns for
        // a cost.
        F->FLinhas.push_back(i);
        linhas.push_back({QVariant(it.CodigoProd), QVariant(it.CodigoExtra), QVariant(it.Descricao),
                          QVariant(it.NCM), QVariant(it.Unid), QVariant(it.Quant),
                          QVariant(qlonglong(it.Custo.raw())), QVariant(qlonglong(it.Valor().raw())),
                          QVariant(it.Conferido() ? QStringLiteral("SIM") : QStringLiteral("NAO"))});
    }
    grid->setSnapshot(GridSnapshot(std::move(campos), std::move(linhas)));
    AtualizaTotal();
}

// Stores a typed cell in its item and returns the value to display; nullopt means that the text
// was refused and the item left unchanged.
std::optional<QVariant> TfrmInventarioItens::Grava(int aLinha, int aColuna, const QString &aTexto) {
    if (aLinha < 0 || size_t(aLinha) >= F->FLinhas.size()) return std::nullopt;
    // The text is validated before it is converted, so a refused entry reaches neither the item
    // nor FAlterado.
    const QString recusa = TInventario::RecusaValor(aTexto);
    if (!recusa.isEmpty()) {
        MsgInfo(recusa);
        return std::nullopt;
    }
    // A decimal comma becomes a point for the conversions below: " 12,5 " turns into "12.5".
    const QString texto = aTexto.trimmed().replace(u',', u'.');
    auto &it = F->FItens[F->FLinhas[size_t(aLinha)]];
    QVariant mostrado;
    if (aColuna == cQuant) {
        // Counts are double columns, kept to 4 decimals.
        it.Quant = qz::Decimal::fromString(texto).toDouble();
        // A typed quantity also records the moment of the count, derived from the inventory date.
        // A typed cost leaves that moment as it was.
        it.ContadoEm = TInventario::MomentoDaContagem(F->dData);
        mostrado = QVariant(it.Quant);
    } else {
        it.Custo = qz::Currency::fromString(texto);
        mostrado = QVariant(qlonglong(it.Custo.raw()));
    }
    F->FAlterado = true;
    // The value and the checked state follow once the editor has closed.
    QTimer::singleShot(0, this, [this] { Mostra(FFiltro); });
    return mostrado;
}

void TfrmInventarioItens::AtualizaTotal() {
    // Counts across all filters, leaving out only deleted items: with ten items, one deleted and
    // three visible, the label says 9.
    int n = 0;
    for (const auto &it : F->FItens)
        n += it.Deletado ? 0 : 1;
    lbTotal->setText(QStringLiteral("Total de produtos: ") + QString(5, u' ') + QString::number(n));
}

// Only marks the item in memory. Mostra must follow at once, because the grid row and the row map
// still include it.
void TfrmInventarioItens::ApagarItem() {
    const int r = grid->currentDataRow();
    if (r < 0 || size_t(r) >= F->FLinhas.size()) {
        MsgInfo(QStringLiteral("Não existe nenhum registro para ser apagado."));
        return;
    }
    F->FItens[F->FLinhas[size_t(r)]].Deletado = true;
    F->FAlterado = true;
    Mostra(FFiltro);
}

void TfrmInventarioItens::Concluir() {
    TDados *d = TDados::Dados();
    if (!d) return;
    // The result only decides whether the message appears. Leaving through accept avoids the
    // question in reject, while an exception from Conclui skips accept and keeps the dialog open
    // with its items.
    if (!TInventario::Conclui(d->Db(), F->sInv, F->FItens))
        MsgInfo(QStringLiteral("Existe item pendente, ou com valor de inventário inválido"));
    accept();
}

void TfrmInventarioItens::ConferirTodos() {
    TDados *d = TDados::Dados();
    if (!d) return;
    {
        qz::widgets::WaitPanel painel(this,
                                      QStringLiteral("Conferindo Itens do Inventário\r\n\r\nAguarde ..."), 0);
        // If this throws, the lines after it are skipped and FAlterado keeps its value, so edits
        // not yet stored still lead to the question on closing.
        TInventario::ConfereTodos(d->Db(), F->sInv, F->FItens);
    }
    // Deleted items leave the stored inventory only when it is concluded.
    F->FAlterado = std::any_of(F->FItens.begin(), F->FItens.end(),
                               [](const TItemInventario &it) { return it.Deletado; });
    // The filter stays the same, so items that have just been checked disappear from a list
    // limited to pending ones.
    Mostra(FFiltro);
}

// Returning without calling the base class keeps the dialog open. The question is skipped when
// nothing has changed since the items were last stored.
void TfrmInventarioItens::reject() {
    if (F->FAlterado &&
        !SimNaoWnd(QStringLiteral("As alterações feitas nos itens ainda não foram gravadas. Deseja sair e "
                                  "perder as alterações?"),
                   this, true))
        return;
    BaseDialog::reject();
}

// Exports the grid itself, so the current filter decides which rows are included. The save dialog
// object lives in Estado and is reused for further exports while this window exists.
void TfrmInventarioItens::Exportar() {
    ExportaGrid(*grid, F->dlgExp, this);
}
