/*
 * Searches products for a product-entry panel and offers a quick registration page when nothing
 * matches. The panel's text lands in the hidden edBusca, whose change runs Pesquisa; that fills
 * FLinhas from the first index that answers, chooses the page and has MostraLinhas load the grid.
 * Choosing a row sends its ID back through FPan, and saving a quick registration sends the new
 * product's ID the same way. FIgnoreChange stops text written back by the panel from starting a
 * search, and FMostrando stops grid changes made by code from counting as the user's.
 */
#include "products/qzaFrmProdPesq.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/NumeroDoCodigo.h"
#include "base/qzDebugLog.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/WordIndex.h"
#include "platform/ui/MessageTarget.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/CriaProduto.h"
#include "products/IPanProdPesq.h"
#include "products/RegrasProduto.h"
#include "shell/Dados.h"
#include "shell/ListaForms.h"

namespace {

const QString kFormPesq = QStringLiteral("FrmProdPesq");
const QString kProdutoPesq = QStringLiteral("Produto");
// A product never marked inactive, or never marked a kit, counts as not.
const QString kAtivo = QStringLiteral("((Inativo = False) or (Inativo is Null))");
// This fragment and the next begin with " and ", so they can only be appended to a condition such
// as kAtivo.
const QString kSemComboPesq = QStringLiteral(" and ((Combo = False) or (Combo is Null))");
// Products marked NaoControlaEstoque pass whatever their stock figure is.
const QString kComEstoque = QStringLiteral(" and ((EstoqueAtual > 0) or (NaoControlaEstoque = True))");

TDados *dadosAtuais() {
    return TDados::Dados();
}

// Without a current TDados the default is returned, so the form can still be built.
bool leCfg(const QString &chave, bool padrao) {
    TDados *d = dadosAtuais();
    return d ? d->LeCfgFormBool(kFormPesq, chave, padrao) : padrao;
}

void gravaCfg(const QString &chave, bool valor) {
    if (TDados *d = dadosAtuais()) d->GravaCfgFormBool(kFormPesq, chave, valor);
}

// No current TDados means no right.
bool temDireitoPesq(int direito) {
    TDados *d = dadosAtuais();
    return d && d->TemDireitoAtual(direito);
}

QLineEdit *campo(QWidget *pai, const char *nome) {
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

constexpr int kPesqEsquerda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kPesqDireita = Qt::AlignRight | Qt::AlignVCenter;

// The grid's fields, in the order of its columns' data.
const std::vector<qz::db::ColumnDef> &camposGrid() {
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    const auto texto = [](const char *n) {
        return ColumnDef{QLatin1String(n), FieldType::WideString, 0, ColumnDef::Default::None};
    };
    // The order must match the row built in MostraLinhas value by value, from ID first to Codigo2
    // last; a field added here needs its value at the same place there.
    static const std::vector<ColumnDef> campos{
        ColumnDef{QStringLiteral("ID"), FieldType::Int64, 0, ColumnDef::Default::None},
        texto("Codigo"),
        texto("Descricao"),
        texto("Unid"),
        texto("Preco_Promo"),
        texto("Imagem"),
        // As the store shows quantities ("0.####"), which a display pattern does not.
        texto("EstoqueAtual"),
        texto("Categoria"),
        texto("NomeMarca"),
        texto("Fornecedor"),
        ColumnDef{QStringLiteral("CustoUnitario"), FieldType::Money, 0, ColumnDef::Default::None},
        texto("Codigo2"),
    };
    return campos;
}

// True for a non-empty run of ASCII digits. Pesquisa uses it to decide whether a text that found
// nothing is offered as a code or as a description.
bool soDigitos(const QString &t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

// Builds both pages, restores the options, opens the table and only then connects the signals. The
// order matters: Filtro() reads the check boxes, and the handlers use the table and the grid.
TFrmProdPesq::TFrmProdPesq(IPanProdPesq &aPan, qz::db::Database &aDb, QWidget *parent)
    : QFrame(parent), FPan(aPan), FDb(aDb) {
    setObjectName(kFormPesq);
    setWindowTitle(QStringLiteral("Localizar Produto"));
    setFrameShape(QFrame::Box);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);
    edBusca = campo(this, "edBusca");
    // Never shown: it holds the search text and its change signal starts the search.
    edBusca->hide();
    pgPaginas = new QStackedWidget(this);
    raiz->addWidget(pgPaginas);

    tsPesquisa = new QWidget(pgPaginas);
    tsPesquisa->setObjectName(QStringLiteral("tsPesquisa"));
    auto *lp = new QVBoxLayout(tsPesquisa);
    lp->setContentsMargins(0, 0, 0, 0);
    grid = new qz::widgets::DataGrid(tsPesquisa);
    grid->setObjectName(QStringLiteral("grid"));
    ConfiguraGrid();
    lp->addWidget(grid, 1);
    auto *lado = new QHBoxLayout;
    lbPromocao = new QLabel(QStringLiteral("Preço promocional"), tsPesquisa);
    lbPromocao->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    lbPromocao->hide();
    cbSuperBusca = new QCheckBox(QStringLiteral("Busca Avançada"), tsPesquisa);
    cbSuperBusca->setObjectName(QStringLiteral("cbSuperBusca"));
    auto *nota = new QLabel(QStringLiteral("Localizar produtos também pelas palavras do meio da descrição."),
                            tsPesquisa);
    nota->setWordWrap(true);
    cbComEstoque =
        new QCheckBox(QStringLiteral("Mostrar apenas produtos disponíveis em estoque"), tsPesquisa);
    cbComEstoque->setObjectName(QStringLiteral("cbComEstoque"));
    cbMarcaComDescr =
        new QCheckBox(QStringLiteral("Mostrar marca junto com a descrição do produto."), tsPesquisa);
    cbMarcaComDescr->setObjectName(QStringLiteral("cbMarcaComDescr"));
    auto *avancada = new QVBoxLayout;
    avancada->addWidget(cbSuperBusca);
    avancada->addWidget(nota);
    auto *opcoes = new QVBoxLayout;
    opcoes->addWidget(cbComEstoque);
    opcoes->addWidget(cbMarcaComDescr);
    lado->addLayout(avancada);
    lado->addSpacing(16);
    lado->addLayout(opcoes);
    lado->addStretch(1);
    lado->addWidget(lbPromocao, 0, Qt::AlignTop);
    lp->addLayout(lado);
    pgPaginas->addWidget(tsPesquisa);

    tsCadRapido = new QWidget(pgPaginas);
    tsCadRapido->setObjectName(QStringLiteral("tsCadRapido"));
    auto *lc = new QGridLayout(tsCadRapido);
    lbNaoEncontrado =
        new QLabel(QStringLiteral("<b>Produto não encontrado :(</b><br>Faça um cadastro rápido e "
                                  "venda agora mesmo!"),
                   tsCadRapido);
    lc->addWidget(lbNaoEncontrado, 0, 0, 1, 3);
    edCadCodigo = campo(tsCadRapido, "edCadCodigo");
    cbCadAuto = new QCheckBox(QStringLiteral("Automático"), tsCadRapido);
    edCadDescricao = campo(tsCadRapido, "edCadDescricao");
    edCadPreco = campo(tsCadRapido, "edCadPreco");
    edCadCusto = campo(tsCadRapido, "edCadCusto");
    lbCadCusto = new QLabel(QStringLiteral(" Custo"), tsCadRapido);
    lc->addWidget(new QLabel(QStringLiteral(" Código"), tsCadRapido), 1, 0);
    lc->addWidget(edCadCodigo, 1, 1);
    lc->addWidget(cbCadAuto, 1, 2);
    lc->addWidget(new QLabel(QStringLiteral(" Descrição"), tsCadRapido), 2, 0);
    lc->addWidget(edCadDescricao, 2, 1, 1, 2);
    lc->addWidget(new QLabel(QStringLiteral(" Preço"), tsCadRapido), 3, 0);
    lc->addWidget(edCadPreco, 3, 1);
    lc->addWidget(lbCadCusto, 4, 0);
    lc->addWidget(edCadCusto, 4, 1);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), tsCadRapido);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), tsCadRapido);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    lc->addLayout(botoes, 5, 0, 1, 3);
    lc->setRowStretch(6, 1);
    pgPaginas->addWidget(tsCadRapido);
    // Enter and the arrows in these four fields are handled by eventFilter.
    for (QLineEdit *e : {edCadCodigo, edCadDescricao, edCadPreco, edCadCusto})
        e->installEventFilter(this);

    // Restored before Filtro() is called below, because the stock option is part of the table's
    // filter.
    cbSuperBusca->setChecked(leCfg(QStringLiteral("superbusca"), true));
    cbComEstoque->setChecked(leCfg(QStringLiteral("comestoque"), false));
    cbMarcaComDescr->setChecked(leCfg(QStringLiteral("marcacomdescr"), true));

    Tab = std::make_unique<qz::db::Table>(FDb, kProdutoPesq, QStringLiteral("IDescricao"));
    // A letter lists up to two hundred rows of a wide table: only the columns a line shows are read.
    Tab->setReadFields(QStringLiteral("ID;Codigo;Codigo2;Descricao;Unid;Categoria;Marca;CustoUnitario;"
                                      "EstoqueAtual;Promocional;PrecoPromo;ProDtIni;ProDtFim;Preco"));
    Tab->setFilter(Filtro());
    Tab->setFiltered(true);
    Tab->open();

    // Both guards are needed: the panel can suppress searches itself, and this form does so while
    // it makes the panel rewrite its text.
    connect(edBusca, &QLineEdit::textChanged, this, [this] {
        if (!FPan.IgnoreChange() && !FIgnoreChange) Pesquisa();
    });
    connect(cbSuperBusca, &QCheckBox::clicked, this, [this](bool marcado) {
        gravaCfg(QStringLiteral("superbusca"), marcado);
        FPan.EnableTimerFocoProd(QStringLiteral("TFrmProdPesq.cbSuperBuscaClick"));
        Pesquisa();
    });
    // The stock option changes the table's filter, so it goes through FiltraCombo, which searches
    // again when the filter text differs.
    connect(cbComEstoque, &QCheckBox::clicked, this, [this](bool marcado) {
        gravaCfg(QStringLiteral("comestoque"), marcado);
        FiltraCombo();
    });
    // The brand affects how a line is shown, not which lines are found, so the rows are redrawn
    // without a search.
    connect(cbMarcaComDescr, &QCheckBox::clicked, this, [this](bool marcado) {
        gravaCfg(QStringLiteral("marcacomdescr"), marcado);
        MostraLinhas();
    });
    connect(cbCadAuto, &QCheckBox::toggled, edCadCodigo, &QWidget::setDisabled);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { FPan.SetPopped(false); });
    // A single click picks the product and leaves the popup open; activating the row, below, also
    // closes it and calls _Lancar.
    connect(grid->tableView(), &QAbstractItemView::clicked, this,
            [this] { EscolheLinha(grid->currentDataRow()); });
    // The ID is set first, since the panel's text and _Lancar come after it. FIgnoreChange covers
    // the text update alone.
    connect(grid, &qz::widgets::DataGrid::rowActivated, this, [this](int r) {
        if (r < 0 || r >= int(FLinhas.size())) return;
        FPan.SetIDProd(FLinhas[size_t(r)].ID);
        FPan.SetPopped(false);
        FIgnoreChange = true;
        FPan.UpdateProdEdit(false);
        FIgnoreChange = false;
        FPan._Lancar();
    });
    connect(grid, &qz::widgets::DataGrid::currentRowChanged, this, [this] { MudouLinha(); });
    TimerSinc = new QTimer(this);
    TimerSinc->setObjectName(QStringLiteral("TimerSinc"));
    // Each start() rewinds the single shot, so a quick run of row changes leads to one Sincroniza,
    // 50 ms after the last.
    TimerSinc->setSingleShot(true);
    TimerSinc->setInterval(50);
    connect(TimerSinc, &QTimer::timeout, this, &TFrmProdPesq::Sincroniza);
    FMensagens = new qz::ui::MessageTarget([this](qz::ui::Message &m) { Mensagem(m); }, this);
    // The handle is registered so the form can receive list-wide messages; the destructor takes it
    // out again.
    TListaForms::Adiciona(FMensagens->handle());
    // Starts on the results page with no text. The form is still hidden, so AtualizaDireitos runs
    // no search here and just sets the save button.
    MostraPagina(false, QString());
    AtualizaDireitos();
}

TFrmProdPesq::~TFrmProdPesq() {
    // FMensagens is a child object and is still alive here, as children are deleted after this
    // body has run.
    TListaForms::Remove(FMensagens->handle());
}

// Builds the table's filter from the stock option and the transaction type. A transfer with the
// stock option on gives three conditions joined by "and": active, in stock or not
// stock-controlled, and not a kit.
QString TFrmProdPesq::Filtro() const {
    QString f = kAtivo;
    if (cbComEstoque->isChecked()) f += kComEstoque;
    if (FTipoTran == ttTransfSaida || FTipoTran == ttTransfEntrada) f += kSemComboPesq;
    return f;
}

void TFrmProdPesq::FiltraCombo() {
    const QString f = Filtro();
    // An unchanged filter needs no new search.
    if (Tab->filter() == f) return;
    Tab->setFilter(f);
    Pesquisa();
}

void TFrmProdPesq::SetTextoBusca(const QString &aTexto) {
    // setText emits textChanged only for a different text, so a repeated one has to be searched by
    // hand.
    if (edBusca->text() == aTexto) {
        Pesquisa();
        return;
    }
    edBusca->setText(aTexto);
}

QString TFrmProdPesq::TextoBusca() const {
    return edBusca->text();
}

bool TFrmProdPesq::InCadRapido() const {
    return pgPaginas->currentWidget() == tsCadRapido;
}

// Loads the saved grid layout once, then sizes the popup for the page showing. MostraPagina calls
// it again whenever it runs on a visible form, so the size follows the page.
void TFrmProdPesq::AfterPopup() {
    // Once the popup is a window of its own: the layout is kept under its name.
    if (!FLayoutCarregado && isWindow()) {
        // Loading moves and resizes headers; the flag keeps that from being saved as a change by
        // the user.
        FMostrando = true;
        if (TDados *d = dadosAtuais())
            d->CarregaLayoutGrid(*grid, QStringLiteral("especial"), QString(), false);
        FMostrando = false;
        // Set after loading: until then header changes are not saved, so the default columns
        // cannot overwrite the stored layout.
        FLayoutCarregado = true;
    }
    resize(InCadRapido() ? QSize(633, 302) : QSize(915, 500));
}

// Brings the form back to an empty search. The guard around clear() keeps it from running
// Pesquisa.
void TFrmProdPesq::Reset() {
    FAchouParcial = false;
    FAchouPorDescr = false;
    FExato = 0;
    FIgnoreChange = true;
    edBusca->clear();
    FIgnoreChange = false;
    // A closed list is filled when it next opens (it searches then).
    FLinhas.clear();
    if (isVisible()) ListaDescricoes();
    MostraLinhas();
}

// Copies the table's current record into a new line. The caller passes the date, so a whole
// listing judges promotions by the same day.
void TFrmProdPesq::Adiciona(const QDate &aHoje) {
    Linha l;
    const auto f = [this](const char *n) { return Tab->field(QLatin1String(n)); };
    l.ID = std::uint32_t(f("ID").asInt64());
    l.Codigo = f("Codigo").asString();
    l.Codigo2 = f("Codigo2").asString();
    l.Descricao = f("Descricao").asString();
    l.Unid = f("Unid").asString();
    l.Categoria = f("Categoria").asString();
    l.Marca = f("Marca").asString();
    l.Custo = f("CustoUnitario").asCurrency();
    l.Estoque = f("EstoqueAtual").asDouble();
    // A null date becomes an invalid QDate, which is how a missing start or end reaches
    // promocaoAtiva.
    const auto dia = [&f](const char *n) { return f(n).isNull() ? QDate() : f(n).asDateTime().date(); };
    l.Promocao = qz::products::promocaoAtiva(f("Promocional").asBool(), f("PrecoPromo").asCurrency(),
                                             dia("ProDtIni"), dia("ProDtFim"), aHoje);
    // The line carries a single price: the promotional one while the promotion is active, the
    // normal one otherwise.
    l.Preco = l.Promocao ? f("PrecoPromo").asCurrency() : f("Preco").asCurrency();
    FLinhas.push_back(std::move(l));
}

// Lists the records whose key in the index starts with the text, taking the range from the text to
// the text plus aZ z's. False means nothing was found; FIndice then keeps its old value and the
// caller tries the next index.
bool TFrmProdPesq::ListaPorIndice(const QString &aIndice, const QString &aTexto, int aZ) {
    FLinhas.clear();
    const QDate hoje = QDate::currentDate();
    // One past the list, so that a full list still reads as "more than one".
    qz::db::WordIndex::walk(*Tab, aIndice, aTexto, aTexto + QString(aZ, u'z'), [this, &hoje] {
        Adiciona(hoje);
        // Returning false stops the walk. With a limit of 200 it goes on at 200 lines and stops at
        // 201.
        return int(FLinhas.size()) <= kMaxLinhas;
    });
    if (FLinhas.empty()) return false;
    FIndice = aIndice;
    return true;
}

// Lists the products whose numeric code equals aNumero. Equal bounds make this an exact match,
// unlike the prefix search of ListaPorIndice.
bool TFrmProdPesq::ListaPorNumero(std::uint32_t aNumero) {
    FLinhas.clear();
    Tab->setIndex(QStringLiteral("ICodigoNum"));
    Tab->setRange({qz::Variant(std::int64_t(aNumero))}, {qz::Variant(std::int64_t(aNumero))});
    const QDate hoje = QDate::currentDate();
    for (Tab->first(); !Tab->eof() && int(FLinhas.size()) <= kMaxLinhas; Tab->next())
        Adiciona(hoje);
    // The lines are already copied, so the table can go back to the description order it was
    // opened with.
    Tab->setIndex(QStringLiteral("IDescricao"));
    if (FLinhas.empty()) return false;
    FIndice = QStringLiteral("ICodigoNum");
    return true;
}

// Shown when there is no search text: the first products in description order, up to one past the
// limit.
void TFrmProdPesq::ListaDescricoes() {
    FLinhas.clear();
    Tab->setIndex(QStringLiteral("IDescricao"));
    const QDate hoje = QDate::currentDate();
    for (Tab->first(); !Tab->eof() && int(FLinhas.size()) <= kMaxLinhas; Tab->next())
        Adiciona(hoje);
    FIndice = QStringLiteral("IDescricao");
}

// Tries the code, the extra code, the barcode, the numeric code and last the description. The
// conditions fill FLinhas themselves, so an empty branch body means that its index answered. A
// code match therefore hides description matches for the same text.
void TFrmProdPesq::Pesquisa() {
    const QString texto = edBusca->text();
    const QString aparado = texto.trimmed();
    // The code tries take the text as typed; only emptiness looks at it trimmed.
    if (aparado.isEmpty()) {
        ListaDescricoes();
    } else if (ListaPorIndice(QStringLiteral("ICodigo"), texto, 11) ||
               ListaPorIndice(QStringLiteral("ICodigo2"), texto, 11) ||
               ListaPorIndice(QStringLiteral("IEanGtin"), texto, 7)) {
    } else if (const std::uint32_t n = numeroDoCodigo(texto); n != 0 && ListaPorNumero(n)) {
    } else if (!ListaPorIndice(cbSuperBusca->isChecked() ? QStringLiteral("ISuperBusca")
                                                         : QStringLiteral("IDescricao"),
                               texto, 22)) {
        // Nothing answered, so FIndice is set by hand; otherwise it could still name a code index
        // from the previous search.
        FIndice = cbSuperBusca->isChecked() ? QStringLiteral("ISuperBusca") : QStringLiteral("IDescricao");
    }
    // Counted before the extra line is dropped: with a limit of 200, a count of 201 means there
    // were more products than are shown.
    FRecCount = int(FLinhas.size());
    if (int(FLinhas.size()) > kMaxLinhas) FLinhas.pop_back();
    // Runs after FIndice and FLinhas are final, as it reads both.
    FExato = aparado.isEmpty() ? 0 : Exato(texto);
    if (aparado.isEmpty()) {
        // An empty text lists products but counts as no result, so nothing is reported as found.
        FRecCount = 0;
        FAchouParcial = false;
        FAchouPorDescr = false;
        LimpaCadRapido();
        MostraPagina(false, texto);
    } else {
        MostraPagina(FRecCount == 0, texto);
        // Must come before the text is placed in a field below, or the prefill would be wiped.
        LimpaCadRapido();
        if (FRecCount > 0) {
            // The first line stands for the search: the match is partial when its key differs from
            // the text, ignoring case. Typing "12" with first code "123" is partial; with first
            // code "12" it is not.
            const Linha &l = FLinhas.front();
            const auto difere = [&texto](const QString &chave) {
                return chave.compare(texto, Qt::CaseInsensitive) != 0;
            };
            if (FIndice == QLatin1String("ICodigo")) {
                FAchouPorDescr = false;
                FAchouParcial = difere(l.Codigo);
            } else if (FIndice == QLatin1String("ICodigo2")) {
                FAchouPorDescr = false;
                FAchouParcial = difere(l.Codigo2);
            } else if (FIndice == QLatin1String("ICodigoNum")) {
                FAchouPorDescr = false;
                // The numeric index was searched for one exact value, so the match cannot be
                // partial.
                FAchouParcial = false;
            } else {
                FAchouPorDescr = true;
                FAchouParcial = difere(l.Descricao);
            }
        } else if (soDigitos(aparado)) {
            // The failed search starts the registration: "7891" goes to the code field, "Caneta"
            // to the description.
            edCadCodigo->setText(aparado);
        } else {
            edCadDescricao->setText(aparado);
        }
    }
    MostraLinhas();
}

// Returns the ID of the one listed product whose code equals the text, or 0 for none or several.
// With codes "10" and "100" listed, typing "10" gives the first.
std::uint32_t TFrmProdPesq::Exato(const QString &aTexto) const {
    // A code search lists the codes that begin with the text: the one equal to it is the product meant.
    const bool porCodigo = FIndice == QLatin1String("ICodigo");
    // Description and barcode searches give no exact product.
    if (!porCodigo && FIndice != QLatin1String("ICodigo2") && FIndice != QLatin1String("ICodigoNum"))
        return 0;
    std::uint32_t achado = 0;
    for (const Linha &l : FLinhas) {
        const bool igual = FIndice == QLatin1String("ICodigoNum") ||
                           (porCodigo ? l.Codigo : l.Codigo2).compare(aTexto, Qt::CaseInsensitive) == 0;
        if (!igual) continue;
        // A second equal code makes the choice ambiguous, so neither product is returned.
        if (achado != 0) return 0;
        achado = l.ID;
    }
    return achado;
}

// Sets up the columns, the empty-list label, the header painting and the delayed saving of the
// layout. Column field names must be among those of camposGrid, which supplies the data.
void TFrmProdPesq::ConfiguraGrid() {
    using qz::widgets::GridColumn;
    const auto coluna = [](const char *campo, const QString &titulo, int largura, bool visivel = true,
                           int alinha = kPesqEsquerda) {
        GridColumn c = GridColumn::make(QLatin1String(campo), titulo, largura);
        c.visible = visivel;
        c.alignment = alinha;
        return c;
    };
    GridColumn descr = coluna("Descricao", QStringLiteral("Descrição"), 300);
    descr.fontColor = QColor(0, 102, 204); // the system's hot-light colour
    GridColumn estoque = coluna("EstoqueAtual", QStringLiteral("Estoque"), 70, true, kPesqDireita);
    grid->setColumns({coluna("Codigo", QStringLiteral("Código"), 110), descr,
                      coluna("Unid", QStringLiteral("Unid"), 40, false),
                      coluna("Preco_Promo", QStringLiteral("Preço"), 90, true, kPesqDireita),
                      coluna("Imagem", QStringLiteral("Imagem"), 60, false), estoque,
                      coluna("Categoria", QStringLiteral("Categoria"), 110),
                      coluna("NomeMarca", QStringLiteral("Marca"), 100),
                      coluna("Fornecedor", QStringLiteral("Fornecedor"), 100, false),
                      coluna("CustoUnitario", QStringLiteral("Custo"), 80, false),
                      coluna("Codigo2", QStringLiteral("Código Extra"), 100)});
    grid->setGroupBoxVisible(false);
    grid->setFooterVisible(false);
    grid->header()->setFilterButtonsShown(false);
    grid->header()->setSectionsClickable(false);
    grid->tableView()->setIndicatorWidth(0);
    // The panel's product field keeps the keyboard; the grid follows its keys.
    grid->tableView()->setFocusPolicy(Qt::NoFocus);
    grid->setRowHeight(22);
    lbNenhum = new QLabel(QStringLiteral("Nenhum produto Localizado"), grid->tableView()->viewport());
    lbNenhum->setObjectName(QStringLiteral("lbNenhum"));
    lbNenhum->setStyleSheet(QStringLiteral("color: gray"));
    // A layout on the viewport keeps the label centred when the grid is resized.
    auto *vazio = new QVBoxLayout(grid->tableView()->viewport());
    vazio->addWidget(lbNenhum, 0, Qt::AlignCenter);
    grid->setCellHook([](const qz::widgets::GridModel &m, int, int c, qz::widgets::CellStyle &st) {
        if (m.column(c).field == QLatin1String("Preco_Promo")) st.bold = true;
    });
    // Headers on white with a rule under them, each caption aligned as its column.
    grid->setHeaderPainter([this](const qz::widgets::HeaderDrawInfo &h) {
        QPainter &p = *h.painter;
        p.fillRect(h.rect, Qt::white);
        const QWidget *v = grid->tableView();
        // The style returns the grid line colour as an integer, which is read here as an RGB
        // value.
        p.setPen(QColor::fromRgba(QRgb(v->style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, v))));
        p.drawLine(h.rect.bottomLeft(), h.rect.bottomRight());
        const auto &cols = grid->columns();
        // A column outside the list, or one with no alignment set, falls back to the left.
        const int alinha = h.column >= 0 && h.column < int(cols.size()) && cols[size_t(h.column)].alignment
                               ? cols[size_t(h.column)].alignment
                               : kPesqEsquerda;
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(h.rect.adjusted(4, 0, -4, 0), alinha, h.caption);
        return true;
    });
    FSalvaLayout = new QTimer(this);
    FSalvaLayout->setSingleShot(true);
    // Dragging a header emits many signals; each restarts the timer, so the layout is saved once,
    // 300 ms after the last.
    FSalvaLayout->setInterval(300);
    connect(FSalvaLayout, &QTimer::timeout, this, &TFrmProdPesq::SalvaLayout);
    // Ignores header changes until the stored layout is loaded, and while code is changing the
    // grid.
    const auto mudou = [this] {
        if (FLayoutCarregado && !FMostrando) FSalvaLayout->start();
    };
    connect(grid->header(), &QHeaderView::sectionMoved, this, mudou);
    connect(grid->header(), &QHeaderView::sectionResized, this, mudou);
}

void TFrmProdPesq::SalvaLayout() {
    // The name "especial" must stay the same as in AfterPopup, or the saved layout would not be
    // found again.
    if (TDados *d = dadosAtuais()) d->SalvaLayoutGrid(*grid, QStringLiteral("especial"), QString(), false);
}

// Turns FLinhas into grid rows in the same order, so that a data row number is also an index into
// FLinhas. The other methods rely on this.
void TFrmProdPesq::MostraLinhas() {
    QHash<QString, QString> marcas;
    // The brands are read afresh on each call and looked up by the product's Marca, which holds
    // the brand's UID.
    if (cbMarcaComDescr->isChecked()) {
        qz::db::Query q(FDb, QStringLiteral("select UID, Nome from Marca"));
        for (q.open(); !q.eof(); q.next())
            marcas.insert(q.field(0).asString(), q.field(1).asString());
    }
    std::vector<qz::widgets::GridSnapshot::Row> linhas;
    linhas.reserve(FLinhas.size());
    for (const Linha &l : FLinhas) {
        const QString marca = marcas.value(l.Marca);
        QString descr = l.Descricao;
        if (!marca.isEmpty()) descr += QStringLiteral(" - ") + marca;
        // The currency symbol goes: the column says "Preço".
        QString preco = MoedaStr(l.Preco);
        while (!preco.isEmpty() && !preco.front().isDigit())
            preco.remove(0, 1);
        while (!preco.isEmpty() && !preco.back().isDigit())
            preco.chop(1);
        // Values go in the order of camposGrid. The image and supplier columns get empty strings,
        // and the cost goes as the raw integer of its currency value.
        linhas.push_back({QVariant(qlonglong(l.ID)), l.Codigo, descr, l.Unid, preco, QString(),
                          NumeroAtivo(l.Estoque), l.Categoria, marca, QString(),
                          QVariant(qlonglong(l.Custo.raw())), l.Codigo2});
    }
    // Without the flag, loading the rows would make MudouLinha send a product to the panel.
    FMostrando = true;
    grid->setSnapshot(qz::widgets::GridSnapshot(camposGrid(), std::move(linhas)));
    if (!FLinhas.empty()) grid->setCurrentDataRow(0);
    FMostrando = false;
    lbNenhum->setVisible(FLinhas.empty());
    // Called directly because the current row number may stay the same while the product under it
    // changes.
    AtualizaPromocao();
}

// Shows the quick registration page when it is asked for, enabled in the settings, and the text is
// not a scale label; in other cases it shows the results.
void TFrmProdPesq::MostraPagina(bool aCadRapido, const QString &aTexto) {
    const TqzConfig &cfg = ConfigGlobal();
    // The whole identifier: a two-character one ("20") still marks a scale label.
    const bool etiqueta = cfg.CodBarBal && !cfg.CodBarBalIdent.isEmpty() &&
                          aTexto.trimmed().startsWith(cfg.CodBarBalIdent, Qt::CaseSensitive);
    // With scale labels on and identifier "20", an unmatched "2001234" stays on the results page.
    const bool cad = aCadRapido && cfg.QuickCad && !etiqueta;
    pgPaginas->setCurrentWidget(cad ? tsCadRapido : tsPesquisa);
    btnSalvar->setEnabled(temDireitoPesq(drCadastroRapido));
    // The cost is asked for in purchases and transfers. Salvar and CadRapidoEnter look at whether
    // the field is hidden, so this choice also decides if a cost is stored.
    const bool custo = FTipoTran == ttCompra || FTipoTran == ttTransfSaida || FTipoTran == ttTransfEntrada;
    lbCadCusto->setVisible(custo);
    edCadCusto->setVisible(custo);
    // The two pages have different sizes, so a visible popup is resized.
    if (isVisible()) AfterPopup();
}

// Clears the four texts; the automatic code option keeps its state.
void TFrmProdPesq::LimpaCadRapido() {
    for (QLineEdit *e : {edCadCodigo, edCadDescricao, edCadPreco, edCadCusto})
        e->clear();
}

void TFrmProdPesq::AtualizaPromocao() {
    const int r = grid->currentDataRow();
    lbPromocao->setVisible(r >= 0 && r < int(FLinhas.size()) && FLinhas[size_t(r)].Promocao);
}

// Gives 0 when there is no current row, the same value the panel is given for no product.
std::uint32_t TFrmProdPesq::ProdutoAtual() const {
    const int r = grid->currentDataRow();
    return r >= 0 && r < int(FLinhas.size()) ? FLinhas[size_t(r)].ID : 0;
}

int TFrmProdPesq::LinhaAtual() const {
    return grid->currentDataRow();
}

// Makes a row current and sends its product to the panel, leaving the popup open. FMostrando keeps
// MudouLinha from sending it a second time, and FIgnoreChange keeps the panel's new text from
// replacing the list. A row outside the list is ignored.
void TFrmProdPesq::EscolheLinha(int aLinha) {
    if (aLinha < 0 || aLinha >= int(FLinhas.size())) return;
    FMostrando = true;
    grid->setCurrentDataRow(aLinha);
    FMostrando = false;
    AtualizaPromocao();
    FPan.SetIDProd(FLinhas[size_t(aLinha)].ID);
    FIgnoreChange = true;
    FPan.UpdateProdEdit(false);
    FIgnoreChange = false;
}

void TFrmProdPesq::Navega(int aDelta) {
    if (FLinhas.empty()) return;
    // Moves stop at the ends: with 5 lines, row 3 and a step of 10 give row 4.
    const int r = std::clamp(grid->currentDataRow() + aDelta, 0, int(FLinhas.size()) - 1);
    EscolheLinha(r);
}

// Reacts to row changes made outside this code. The row's product goes to the panel if the grid
// has focus or the panel's field has text; an empty field with focus means no product, so 0 is
// sent.
void TFrmProdPesq::MudouLinha() {
    AtualizaPromocao();
    // The promotion label follows any row change, but the panel is left alone when the change came
    // from code.
    if (FMostrando) return;
    const bool gridFoco = grid->tableView()->hasFocus();
    const bool campoVazio = FPan.TextoProd().isEmpty();
    if (gridFoco || !campoVazio) {
        FPan.SetIDProd(ProdutoAtual());
        // The panel's text is brought up to date later, by Sincroniza, and only while the keyboard
        // is in the grid.
        if (gridFoco && !FPan.ProdTemFoco()) TimerSinc->start();
    } else if (FPan.ProdTemFoco()) {
        FPan.SetIDProd(0);
    }
}

// The panel's own Enter takes the list's current row when it has no product, so this step never replays
// that key: it only brings the panel's product in line with the row.
void TFrmProdPesq::Sincroniza() {
    // A field the user has emptied and is still in must not be filled again from the list.
    if (FPan.TextoProd().isEmpty() && FPan.ProdTemFoco()) {
        FPan.SetIDProd(0);
        return;
    }
    FPan.SetIDProd(ProdutoAtual());
    FIgnoreChange = true;
    FPan.UpdateProdEdit(false);
    FIgnoreChange = false;
}

void TFrmProdPesq::AtualizaDireitos() {
    // A page chosen before the switch changed is chosen again.
    if (isVisible() || InCadRapido()) Pesquisa();
    // Set here as well because a hidden form on the results page skips the search that would have
    // updated it.
    btnSalvar->setEnabled(temDireitoPesq(drCadastroRapido));
}

std::uintptr_t TFrmProdPesq::Handle() const {
    return FMensagens->handle();
}

void TFrmProdPesq::Mensagem(qz::ui::Message &m) {
    if (m.msg == TListaForms::wmAtualizaDireitos) {
        AtualizaDireitos();
    } else if (m.msg == wmSincroniza) {
        // The message does the timer's work at once, so a pending shot is cancelled first.
        TimerSinc->stop();
        Sincroniza();
        // Repeated because Sincroniza sends 0 for an empty focused field; on this path the list's
        // row wins before the popup closes.
        FPan.SetIDProd(ProdutoAtual());
        FPan.SetPopped(false);
    }
}

// Shows the message, then puts the focus on the field, if one is given. It always returns false,
// so Salvar can report and leave in one statement.
bool TFrmProdPesq::ErroCampo(QWidget *aCampo, const QString &aMsg) {
    qz::widgets::MessageRequest r;
    r.kind = qz::widgets::MessageRequest::Kind::Information;
    r.caption = QStringLiteral("Atenção");
    r.text = aMsg;
    r.owner = this;
    qz::widgets::showMessage(r);
    if (aCampo) aCampo->setFocus();
    return false;
}

// Checks the fields, creates the product and sends it to the panel as if it had been picked. The
// first failing check stops the save and leaves the typed values in place.
bool TFrmProdPesq::Salvar() {
    // The right holds for every road to the save (the button and Enter in the fields alike).
    if (!temDireitoPesq(drCadastroRapido))
        return ErroCampo(nullptr, QStringLiteral("Você não possui direito de executar essa operação"));
    const bool automatico = cbCadAuto->isChecked();
    const QString codigo = edCadCodigo->text().trimmed();
    if (codigo.isEmpty() && !automatico)
        return ErroCampo(edCadCodigo, QStringLiteral("É necessário informar um código para o produto"));
    if (edCadDescricao->text().trimmed().isEmpty())
        return ErroCampo(edCadDescricao,
                         QStringLiteral("É necessário informar a descrição (nome do produto)"));
    // A price that cannot be read counts as zero and is refused by the next check.
    const qz::Currency preco = qz::products::moedaDoTexto(edCadPreco->text()).value_or(qz::Currency());
    // Raw 1 is the smallest amount the type can hold, so any price above zero passes.
    if (preco < qz::Currency::fromRaw(1))
        return ErroCampo(edCadPreco, QStringLiteral("É necessário informar o preço de venda do produto"));
    TDados *d = dadosAtuais();
    if (!d) return ErroCampo(nullptr, QStringLiteral("A loja não está aberta"));
    // An automatic code is not known yet, so there is nothing to look up.
    if (!automatico && qz::products::codigoEmUso(*d, codigo))
        return ErroCampo(edCadCodigo, QStringLiteral("Já existe um produto cadastrado com esse código"));
    qz::products::NovoProduto p;
    p.Codigo = codigo;
    p.CodigoAuto = automatico;
    p.Descricao = edCadDescricao->text();
    p.Preco = preco;
    // isHidden() tells whether the field itself was hidden by MostraPagina, even when the popup
    // around it is not on screen.
    if (!edCadCusto->isHidden())
        p.Custo = qz::products::moedaDoTexto(edCadCusto->text()).value_or(qz::Currency());
    p.CadastroRapido = true;
    std::int64_t id = 0;
    // A failure while creating is shown to the user, and the registration page stays open for
    // another try.
    try {
        id = qz::products::criaProduto(*d, p);
    } catch (const std::exception &e) {
        return ErroCampo(edCadCodigo, QString::fromUtf8(e.what()));
    }
    LogDebug(QStringLiteral("TFrmProdPesq.Salvar - produto %1").arg(id));
    pgPaginas->setCurrentWidget(tsPesquisa);
    // The table is reread before Reset, which may list from it, so that the new product can
    // appear.
    Tab->refresh();
    Reset();
    // The new product is sold at once.
    FPan.SetIDProd(std::uint32_t(id));
    FPan.SetPopped(false);
    FPan.UpdateProdEdit(false);
    FPan._Lancar();
    return true;
}

// Moves to the next field, then saves if the required ones are filled. With code, description and
// price present, Enter saves from any of the fields; the cost is not part of the test.
void TFrmProdPesq::CadRapidoEnter(QWidget *aCampo) {
    if (aCampo == edCadCodigo)
        edCadDescricao->setFocus();
    else if (aCampo == edCadDescricao)
        edCadPreco->setFocus();
    else if (aCampo == edCadPreco && !edCadCusto->isHidden())
        edCadCusto->setFocus();
    else if (btnSalvar->isEnabled())
        btnSalvar->setFocus();
    // Mirrors the field checks of Salvar, so an unfinished form just moves the focus instead of
    // raising a message.
    const bool completo =
        (cbCadAuto->isChecked() || !edCadCodigo->text().trimmed().isEmpty()) &&
        !edCadDescricao->text().trimmed().isEmpty() &&
        qz::products::moedaDoTexto(edCadPreco->text()).value_or(qz::Currency()) >= qz::Currency::fromRaw(1);
    if (completo) Salvar();
}

bool TFrmProdPesq::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        auto *w = qobject_cast<QWidget *>(o);
        // Down is treated like Enter, so it too saves a complete form.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            CadRapidoEnter(w);
            return true;
        }
        // Up walks back through the fields and, from the first one, asks the panel to take the
        // focus again. The key is swallowed in every case.
        if (k->key() == Qt::Key_Up) {
            if (w == edCadCodigo)
                FPan.EnableTimerFocoProd(QStringLiteral("TFrmProdPesq.edCodigoKeyDown"));
            else if (w == edCadDescricao)
                edCadCodigo->setFocus();
            else if (w == edCadPreco)
                edCadDescricao->setFocus();
            else if (w == edCadCusto)
                edCadPreco->setFocus();
            return true;
        }
    }
    return QFrame::eventFilter(o, e);
}
