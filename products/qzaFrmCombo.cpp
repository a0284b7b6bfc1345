/*
 * Edits the components of a kit or combo and keeps its total. TfrmCombo holds them in FItens,
 * where removed ones stay flagged with Del, and the changing methods go through Totaliza, which
 * refreshes grid and total box, and then Avisa, which tells the owner. A total typed by hand is
 * spread over the components as TotalRateio, leaving their own totals intact, and usourateio says
 * which of the two sets counts. TfrmComboInc is the dialog that fills or edits one component
 * before the list takes it.
 */
#include "products/qzaFrmCombo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "objects/qzBaseTexto.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/qzaFrmProdPesq2.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::Currency;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {

// Throws instead of returning null, so callers can use the database reference directly.
TDados &dadosCombo() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    return *d;
}

// A typed amount ("12,50" or "12.50"); nullopt when it is no number.
std::optional<Currency> leValor(const QString &texto) {
    QString t = texto.trimmed();
    // With a comma, dots group thousands.
    if (t.contains(QLatin1Char(','))) {
        // "1.234,50" becomes "1234.50". Without a comma the dot stays as the decimal mark, so
        // "1.234" is read as a little over one.
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    t.toDouble(&ok);
    if (t.isEmpty() || !ok) return std::nullopt;
    try {
        return Currency::fromString(t);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Writes the comma as decimal mark, a form that leValor reads back.
QString textoValor(Currency c, int casas = 2) {
    return c.toString(casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

TfrmCombo::TfrmCombo(QWidget *AOwner) : QWidget(AOwner) {
    setObjectName(QStringLiteral("frmCombo"));
    auto *layout = new QVBoxLayout(this);
    auto *botoes = new QHBoxLayout;
    btIncluir = new QPushButton(QStringLiteral("Incluir Produto"), this);
    btEditar = new QPushButton(QStringLiteral("Editar Produto"), this);
    btExcluir = new QPushButton(QStringLiteral("Excluir Produto"), this);
    for (QPushButton *b : {btIncluir, btEditar, btExcluir})
        botoes->addWidget(b);
    botoes->addStretch();
    layout->addLayout(botoes);
    grid = new qz::widgets::DataGrid(this);
    grid->setObjectName(QStringLiteral("gridCombo"));
    // Holds the apportioned totals under the same "Total" caption. CarregaGrid shows either this
    // column or the plain one, so the user sees a single total column.
    GridColumn rateio = GridColumn::make(QStringLiteral("TotalRateio"), QStringLiteral("Total"), 90);
    rateio.visible = false;
    GridColumn total = GridColumn::make(QStringLiteral("Total"), QStringLiteral("Total"), 90, {},
                                        qz::widgets::SummaryKind::Sum);
    grid->setColumns({GridColumn::make(QStringLiteral("Codigo"), QStringLiteral("Código"), 90),
                      GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 260),
                      GridColumn::make(QStringLiteral("Qtd"), QStringLiteral("Quantidade"), 90,
                                       QStringLiteral("0.####;-0.####")),
                      GridColumn::make(QStringLiteral("Unitario"), QStringLiteral("Unitário"), 90), total,
                      rateio});
    grid->setGroupBoxVisible(false);
    grid->setFooterVisible(true);
    const int cTotal = grid->columnIndex(QStringLiteral("Total"));
    grid->setCellHook([cTotal](const qz::widgets::GridModel &, int, int c, qz::widgets::CellStyle &s) {
        if (c == cTotal) s.bold = true;
    });
    layout->addWidget(grid, 1);
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(new QLabel(QStringLiteral("Valor Total do Kit / Combo:"), this));
    edTotal = new QLineEdit(this);
    edTotal->setObjectName(QStringLiteral("edTotal"));
    edTotal->setMaximumWidth(120);
    linha->addWidget(edTotal);
    layout->addLayout(linha);

    connect(btIncluir, &QPushButton::clicked, this, [this] { protegido([this] { cmIncluirClick(); }); });
    connect(btEditar, &QPushButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(btExcluir, &QPushButton::clicked, this, [this] { protegido([this] { cmExcluirClick(); }); });
    connect(edTotal, &QLineEdit::editingFinished, this, [this] {
        // Totaliza raises this flag while it writes the box itself, so only the user's input leads
        // to an apportionment.
        if (FPreenchendo) return;
        protegido([this] {
            const std::optional<Currency> v = leValor(edTotal->text());
            if (!v) {
                // Puts the last valid total back in the box before the error is raised.
                Totaliza();
                throw EVeltrin(QStringLiteral("O valor informado não é válido"));
            }
            // A total equal to the sum needs no apportionment unless one is active. In that case
            // it must run again, or typing the original sum could not undo an earlier discount.
            if (*v != FTotal || usourateio) Rateia(*v);
        });
    });
}

// Replaces the list with the stored components of one product. Text that is no GUID, such as that
// of a product not saved yet, gives an empty list. The stored Total is what counts after loading,
// and the owner is not notified, since nothing was changed by the user.
void TfrmCombo::Carrega(const QString &aUID) {
    FItens.clear();
    usourateio = false;
    const std::optional<qz::Guid> uid = qz::Guid::tryParse(aUID);
    if (uid) {
        qz::db::Database &db = dadosCombo().Db();
        // The left join keeps a component whose product row is gone; its code and description then
        // come back empty.
        qz::db::Query q(db,
                        QStringLiteral("select i.ProdutoFilho, i.Qtd, i.Unitario, i.Total, i.TotalRateio, "
                                       "p.Codigo, p.Descricao from ItensCombo i "
                                       "left join Produto p on p.UID = i.ProdutoFilho "
                                       "where i.ProdutoPai = :p order by i.ID"));
        q.setParam(QStringLiteral("p"), *uid);
        q.open();
        for (; !q.eof(); q.next()) {
            TItemCombo i;
            i.Filho = qz::Guid::parse(q.field(0).asString());
            i.Qtd = q.field(1).asDouble();
            // Money columns hold the count of 1/10000.
            i.Unitario = Currency::fromRaw(q.field(2).asInt64());
            i.Total = Currency::fromRaw(q.field(3).asInt64());
            i.TotalRateio = Currency::fromRaw(q.field(4).asInt64());
            i.Codigo = q.field(5).asString();
            i.Descricao = q.field(6).asString();
            FItens.push_back(std::move(i));
        }
    }
    Totaliza();
}

// Returns positions in FItens, not copies. With items 0, 1 and 2 and item 1 removed, the result is
// 0 and 2, so grid row 1 stands for item 2.
std::vector<int> TfrmCombo::Visiveis() const {
    std::vector<int> out;
    for (size_t i = 0; i < FItens.size(); ++i)
        if (!FItens[i].Del) out.push_back(int(i));
    return out;
}

// Builds a fresh snapshot from the components not removed, in Visiveis order, which LinhaAtual
// relies on to map a row back.
void TfrmCombo::CarregaGrid() {
    const auto col = [](const char *n, qz::db::FieldType t, int size = 0) {
        qz::db::ColumnDef c;
        c.name = QString::fromLatin1(n);
        c.type = t;
        c.size = size;
        return c;
    };
    using FT = qz::db::FieldType;
    std::vector<qz::db::ColumnDef> campos{col("Codigo", FT::WideString, 30),
                                          col("Descricao", FT::WideString, 100),
                                          col("Qtd", FT::Double),
                                          col("Unitario", FT::Money),
                                          col("Total", FT::Money),
                                          col("TotalRateio", FT::Money)};
    std::vector<GridSnapshot::Row> linhas;
    for (int i : Visiveis()) {
        const TItemCombo &c = FItens[size_t(i)];
        // Money cells carry the raw count of 1/10000, as the Money column type set above goes
        // with: 12.50 travels as 125000.
        linhas.push_back({c.Codigo, c.Descricao, c.Qtd, QVariant::fromValue<qint64>(c.Unitario.raw()),
                          QVariant::fromValue<qint64>(c.Total.raw()),
                          QVariant::fromValue<qint64>(c.TotalRateio.raw())});
    }
    const int atual = grid->currentDataRow();
    grid->setSnapshot(GridSnapshot(std::move(campos), std::move(linhas)));
    const int n = grid->model()->snapshot().rowCount();
    // Keeps the selection by row number, limited to the last row. After removing the last of three
    // rows, row 2 becomes row 1.
    if (n > 0) grid->setCurrentDataRow(atual >= 0 ? std::min(atual, n - 1) : 0);
    grid->setColumnVisible(QStringLiteral("Total"), !usourateio);
    grid->setColumnVisible(QStringLiteral("TotalRateio"), usourateio);
}

// Translates the selected grid row into an index in FItens, or -1 when there is none. Altera and
// Exclui expect this index and not the grid row.
int TfrmCombo::LinhaAtual() const {
    const int r = grid->currentDataRow();
    const std::vector<int> v = Visiveis();
    return r >= 0 && r < int(v.size()) ? v[size_t(r)] : -1;
}

// FTotal is always the sum of the components' own totals, even while an apportionment is active,
// because Rateia needs it as the base. Only the text box switches to the sum of the shares.
void TfrmCombo::Totaliza() {
    FTotal = Currency();
    for (int i : Visiveis())
        FTotal += FItens[size_t(i)].Total;
    CarregaGrid();
    FPreenchendo = true;
    edTotal->setText(textoValor(usourateio ? [this] {
        Currency t;
        for (int i : Visiveis())
            t += FItens[size_t(i)].TotalRateio;
        return t;
    }()
                                           : FTotal));
    FPreenchendo = false;
}

// Passes on the same amount the total box shows: the sum of the shares during an apportionment,
// otherwise FTotal. Totaliza must run first so that FTotal is current.
void TfrmCombo::Avisa() {
    if (!FOnAtualizaTotal) return;
    Currency t = FTotal;
    if (usourateio) {
        t = Currency();
        for (int i : Visiveis())
            t += FItens[size_t(i)].TotalRateio;
    }
    FOnAtualizaTotal(t);
}

// Refuses a product already in the list by its GUID. Removed components are not compared, so a
// product taken out can be added again and then gets a new entry at the end.
void TfrmCombo::Adiciona(const TItemCombo &aItem) {
    for (int i : Visiveis())
        if (FItens[size_t(i)].Filho == aItem.Filho)
            throw EVeltrin(QStringLiteral("O produto informado já existe no Kit / Combo"));
    FItens.push_back(aItem);
    FItens.back().Del = false;
    // A change of the components recomputes the total from their own totals.
    usourateio = false;
    Totaliza();
    Avisa();
}

// Takes an index in FItens and ignores one out of range. The total is stored as given, not
// computed from quantity and price, and any apportionment is dropped because its shares no longer
// fit.
void TfrmCombo::Altera(int aLinha, double aQtd, Currency aUnitario, Currency aTotal) {
    if (aLinha < 0 || aLinha >= int(FItens.size())) return;
    TItemCombo &c = FItens[size_t(aLinha)];
    c.Qtd = aQtd;
    c.Unitario = aUnitario;
    c.Total = aTotal;
    usourateio = false;
    Totaliza();
    Avisa();
}

// Only flags the component, so the indexes of the others stay valid. An index of -1, meaning no
// selection, does nothing.
void TfrmCombo::Exclui(int aLinha) {
    if (aLinha < 0 || aLinha >= int(FItens.size())) return;
    FItens[size_t(aLinha)].Del = true;
    usourateio = false;
    Totaliza();
    Avisa();
}

void TfrmCombo::Rateia(Currency aTotal) {
    // A zero sum gives no proportion to divide by. The old total goes back into the box before the
    // error is raised.
    if (FTotal.isZero()) {
        Totaliza();
        throw EVeltrin(
            QStringLiteral("Não é possível ratear o valor: a soma dos produtos do Kit / Combo é zero."));
    }
    usourateio = true;
    for (int i : Visiveis()) {
        TItemCombo &c = FItens[size_t(i)];
        // Each share is Total * aTotal / FTotal: components of 30 and 70 with a typed total of 80
        // get 24 and 56. Starting from Total and not from the previous share means repeated runs
        // do not build on each other.
        c.TotalRateio = c.Total.scaled(aTotal, FTotal);
    }
    Totaliza();
    Avisa();
}

// Gives the components as they should be stored, without the removed ones, and leaves FItens
// unchanged. With an apportionment the share replaces Total; without one TotalRateio is set equal
// to Total, so both fields agree in either case.
std::vector<TItemCombo> TfrmCombo::Itens() const {
    std::vector<TItemCombo> out;
    for (int i : Visiveis()) {
        TItemCombo c = FItens[size_t(i)];
        if (usourateio) {
            c.Total = c.TotalRateio;
            // Derives the unit price from the share, 24 for 2 units giving 12. Without a positive
            // quantity the whole share is used, which avoids dividing by zero.
            c.Unitario = c.Qtd > 0 ? c.TotalRateio / c.Qtd : c.TotalRateio;
        } else {
            c.TotalRateio = c.Total;
        }
        out.push_back(std::move(c));
    }
    return out;
}

void TfrmCombo::cmIncluirClick() {
    TItemCombo item;
    if (!TfrmComboInc::IncluirItem(item, this)) return;
    Adiciona(item);
}

void TfrmCombo::cmEditarClick() {
    const int l = LinhaAtual();
    if (l < 0) return;
    // Works on a copy, so cancelling the dialog leaves the component as it was.
    TItemCombo item = FItens[size_t(l)];
    if (!TfrmComboInc::EditarItem(item, this)) return;
    Altera(l, item.Qtd, item.Unitario, item.Total);
}

void TfrmCombo::cmExcluirClick() {
    Exclui(LinhaAtual());
}

TfrmComboInc::TfrmComboInc(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("frmComboInc"));
    setWindowTitle(QStringLiteral("Produto"));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Incluir Item para o Kit / Combo"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    layout->addWidget(titulo);
    auto *form = new QFormLayout;
    auto *linhaProd = new QHBoxLayout;
    edProduto = new QLineEdit(this);
    edProduto->setReadOnly(true);
    edProduto->setMinimumWidth(280);
    btPesquisar = new QPushButton(QStringLiteral("..."), this);
    linhaProd->addWidget(edProduto, 1);
    linhaProd->addWidget(btPesquisar);
    form->addRow(QStringLiteral("Produto"), linhaProd);
    edQtd = new QLineEdit(QStringLiteral("1,000"), this);
    edUnitario = new QLineEdit(this);
    edTotal = new QLineEdit(this);
    edTotal->setReadOnly(true);
    form->addRow(QStringLiteral("Quantidade"), edQtd);
    form->addRow(QStringLiteral("Unitário"), edUnitario);
    form->addRow(QStringLiteral("Total"), edTotal);
    layout->addLayout(form);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btIncluir = new QPushButton(QStringLiteral("Incluir - F2"), this);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botoes->addWidget(btIncluir);
    botoes->addWidget(btCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btIncluir);
    connect(btIncluir, &QPushButton::clicked, this, [this] { protegido([this] { Confirma(); }); });
    // F2 takes the same route as the button, with the same checks.
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this,
            [this] { protegido([this] { Confirma(); }); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(edQtd, &QLineEdit::editingFinished, this, [this] { Recalcula(); });
    connect(edUnitario, &QLineEdit::editingFinished, this, [this] { Recalcula(); });
    connect(btPesquisar, &QPushButton::clicked, this, [this] {
        // When editing, the product is fixed; only quantity and price can change.
        if (FEditar) return;
        protegido([this] {
            // Starts from the product already chosen. If the search returns false, DefineProduto
            // is not called and that choice stays.
            std::uint32_t id = FProdID;
            if (TFrmProdPesq2List::Usa([&id](TFrmProdPesq2 &p) { return p.PesquisarSemCombo(id); }))
                DefineProduto(id);
        });
    });
}

// Makes a product the dialog's choice and proposes its sale price, replacing any price typed
// before; the quantity is kept. An ID of 0 or one not found clears the choice, which Confirma then
// refuses.
void TfrmComboInc::DefineProduto(std::uint32_t aID) {
    qz::db::Table t(dadosCombo().Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
    t.open();
    if (aID == 0 || !t.findKey({qz::Variant(qint64(aID))})) {
        FProdID = 0;
        FProdUID.clear();
        edProduto->clear();
        return;
    }
    FProdID = aID;
    FProdUID = t.field(QStringLiteral("UID")).asString();
    edProduto->setText(t.field(QStringLiteral("Descricao")).asString());
    edUnitario->setText(textoValor(t.field(QStringLiteral("Preco")).asCurrency()));
    Recalcula();
}

// Only refreshes the read-only total, left empty while quantity or price is not a number. The
// value that is stored is computed again in Le.
void TfrmComboInc::Recalcula() {
    const std::optional<Currency> q = leValor(edQtd->text()), u = leValor(edUnitario->text());
    edTotal->setText(q && u ? textoValor(u->times(q->toDecimal())) : QString());
}

// Closes the dialog only when all checks pass. A failed check throws first, with the focus on the
// field at fault for quantity and price, so the dialog stays open for correction.
bool TfrmComboInc::Confirma() {
    if (!FEditar && (FProdID == 0 || FProdUID.isEmpty()))
        throw EVeltrin(QStringLiteral("Produto não encontrado."));
    const std::optional<Currency> q = leValor(edQtd->text());
    if (!q || *q <= Currency()) {
        edQtd->setFocus();
        throw EVeltrin(QStringLiteral("A quantidade deve ser maior que zero."));
    }
    // Only has to be a number here: a price of zero is accepted, unlike a quantity of zero.
    if (!leValor(edUnitario->text())) {
        edUnitario->setFocus();
        throw EVeltrin(QStringLiteral("O valor informado não é válido"));
    }
    Recalcula();
    accept();
    return true;
}

// Copies the fields into aItem after a confirmed dialog. The quantity is rounded to four places
// before the total is formed, so Total always matches the stored Qtd: 2.5 at 4.00 gives 10.00.
void TfrmComboInc::Le(TItemCombo &aItem) const {
    const Currency q = leValor(edQtd->text()).value_or(Currency());
    aItem.Qtd = q.rounded(4).toDouble(); // a quantity, kept as the schema's double column
    aItem.Unitario = leValor(edUnitario->text()).value_or(Currency());
    aItem.Total = aItem.Unitario * aItem.Qtd;
    // Product data is written for a new component only. When editing, aItem keeps the GUID, code
    // and description it came with.
    if (!FEditar) {
        aItem.Filho = qz::Guid::parse(FProdUID);
        aItem.Descricao = edProduto->text();
        qz::db::Table t(dadosCombo().Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
        t.open();
        if (t.findKey({qz::Variant(qint64(FProdID))}))
            aItem.Codigo = t.field(QStringLiteral("Codigo")).asString();
    }
}

bool TfrmComboInc::IncluirItem(TItemCombo &aItem, QWidget *AOwner) {
    TfrmComboInc f(AOwner);
    // A new component starts with choosing its product, over the dialog already shown.
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    // Runs the search before the dialog's own modal loop. Cancelling the search still leaves the
    // dialog open, where a product can be picked with the same button.
    f.btPesquisar->click();
    if (!f.runModal()) return false;
    f.Le(aItem);
    return true;
}

// FEditar is set before the dialog runs, since it blocks the product search, relaxes the product
// check in Confirma and keeps Le from touching the product data. On cancel aItem is unchanged.
bool TfrmComboInc::EditarItem(TItemCombo &aItem, QWidget *AOwner) {
    TfrmComboInc f(AOwner);
    f.FEditar = true;
    f.edProduto->setText(aItem.Descricao);
    f.edQtd->setText(QString::number(aItem.Qtd, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')));
    f.edUnitario->setText(textoValor(aItem.Unitario));
    f.Recalcula();
    if (!f.runModal()) return false;
    f.Le(aItem);
    return true;
}
