/*
 * Shows a product lookup dialog with one search box over two pages, a list and a large-type view
 * of a single product. Each change of the search text rebuilds FDados and the grid's snapshot
 * together and in the same order, so the grid's data row number is also the index into FDados.
 * Pagina and Move lead to MostraProduto, which fills the labels from that row and returns the
 * focus to the search box. The event filter maps the keys to these calls, whether the box or the
 * list has the focus.
 */
#include "sales/qzaFProdutoPesquisa.h"

#include <QFormLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "objects/qzBaseNumeros.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridTreeView.h"
#include "products/qzaDMPesquisa.h"
#include "shell/Protegido.h"

using qz::widgets::DataGrid;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {

// The text can be selected with the mouse, so a code or price can be copied from the page.
QLabel *valorGrande(QWidget *parent, const char *nome) {
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(nome));
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 10);
    f.setBold(true);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

TFProdutoPesquisa::TFProdutoPesquisa(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FProdutoPesquisa"));
    setWindowTitle(QStringLiteral("Consulta de Produto"));
    resize(760, 460);
    auto *layout = new QVBoxLayout(this);
    edBusca = new QLineEdit(this);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    layout->addWidget(edBusca);
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));

    auto *produto = new QWidget(Paginas);
    auto *form = new QFormLayout(produto);
    lbCodigo = valorGrande(produto, "lbCodigo");
    lbDescricao = valorGrande(produto, "lbDescricao");
    lbDescricao->setWordWrap(true);
    lbEstoque = valorGrande(produto, "lbEstoque");
    lbPreco = valorGrande(produto, "lbPreco");
    form->addRow(QStringLiteral("Código:"), lbCodigo);
    form->addRow(QStringLiteral("Descrição do Produto:"), lbDescricao);
    form->addRow(QStringLiteral("Estoque atual:"), lbEstoque);
    form->addRow(QStringLiteral("Preço Venda:"), lbPreco);
    btnFechar = new QPushButton(QStringLiteral("Fechar (Esc)"), produto);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    // Buttons in a dialog react to Enter by default; this is turned off because Enter here means
    // "show the product".
    btnFechar->setAutoDefault(false);
    form->addRow(QString(), btnFechar);
    Paginas->addTab(produto, QStringLiteral("Produto"));

    grid = new DataGrid(Paginas);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumns({GridColumn::make(QStringLiteral("Codigo"), QStringLiteral("Código"), 110),
                      GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 260),
                      GridColumn::make(QStringLiteral("EstoqueAtual"), QStringLiteral("Estoque"), 80,
                                       QStringLiteral("0.####;-0.####")),
                      GridColumn::make(QStringLiteral("Preco"), QStringLiteral("Preço"), 90),
                      GridColumn::make(QStringLiteral("Categoria"), QStringLiteral("Categoria"), 110),
                      GridColumn::make(QStringLiteral("Marca"), QStringLiteral("Marca"), 110)});
    grid->setGroupBoxVisible(false);
    grid->setFooterVisible(false);
    Paginas->addTab(grid, QStringLiteral("Lista"));
    layout->addWidget(Paginas, 1);

    // Both widgets are filtered, so the keys work the same with the focus in the box or in the
    // list.
    edBusca->installEventFilter(this);
    grid->tableView()->installEventFilter(this);
    connect(edBusca, &QLineEdit::textChanged, this, [this] { Carrega(); });
    connect(grid, &DataGrid::rowActivated, this, [this] { Pagina(0); });
    connect(Paginas, &QTabWidget::currentChanged, this, [this] { MostraProduto(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    // No confirm button here: F2 is the list's key.
    connect(this, &BaseDialog::confirmRefused, this, [this] { Pagina(1); });
}

// The dialog lives on the stack and runs modally, so the call returns only after it is closed.
void TFProdutoPesquisa::Mostrar(QWidget *AOwner) {
    TFProdutoPesquisa f(AOwner);
    f.Abre();
    f.runModal();
}

QString TFProdutoPesquisa::PrecoStr(qz::Currency aPreco) {
    return QStringLiteral("R$ ") + TdmPES::PrecoTexto(aPreco);
}

void TFProdutoPesquisa::Abre() {
    // Changing the page already triggers MostraProduto, which finds FDados still empty and just
    // clears the labels. The tables must be open before Carrega reads them.
    Paginas->setCurrentIndex(1);
    TdmPES::dmPES().AbreTabelas();
    Carrega();
}

void TFProdutoPesquisa::Carrega() {
    // Both sides are compared in upper case, so case does not matter but accents do: "caf" finds
    // "Café", "cafe" does not. Spaces are not trimmed and count as part of the search.
    const QString busca = edBusca->text().toUpper();
    const TdmPES &dm = TdmPES::dmPES();
    // Products refer to their brand by UID; the map avoids a walk through the brands for each
    // product.
    QHash<QString, QString> marcas;
    for (const TdmPES::TMarca &m : dm.Marcas())
        marcas.insert(m.UID, m.Nome);
    FDados.clear();
    for (const TdmPES::TProduto &p : dm.Produtos()) {
        const QString marca = p.Marca.isEmpty() ? QString() : marcas.value(p.Marca);
        // A plain "contains": quotes, "%" and "_" are letters like any other.
        if (!busca.isEmpty() && !p.Codigo.toUpper().contains(busca) &&
            !p.Descricao.toUpper().contains(busca) && !marca.toUpper().contains(busca))
            continue;
        FDados.push_back({p.Codigo, p.Descricao, p.Preco, p.EstoqueAtual, p.Categoria, marca});
    }
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    // The values of each row below must follow this order, with price before stock, although the
    // grid displays stock first.
    std::vector<ColumnDef> campos{{QStringLiteral("Codigo"), FieldType::WideString, 30},
                                  {QStringLiteral("Descricao"), FieldType::WideString, 100},
                                  {QStringLiteral("Preco"), FieldType::Money},
                                  {QStringLiteral("EstoqueAtual"), FieldType::Double},
                                  {QStringLiteral("Categoria"), FieldType::WideString, 50},
                                  {QStringLiteral("Marca"), FieldType::WideString, 50}};
    std::vector<GridSnapshot::Row> linhas;
    linhas.reserve(FDados.size());
    // The price goes in as its raw integer in steps of 0.0001, so 12.50 becomes 125000.
    for (const TLinha &l : FDados)
        linhas.push_back({QVariant(l.Codigo), QVariant(l.Descricao), QVariant(qlonglong(l.Preco.raw())),
                          QVariant(l.EstoqueAtual), QVariant(l.Categoria), QVariant(l.Marca)});
    grid->setSnapshot(GridSnapshot(std::move(campos), std::move(linhas)));
    // Selects the first match, so Enter right after typing opens it.
    if (!FDados.empty()) grid->setCurrentDataRow(0);
}

void TFProdutoPesquisa::MostraProduto() {
    // With the old text selected, the next code typed or scanned replaces it.
    edBusca->setFocus();
    edBusca->selectAll();
    const int r = grid->currentDataRow();
    // The row can be missing or out of range when nothing matches; the labels are then cleared so
    // that no earlier product stays visible.
    if (r < 0 || r >= int(FDados.size())) {
        for (QLabel *l : {lbCodigo, lbDescricao, lbEstoque, lbPreco})
            l->clear();
        return;
    }
    const TLinha &l = FDados[size_t(r)];
    lbCodigo->setText(l.Codigo);
    lbDescricao->setText(l.Descricao);
    // Up to 15 significant digits without trailing zeros: 3 shows as "3" and 2.50 as "2.5".
    lbEstoque->setText(QString::number(l.EstoqueAtual, 'g', 15));
    lbPreco->setText(PrecoStr(l.Preco));
}

void TFProdutoPesquisa::Pagina(int aPagina) {
    // The tab widget signals only a real change of page, so a request for the page already shown
    // has to refresh the product itself.
    if (Paginas->currentIndex() == aPagina)
        MostraProduto();
    else
        Paginas->setCurrentIndex(aPagina);
}

void TFProdutoPesquisa::Move(int aPasso) {
    const int r = grid->currentDataRow() + aPasso;
    // A step beyond either end is dropped and the row stays. This works on the product page too,
    // so the arrows browse the products there.
    if (r >= 0 && r < int(FDados.size())) grid->setCurrentDataRow(r);
    MostraProduto();
}

bool TFProdutoPesquisa::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return BaseDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    // Combinations with Shift or Ctrl pass through, which keeps text selection and shortcuts
    // working in the search box.
    if (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
        return BaseDialog::eventFilter(watched, event);
    // Returning true consumes the key. Left and Right therefore change the page instead of moving
    // the text cursor, and Up and Down do not move the list a second time. Other keys, such as
    // letters, go on to the widget.
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Pagina(0);
        return true;
    case Qt::Key_Left:
    case Qt::Key_F1:
        Pagina(0);
        return true;
    case Qt::Key_Right:
        Pagina(1);
        return true;
    case Qt::Key_Up:
        Move(-1);
        return true;
    case Qt::Key_Down:
        Move(1);
        return true;
    default:
        return BaseDialog::eventFilter(watched, event);
    }
}
