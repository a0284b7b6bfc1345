/*
 * Shows how much of each product to buy, for all products or for one supplier's, and exports or
 * prints that grid. The radio buttons, the combo and the search lead to SetIDFor, which stores the
 * supplier in FFor, brings the combo and the Ref column in line with it and calls Calcula. Calcula
 * gets its lines from TSugestaoCompra and replaces the grid's snapshot, so export and print work
 * on the result last calculated.
 */
#include "products/frmSugestaoCompra.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/core/DateTime.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/WaitPanel.h"
#include "products/SugestaoCompra.h"
#include "products/qzaFrmPesqFor.h"
#include "shell/ComponentPrinter.h"
#include "shell/Dados.h"
#include "shell/ExportaGrid.h"
#include "shell/MostraExcecao.h"
#include "shell/SaveDialog.h"

using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

// Builds the window and fills the supplier combo but calculates nothing; Mostrar does that before
// showing it.
TfrmSugestaoCompra::TfrmSugestaoCompra(QWidget *parent)
    : BaseDialog(parent), dlgExp(std::make_unique<TSaveDialog>()), CP(std::make_unique<TComponentPrinter>()) {
    dlgExp->FileName = QStringLiteral("SugestaoCompra");
    dlgExp->Filter = FiltrosExportacao();
    setObjectName(QStringLiteral("frmSugestaoCompra"));
    setWindowTitle(QStringLiteral("Sugestão de Compra"));
    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    rbTodos = new QRadioButton(QStringLiteral("Todos os Produtos"), this);
    rbTodos->setObjectName(QStringLiteral("rbTodos"));
    rbTodos->setChecked(true);
    rbFornecedor = new QRadioButton(QStringLiteral("por Fornecedor"), this);
    rbFornecedor->setObjectName(QStringLiteral("rbFornecedor"));
    topo->addWidget(rbTodos);
    topo->addWidget(rbFornecedor);
    panFornecedor = new QWidget(this);
    auto *lf = new QHBoxLayout(panFornecedor);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->addWidget(new QLabel(QStringLiteral("Fornecedor:"), panFornecedor));
    cbFornecedor = new QComboBox(panFornecedor);
    cbFornecedor->setObjectName(QStringLiteral("cbFornecedor"));
    cbFornecedor->setMinimumWidth(260);
    cbFornecedor->setEditable(true);
    // Typed text must not become an item: such an item would carry no supplier ID, and its data
    // would convert to 0, which means every product.
    cbFornecedor->setInsertPolicy(QComboBox::NoInsert);
    lf->addWidget(cbFornecedor);
    btnBuscar = new QPushButton(QStringLiteral("Buscar"), panFornecedor);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    lf->addWidget(btnBuscar);
    // Hidden to agree with rbTodos, which starts checked.
    panFornecedor->setVisible(false);
    topo->addWidget(panFornecedor);
    topo->addStretch();
    layout->addLayout(topo);

    grid = new qz::widgets::DataGrid(this);
    grid->setObjectName(QStringLiteral("gridSugestao"));
    const QString qtd = QStringLiteral("#,##0.###");
    // The first name of each column must be that of a field in Calcula's snapshot.
    grid->setColumns({GridColumn::make(QStringLiteral("codigo"), QStringLiteral("Código"), 70),
                      GridColumn::make(QStringLiteral("produto"), QStringLiteral("Nome"), 240),
                      GridColumn::make(QStringLiteral("Ref"), QStringLiteral("Cod. Ref."), 90),
                      GridColumn::make(QStringLiteral("venda10"), QStringLiteral("1 a 10 d"), 70, qtd),
                      GridColumn::make(QStringLiteral("venda15"), QStringLiteral("11 a 15 d"), 70, qtd),
                      GridColumn::make(QStringLiteral("venda30"), QStringLiteral("16 a 30 d"), 70, qtd),
                      GridColumn::make(QStringLiteral("venda45"), QStringLiteral("31 a 45 d"), 70, qtd),
                      GridColumn::make(QStringLiteral("venda60"), QStringLiteral("46 a 60 d"), 70, qtd),
                      GridColumn::make(QStringLiteral("Total"), QStringLiteral("Total"), 70, qtd),
                      GridColumn::make(QStringLiteral("estoqueAtual"), QStringLiteral("Atual"), 70, qtd),
                      GridColumn::make(QStringLiteral("estoqueMin"), QStringLiteral("Mínimo"), 70, qtd),
                      GridColumn::make(QStringLiteral("estoqueMax"), QStringLiteral("Máximo"), 70, qtd),
                      GridColumn::make(QStringLiteral("CompraMin"), QStringLiteral("Min."), 70, qtd),
                      GridColumn::make(QStringLiteral("CompraMax"), QStringLiteral("Max."), 70, qtd)});
    // The reference is shown only with a supplier chosen; SetIDFor switches it.
    grid->setColumnVisible(QStringLiteral("Ref"), false);
    layout->addWidget(grid, 1);
    auto *rodape = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnExportar = new QPushButton(QStringLiteral("Exportar"), this);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    rodape->addWidget(btnImprimir);
    rodape->addWidget(btnExportar);
    rodape->addStretch();
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    rodape->addWidget(btnFechar);
    layout->addLayout(rodape);
    resize(1180, 620);

    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(rbTodos, &QRadioButton::clicked, this, [this] {
        panFornecedor->setVisible(false);
        cbFornecedor->setCurrentIndex(-1);
        SetIDFor(0);
    });
    // Only reveals the supplier controls. The grid keeps its present lines until a supplier is
    // actually chosen.
    connect(rbFornecedor, &QRadioButton::clicked, this, [this] {
        panFornecedor->setVisible(true);
        cbFornecedor->setFocus();
    });
    // This signal comes from the user's choice only, not from setCurrentIndex, so SetIDFor can
    // move the combo without being called again.
    connect(cbFornecedor, &QComboBox::activated, this,
            [this](int i) { SetIDFor(std::uint32_t(cbFornecedor->itemData(i).toLongLong())); });
    // An editable combo takes Enter in its line: a typed name or, empty, the supplier search.
    connect(cbFornecedor->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Text that names an item is left to the combo, which raises activated for it on Enter;
        // only the empty line needs handling here.
        if (cbFornecedor->currentText().trimmed().isEmpty()) BuscaFornecedor();
    });
    // Makes a slot that runs the given method and shows its exception in a message, since an
    // exception must not escape into Qt's event loop. The slot keeps only the pointer to the
    // action's name, so pass a string literal, which outlives the connection.
    auto protegido = [this](const char *acao, void (TfrmSugestaoCompra::*metodo)()) {
        return [this, acao, metodo] {
            try {
                (this->*metodo)();
            } catch (const std::exception &e) {
                MostraExcecao(this, QString::fromUtf8(acao), e);
            }
        };
    };
    connect(btnBuscar, &QPushButton::clicked, this,
            protegido("Sugestão de Compra", &TfrmSugestaoCompra::BuscaFornecedor));
    connect(btnExportar, &QPushButton::clicked, this, protegido("Exportar", &TfrmSugestaoCompra::Exportar));
    connect(btnImprimir, &QPushButton::clicked, this, protegido("Imprimir", &TfrmSugestaoCompra::Imprimir));

    if (TDados *d = TDados::Dados(); d && d->DBAberto()) {
        qz::db::Query q(d->Db(),
                        QStringLiteral("select ID, Nome from Cliente where Fornecedor = :s order by Nome"));
        q.setParam(QStringLiteral("s"), true);
        q.open();
        // The ID is stored as qlonglong, the type SetIDFor searches for with findData.
        for (; !q.eof(); q.next())
            cbFornecedor->addItem(q.field(1).asString(), QVariant(qlonglong(q.field(0).asInt64())));
        // Adding the first item to an empty combo selects it; this takes the selection back, as
        // FFor is still 0.
        cbFornecedor->setCurrentIndex(-1);
    }
}

// Defined here because the header only forward-declares the dialog and printer classes, and the
// unique_ptr members need the complete types to destroy them.
TfrmSugestaoCompra::~TfrmSugestaoCompra() = default;

void TfrmSugestaoCompra::BuscaFornecedor() {
    const QString nome = cbFornecedor->currentText().trimmed();
    if (!nome.isEmpty()) {
        // Compares the whole name without regard to case, so " acme " finds "ACME" but "acm" finds
        // nothing. Of several equal names the first is taken.
        const int i = cbFornecedor->findText(nome, Qt::MatchFixedString);
        if (i < 0) {
            MsgInfo(QStringLiteral("Fornecedor não encontrado: ") + nome);
            return;
        }
        cbFornecedor->setCurrentIndex(i);
        // Needed because setCurrentIndex does not raise activated, so the handler connected to the
        // combo will not run for this choice.
        SetIDFor(std::uint32_t(cbFornecedor->itemData(i).toLongLong()));
        return;
    }
    // The search starts from the current supplier and returns the choice in the same variable.
    // When it is cancelled, FFor and the grid stay as they were. The returned name is not used,
    // since SetIDFor finds it by ID.
    int id = int(FFor);
    QString escolhido;
    if (!TFrmPesqFor::Pesquisar(id, escolhido, this)) return;
    SetIDFor(std::uint32_t(id));
}

void TfrmSugestaoCompra::Exportar() {
    ExportaGrid(*grid, *dlgExp, this);
}

void TfrmSugestaoCompra::Imprimir() {
    // The link is looked up by a name made from the grid's own, here "cplgridSugestao", so a
    // second print reuses the first one's link instead of adding another.
    const QString nome = QStringLiteral("cpl") + grid->objectName();
    TComponentPrinter::TLink *link = CP->FindLink(nome);
    if (!link) link = &CP->AddLink(*grid, nome);
    CP->Preview(*link);
}

// The single way to change the supplier: it keeps FFor, the combo, the Ref column and the lines in
// step. Call it rather than setting FFor, even for the supplier already chosen, which simply
// recalculates.
void TfrmSugestaoCompra::SetIDFor(std::uint32_t aFornecedor) {
    FFor = aFornecedor;
    // The supplier's name in the combo (none for every product).
    const int i = FFor ? cbFornecedor->findData(QVariant(qlonglong(FFor))) : -1;
    cbFornecedor->setCurrentIndex(i);
    // Removes a typed name that belongs to no selected item. An ID absent from the combo also ends
    // here: the line is blank, yet Calcula still uses that ID.
    if (i < 0) cbFornecedor->setEditText(QString());
    grid->setColumnVisible(QStringLiteral("Ref"), FFor != 0);
    Calcula();
}

void TfrmSugestaoCompra::Calcula() {
    TDados *d = TDados::Dados();
    // Without an open store the previous lines remain, as they do when the calculation throws,
    // because the snapshot is replaced only at the end.
    if (!d || !d->DBAberto()) return;
    std::vector<TSugestaoCompra::Linha> linhas;
    {
        // The inner block limits the wait panel to the calculation: it is destroyed before the
        // grid is filled, and also when an exception leaves the block.
        qz::widgets::WaitPanel painel(this,
                                      QStringLiteral("Preparando Sugestão de Compra\r\n\r\nAguarde ..."), 0);
        linhas = TSugestaoCompra::Calcula(d->Db(), qz::DateTime::now(), FFor);
    }
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    std::vector<ColumnDef> campos{{QStringLiteral("codigo"), FieldType::Int64},
                                  {QStringLiteral("produto"), FieldType::WideString, 100},
                                  {QStringLiteral("Ref"), FieldType::WideString, 20}};
    // These eleven numeric fields follow the three above, in the same order as the values of each
    // row below; a new one must be added at the same place in both.
    for (const char *n : {"venda10", "venda15", "venda30", "venda45", "venda60", "Total", "estoqueAtual",
                          "estoqueMin", "estoqueMax", "CompraMin", "CompraMax"})
        campos.push_back({QString::fromLatin1(n), FieldType::Double});
    std::vector<GridSnapshot::Row> rows;
    for (const auto &l : linhas)
        rows.push_back({QVariant(qlonglong(l.codigo)), QVariant(l.produto), QVariant(l.Ref),
                        QVariant(l.venda10), QVariant(l.venda15), QVariant(l.venda30), QVariant(l.venda45),
                        QVariant(l.venda60), QVariant(l.Total), QVariant(l.estoqueAtual),
                        QVariant(l.estoqueMin), QVariant(l.estoqueMax), QVariant(l.CompraMin),
                        QVariant(l.CompraMax)});
    grid->setSnapshot(GridSnapshot(std::move(campos), std::move(rows)));
}

void TfrmSugestaoCompra::Mostrar(QWidget *parent) {
    TfrmSugestaoCompra f(parent);
    try {
        // Calculated before the window appears, with FFor still 0 and so for every product. On
        // failure the user sees the message and the window never opens.
        f.Calcula();
    } catch (const std::exception &e) {
        MostraExcecao(parent, QStringLiteral("Sugestão de Compra"), e);
        return;
    }
    f.setWindowState(f.windowState() | Qt::WindowMaximized);
    f.runModal();
}
