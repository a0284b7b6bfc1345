/*
 * Lists the store's products in a searchable grid and starts the work done on them: editing,
 * deleting, inactivating, expiry dates, stock movements and labels. AbreTabelas sets up FTab and
 * its searcher FBusca; Busca or FiltraDados then picks the rows, AplicaFiltro narrows them,
 * CarregaGrid copies them to the grid and RefreshBotoes adjusts the commands. FTab is shared by
 * all these steps while the grid holds only a copy, so work on the selected product starts with
 * PosicionaAtual, which moves FTab to it. Labels, the purchase suggestion, the scale file and the
 * stock and price tools run through hooks in GanchosProdutos.
 */
#include "products/qzafbProdutos.h"
#include "products/OpcoesProdutos.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzLocalIni.h"
#include "objects/qzUsuario.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/BuscaProduto.h"
#include "products/GanchosProdutos.h"
#include "products/qzaFrmProduto.h"
#include "products/qzaFrmProdutosIncVal.h"
#include "shell/BotaoBarra.h"
#include "shell/Dados.h"
#include "shell/GanchosDados.h"
#include "shell/IFrameHost.h"
#include "shell/Protegido.h"

using qz::Variant;
using qz::db::Table;
using qz::widgets::DataGrid;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;
using qz::widgets::SummaryKind;

namespace {

// Serves both as the form's object name and as the key under which the host keeps its settings, so
// changing it would leave the settings users have stored unread.
const QString kForm = QStringLiteral("fbProdutos");
const QString kCodigos = QStringLiteral("zzzzzzz");
const QString kDescricoes = QStringLiteral("zzzzzzzzzzzzzzzzzzzzz");
// Stock as a quantity: up to four decimals, none when whole.
const QString kEstoque = QStringLiteral("0.####;-0.####");
// A product whose Inativo was never filled in counts as active. The null test is needed because a
// null field does not satisfy the comparison with False.
const QString kSemInativos = QStringLiteral("(Inativo = False) or (Inativo is Null)");
const QString kVendidos = QStringLiteral("TaxaRevenda > 0");
// Lines of a note shown under its product; a longer note ends in "...".
constexpr int kLinhasObs = 3;

// Gives callers a data module whose database is open, or throws, so they can use the reference
// without testing it. Code that must also work with no store open, such as RefreshBotoes, asks
// TDados::Dados() itself.
TDados &dadosLista() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    return *d;
}

// Without a frame host the default is returned, and gravarCfg likewise writes nothing, so the form
// still works but forgets these choices.
bool lerCfg(const QString &chave, bool padrao) {
    IFrameHost *h = FrameHost();
    return h ? h->LeCfgFormBool(kForm, chave, padrao) : padrao;
}

void gravarCfg(const QString &chave, bool valor) {
    if (IFrameHost *h = FrameHost()) h->GravaCfgFormBool(kForm, chave, valor);
}

// "(a) AND (b)", or the one that is there.
QString ambos(const QString &a, const QString &b) {
    // The parentheses matter because kSemInativos contains an "or", and AND binds tighter. With
    // both conditions the result is "((Inativo = False) or (Inativo is Null)) AND (TaxaRevenda >
    // 0)"; without the outer pair, products never sold would get through on the first half alone.
    // Only the first argument may be empty.
    if (a.trimmed().isEmpty()) return b;
    return QStringLiteral("(") + a + QStringLiteral(") AND (") + b + QStringLiteral(")");
}

GridColumn coluna(const QString &campo, const QString &caption, int largura, const QString &formato = {},
                  SummaryKind rodape = SummaryKind::None) {
    return GridColumn::make(campo, caption, largura, formato, rodape);
}

// The rights of the posting kinds the list offers: those the store server asks, and a purchase that issues
// its own NF-e is a purchase.
int direitoDoTipo(int aTipo) {
    // Callers read 0 as "no right needed". The kind is narrowed to eight bits for the lookup, so
    // it must lie between 0 and 255; a kind of 300 would be looked up as 44.
    return aTipo == ttOutrasEntradas ? drCompras : DireitoSalvaTipoTran(std::uint8_t(aTipo), false);
}

} // namespace

// Builds the commands, the search line and the grid, restores the stored choices and connects the
// signals last. No table is opened here; that waits until AtualizaDireitos or a command calls
// AbreTabelas, so handlers connected here must cope with an empty FTab.
TfbProdutos::TfbProdutos(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(kForm);
    QStyle *st = QApplication::style();
    cmNovo->setShortcut(QKeySequence(Qt::Key_Insert));

    pmEstoque = new QMenu(this);
    pmEntrada = pmEstoque->addMenu(QStringLiteral("Entrada de Estoque"));
    pmSaida = pmEstoque->addMenu(QStringLiteral("Saída de Estoque"));
    // The numbers in the captions are typed by hand, so an item added in the middle means
    // renumbering those below it. Each posting kind appears once across both submenus, since the
    // kind is the key by which RefreshBotoes finds the item again.
    ItemEstoque(pmEntrada, QStringLiteral("1. Devolução de Cliente"), ttDevolucao);
    ItemEstoque(pmEntrada, QStringLiteral("2. Compra"), ttCompra);
    ItemEstoque(pmEntrada, QStringLiteral("3. Transferência entre Lojas"), ttTransfEntrada);
    ItemEstoque(pmEntrada, QStringLiteral("4. Ajuste de Estoque"), ttAjusteMais);
    ItemEstoque(pmEntrada, QStringLiteral("5. Outras Entradas"), ttOutrasEntradas);
    ItemEstoque(pmSaida, QStringLiteral("1. Devolução ao Fornecedor"), ttDevFornecedor);
    ItemEstoque(pmSaida, QStringLiteral("2. Transferência entre Lojas"), ttTransfSaida);
    ItemEstoque(pmSaida, QStringLiteral("3. Remessa para Conserto"), ttRemessaConserto);
    ItemEstoque(pmSaida, QStringLiteral("4. Remessa para Demonstração"), ttRemessaDemo);
    ItemEstoque(pmSaida, QStringLiteral("5. Ajuste de Estoque"), ttAjusteMenos);
    ItemEstoque(pmSaida, QStringLiteral("6. NF-e de Cupons"), ttNFeCupons);
    ItemEstoque(pmSaida, QStringLiteral("7. Outras Saídas"), ttOutrasSaidas);
    ItemEstoque(pmSaida, QStringLiteral("8. Bonificação"), ttBonificacao);
    ItemEstoque(pmSaida, QStringLiteral("9. Uso e Consumo Interno"), ttUsoConsumo);
    cmEstoque =
        BarMgrBar1->addDropDownButton(QStringLiteral("cmEstoque"), QStringLiteral("Estoque"), pmEstoque);
    cmEtiqueta = BarMgrBar1->addLargeButton(QStringLiteral("cmEtiqueta"), QStringLiteral("Etiqueta"));
    cmEtiqueta->setCheckable(true);
    cmValidade =
        BarMgrBar1->addLargeButton(QStringLiteral("cmValidade"), QStringLiteral("Adicionar Validade - F7"));
    cmInativar = BarMgrBar1->addLargeButton(QStringLiteral("cmInativar"), QStringLiteral("Inativar Produto"));

    pmExibir = new QMenu(this);
    cmTodos = pmExibir->addAction(QStringLiteral("Todos produtos"));
    cmPoucoEstoque = pmExibir->addAction(QStringLiteral("Produtos com pouco estoque (abaixo do mínimo)"));
    // An action group is exclusive by default, so exactly one of the two views is checked. The
    // rest of the form relies on this: "cmTodos not checked" is read as the low stock view.
    auto *grupo = new QActionGroup(this);
    for (QAction *a : {cmTodos, cmPoucoEstoque}) {
        a->setCheckable(true);
        grupo->addAction(a);
    }
    cmTodos->setChecked(true);
    pmExibir->addSeparator();
    cmSugestao = pmExibir->addAction(QStringLiteral("Sugestão de Compra"));
    cmTXITENS = pmExibir->addAction(QStringLiteral("Gerar Arquivo TXITENS para balança externa"));
    pmExibir->addSeparator();
    cmFinanceiro = pmExibir->addAction(
        QStringLiteral("Mostrar informações financeiras (Custo Total e Preço Total em Estoque)"));
    cmVendidos = pmExibir->addAction(QStringLiteral("Mostrar somente produtos já vendidos"));
    cmInativos = pmExibir->addAction(QStringLiteral("Mostrar Produtos Inativos"));
    cmMostrarObs = pmExibir->addAction(QStringLiteral("Mostrar Observações"));
    // These four stay outside the group because they combine with either view and with each other.
    for (QAction *a : {cmFinanceiro, cmVendidos, cmInativos, cmMostrarObs})
        a->setCheckable(true);
    pmFerramentas = pmExibir->addMenu(QStringLiteral("Ferramentas"));
    cmReprocessar = pmFerramentas->addAction(QStringLiteral("Reprocessar Estoque"));
    cmZerarEstoque =
        pmFerramentas->addAction(QStringLiteral("Zerar estoque disponível de todos os produtos"));
    cmReajustarPreco =
        pmFerramentas->addAction(QStringLiteral("Reajustar preço de vendas dos produtos por percentual"));
    cmEstornarPreco = pmFerramentas->addAction(QStringLiteral("Estornar preço de venda alterado"));
    cmExibir = BarMgrBar1->addDropDownButton(QStringLiteral("cmExibir"), QStringLiteral("Exibir"), pmExibir);
    cmImprimirLista = BarMgrBar1->addLargeButton(QStringLiteral("cmImprimirLista"),
                                                 QStringLiteral("&Imprimir lista de produtos"));
    // Both buttons come from the base form and have no use on this list.
    MostraBotaoBarra(cmPeriodo, false);
    MostraBotaoBarra(cmImprimir, false);

    // The search line above the grid.
    auto *linha = new QWidget(panPri);
    auto *hl = new QHBoxLayout(linha);
    hl->setContentsMargins(0, 4, 0, 4);
    auto *lupa = new QLabel(linha);
    lupa->setPixmap(st->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(20, 20));
    edBusca = new QLineEdit(linha);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    edBusca->setPlaceholderText(QStringLiteral("Localizar produto por código ou descrição"));
    edBusca->setMinimumWidth(360);
    lbPrompt = new QLabel(QStringLiteral("Localizar produto por código ou descrição"), linha);
    lbPrompt->hide(); // the box shows the prompt itself while empty
    cmBuscaAvancada = new QToolButton(linha);
    cmBuscaAvancada->setText(QStringLiteral("Busca Avançada"));
    cmBuscaAvancada->setToolTip(
        QStringLiteral("Localizar produtos também pelas palavras do meio da descrição"));
    cmBuscaAvancada->setCheckable(true);
    cmAgrupar = new QToolButton(linha);
    cmAgrupar->setText(QStringLiteral("Agrupar por Colunas"));
    cmAgrupar->setCheckable(true);
    hl->addWidget(lupa);
    hl->addWidget(edBusca, 1);
    hl->addStretch();
    hl->addWidget(cmBuscaAvancada);
    hl->addWidget(cmAgrupar);
    panPri->layout()->addWidget(linha);

    gridProdutos = new DataGrid(panPri);
    gridProdutos->setObjectName(QStringLiteral("gridProdutos"));
    GridColumn seq = coluna(QStringLiteral("ID"), QStringLiteral("Seq."), 50);
    seq.visible = false;
    GridColumn precoAuto = coluna(QStringLiteral("PrecoAuto"), QStringLiteral("PrecoAuto"), 50);
    precoAuto.visible = false;
    // Resale is a percentage, so its footer shows an average where the stock and value columns
    // show a sum.
    GridColumn revenda = coluna(QStringLiteral("TaxaRevenda"), QStringLiteral("Revenda %"), 80,
                                QStringLiteral("0.##"), SummaryKind::Average);
    // Mind the captions: EstoqueAtual is shown as "Estoque Disponível", while "Estoque Atual" is
    // the caption of EstoqueTot. The total cost and total price columns are worked out from
    // EstoqueAtual.
    GridColumn disponivel = coluna(QStringLiteral("EstoqueAtual"), QStringLiteral("Estoque Disponível"), 135,
                                   kEstoque, SummaryKind::Sum);
    // The first argument of each column is a field name of FTab. PrecoTotal, CustoTotal,
    // NomeMarca, TextoAbaixoMin and TextoStatus are not stored; AbreTabelas adds them as
    // calculated fields, so a rename has to be made in both places.
    gridProdutos->setColumns({
        seq,
        coluna(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 300, {}, SummaryKind::Count),
        coluna(QStringLiteral("Codigo"), QStringLiteral("Código"), 100),
        coluna(QStringLiteral("Codigo2"), QStringLiteral("Código Extra"), 100),
        coluna(QStringLiteral("EstoqueTot"), QStringLiteral("Estoque Atual"), 115, kEstoque,
               SummaryKind::Sum),
        coluna(QStringLiteral("EstoquePend"), QStringLiteral("Estoque Reservado"), 135, kEstoque,
               SummaryKind::Sum),
        disponivel,
        coluna(QStringLiteral("Preco"), QStringLiteral("Preço"), 90),
        coluna(QStringLiteral("EstoqueAdquirido"), QStringLiteral("Estoque Adquirido"), 130, kEstoque,
               SummaryKind::Sum),
        revenda,
        coluna(QStringLiteral("Margem"), QStringLiteral("Markup %"), 80, QStringLiteral("0.##")),
        coluna(QStringLiteral("CustoUnitario"), QStringLiteral("Custo Unitário"), 115),
        coluna(QStringLiteral("CustoTotal"), QStringLiteral("Custo Total"), 100, {}, SummaryKind::Sum),
        coluna(QStringLiteral("PrecoTotal"), QStringLiteral("Preço Total"), 100, {}, SummaryKind::Sum),
        coluna(QStringLiteral("Categoria"), QStringLiteral("Categoria"), 120),
        coluna(QStringLiteral("Unid"), QStringLiteral("Unidade"), 60),
        coluna(QStringLiteral("Ref"), QStringLiteral("Código Ref."), 90),
        coluna(QStringLiteral("NomeMarca"), QStringLiteral("Marca"), 120),
        coluna(QStringLiteral("EstoqueMin"), QStringLiteral("Estoque Min."), 90, kEstoque),
        coluna(QStringLiteral("EstoqueMax"), QStringLiteral("Estoque Max."), 90, kEstoque),
        coluna(QStringLiteral("TextoAbaixoMin"), QStringLiteral("Abaixo Min."), 80),
        coluna(QStringLiteral("EstoqueRepor"), QStringLiteral("Repor"), 70, kEstoque),
        coluna(QStringLiteral("NCM"), QStringLiteral("NCM"), 80),
        coluna(QStringLiteral("cest"), QStringLiteral("CEST"), 70),
        coluna(QStringLiteral("Localizacao"), QStringLiteral("Localização"), 100),
        coluna(QStringLiteral("TextoStatus"), QStringLiteral("Status"), 70),
        coluna(QStringLiteral("EanGtin"), QStringLiteral("EAN / GTIN"), 110),
        precoAuto,
    });
    // The product's note, under its row.
    gridProdutos->setPreview(QStringLiteral("Obs"), kLinhasObs);
    gridProdutos->setSearchColumn(QStringLiteral("Descricao"));
    gridProdutos->setPadding(10);
    // The positions are looked up by field name once the columns are set, so the column list above
    // can be reordered without touching the two hooks, which capture these numbers by value.
    const int cStatus = gridProdutos->columnIndex(QStringLiteral("TextoStatus"));
    const int cAbaixo = gridProdutos->columnIndex(QStringLiteral("TextoAbaixoMin"));
    const int cDescr = gridProdutos->columnIndex(QStringLiteral("Descricao"));
    const int cDisp = gridProdutos->columnIndex(QStringLiteral("EstoqueAtual"));
    // Styles go by the displayed text, so the literals here must match what onCalcFields writes
    // ("Inativo", "Sim", "s/m") and the "(INATIVO) " prefix CarregaGrid adds. A change of wording
    // on one side only would silently drop the style.
    gridProdutos->setCellHook([=](const qz::widgets::GridModel &m, int r, int c, qz::widgets::CellStyle &s) {
        const QString texto = m.displayText(r, c);
        if (c == cDisp) s.bold = true;
        if (c == cStatus && texto == QLatin1String("Inativo")) {
            s.background = Qt::gray;
            s.foreground = Qt::white;
        } else if (c == cDescr && texto.startsWith(QLatin1String("(INATIVO) "))) {
            s.foreground = Qt::darkGray;
        } else if (c == cAbaixo) {
            if (texto.compare(QLatin1String("Sim"), Qt::CaseInsensitive) == 0) s.bold = true;
            if (texto == QLatin1String("s/m")) s.foreground = QColor(0xC0, 0xC0, 0xC0);
        }
    });
    // An inactive product's description is struck out.
    gridProdutos->setCellPainter([this, cDescr](const qz::widgets::CellDrawInfo &c) {
        // Returning false leaves the cell to the grid's normal drawing; only a description with
        // the inactive prefix is painted here.
        if (c.index.column() != cDescr || !c.text.startsWith(QLatin1String("(INATIVO) "))) return false;
        QPainter &p = *c.painter;
        // Having returned true, the painter is answerable for the whole cell, so it has to fill
        // the selection background itself. The save and restore around the text keep the
        // struck-out font and the pen from carrying over to cells drawn later with the same
        // painter.
        if (c.selected) p.fillRect(c.rect, palette().color(QPalette::Highlight));
        p.save();
        QFont f = p.font();
        f.setStrikeOut(true);
        p.setFont(f);
        p.setPen(c.selected ? palette().color(QPalette::HighlightedText) : QColor(Qt::darkGray));
        p.drawText(c.contentRect, Qt::AlignVCenter | Qt::AlignLeft, c.text);
        p.restore();
        return true;
    });
    panPri->layout()->addWidget(gridProdutos);

    // The stored choices are applied with setChecked, which emits neither clicked nor triggered,
    // so restoring them neither writes them back nor loads the list.
    cmBuscaAvancada->setChecked(lerCfg(QStringLiteral("superbusca"), true));
    cmAgrupar->setChecked(lerCfg(QStringLiteral("agrupamento"), true));
    cmInativos->setChecked(lerCfg(QStringLiteral("cmMostrarInativos"), false));
    gridProdutos->setGroupBoxVisible(cmAgrupar->isChecked());
    gridProdutos->setFooterVisible(false);
    // Notes are shown unless the local settings hold exactly "0"; a missing key counts as "1".
    // Unlike the choices above, this one is kept in the local ini and not with the frame host.
    cmMostrarObs->setChecked(IniLocal().value(QStringLiteral("fbProdutos.btnObs.Down"),
                                              QStringLiteral("1")) != QLatin1String("0"));
    MostraObs(cmMostrarObs->isChecked());

    // Wraps a handler in protegido, so an EVeltrin thrown inside, for instance by cmApagarClick,
    // passes through there before it can reach Qt's event loop. The slot takes no parameters,
    // which lets the same helper serve signals with different arguments.
    const auto liga = [this](auto *origem, auto sinal, auto corpo) {
        connect(origem, sinal, this, [corpo] { protegido(corpo); });
    };
    liga(cmNovo, &QToolButton::clicked, [this] { cmNovoClick(); });
    liga(cmEditar, &QToolButton::clicked, [this] { cmEditarClick(); });
    // A double click or its equivalent edits the product, except in label mode, where it adds the
    // product to the labels. The Enter key in processKeyDown makes the same choice, so the two
    // should be changed together.
    liga(gridProdutos, &DataGrid::rowActivated, [this] {
        if (!FModoEtiqueta) return cmEditarClick();
        ExigeGancho(bool(GanchosProdutos().AdicionaEtiqueta), QStringLiteral("A impressão de etiquetas"));
        GanchosProdutos().AdicionaEtiqueta(*this);
    });
    liga(cmApagar, &QToolButton::clicked, [this] { cmApagarClick(); });
    liga(cmCfg, &QToolButton::clicked, [this] { OpcoesProdutos(this); });
    liga(cmInativar, &QToolButton::clicked, [this] { cmInativarClick(); });
    liga(cmValidade, &QToolButton::clicked, [this] { cmAdicionarValidadeClick(); });
    liga(cmEtiqueta, &QToolButton::clicked, [this] {
        FModoEtiqueta = cmEtiqueta->isChecked();
        ExigeGancho(bool(GanchosProdutos().ModoEtiqueta), QStringLiteral("A impressão de etiquetas"));
        GanchosProdutos().ModoEtiqueta(*this, FModoEtiqueta);
    });
    liga(cmImprimirLista, &QToolButton::clicked, [this] { cmImprimirClick(); });
    liga(cmTodos, &QAction::triggered, [this] { FiltraDados(); });
    liga(cmPoucoEstoque, &QAction::triggered, [this] { FiltraDados(); });
    // FiltraDados ends in RefreshBotoes, which calls AjustaFin; that is how this tick comes to
    // show or hide the financial columns.
    liga(cmFinanceiro, &QAction::triggered, [this] { FiltraDados(); });
    liga(cmVendidos, &QAction::triggered, [this] {
        gravarCfg(QStringLiteral("cmTodosVendidos"), cmVendidos->isChecked());
        FiltraDados();
    });
    liga(cmInativos, &QAction::triggered, [this] {
        gravarCfg(QStringLiteral("cmMostrarInativos"), cmInativos->isChecked());
        FiltraDados();
    });
    liga(cmMostrarObs, &QAction::triggered, [this] {
        IniLocal().setValue(QStringLiteral("fbProdutos.btnObs.Down"),
                            cmMostrarObs->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        SalvaIniLocal();
        MostraObs(cmMostrarObs->isChecked());
    });
    liga(cmSugestao, &QAction::triggered, [this] {
        ExigeGancho(bool(GanchosProdutos().SugestaoCompra), QStringLiteral("A sugestão de compra"));
        GanchosProdutos().SugestaoCompra(this);
    });
    liga(cmTXITENS, &QAction::triggered, [this] {
        ExigeGancho(bool(GanchosProdutos().GerarTXITENS), QStringLiteral("O arquivo TXITENS para balança"));
        GanchosProdutos().GerarTXITENS(this);
    });
    // The tool is passed as a pointer to a member of the hook structure and looked up at each
    // click, so a hook installed after this form was built is still found. The hook is demanded
    // before the call because calling an empty std::function throws std::bad_function_call. The
    // tools work on FTab itself, hence the test that it is open, and the list is reloaded since
    // they may have changed stock or prices.
    const auto ferramenta = [this](QAction *a, std::function<void(Table &)> TGanchosProdutos::*slot,
                                   const QString &nome) {
        connect(a, &QAction::triggered, this, [this, slot, nome] {
            protegido([&] {
                ExigeGancho(bool(GanchosProdutos().*slot), nome);
                if (!FTab || !FTab->isOpen()) return;
                (GanchosProdutos().*slot)(*FTab);
                Refresh();
            });
        });
    };
    ferramenta(cmReprocessar, &TGanchosProdutos::ReprocessarEstoque,
               QStringLiteral("O reprocessamento de estoque"));
    ferramenta(cmZerarEstoque, &TGanchosProdutos::ZerarEstoque, QStringLiteral("Zerar o estoque disponível"));
    ferramenta(cmReajustarPreco, &TGanchosProdutos::ReajustarPreco, QStringLiteral("O reajuste de preços"));
    ferramenta(cmEstornarPreco, &TGanchosProdutos::EstornarPreco, QStringLiteral("O estorno de preços"));
    liga(cmBuscaAvancada, &QToolButton::clicked, [this] {
        gravarCfg(QStringLiteral("superbusca"), cmBuscaAvancada->isChecked());
        // Only the description step of the search reads this switch, so the search is run again at
        // once to show the typed text under the new setting.
        if (edBusca->isEnabled()) {
            edBusca->setFocus();
            Busca();
        }
    });
    liga(cmAgrupar, &QToolButton::clicked, [this] {
        gridProdutos->setGroupBoxVisible(cmAgrupar->isChecked());
        gravarCfg(QStringLiteral("agrupamento"), cmAgrupar->isChecked());
    });
    // Each keystroke searches, but only once the table is open; text set earlier must not cause
    // the database to be opened.
    liga(edBusca, &QLineEdit::textChanged, [this] {
        if (FTab && FTab->isOpen()) Busca();
    });
    // The row commands and the caption that switches between "Inativar Produto" and "Reativar
    // Produto" depend on the selected product, so they follow every change of row.
    connect(gridProdutos, &DataGrid::currentRowChanged, this, [this] { RefreshBotoes(); });
    AjustaExibir();
}

// Defined here because FTab and FBusca are filled with make_unique, and a unique_ptr can only
// delete a class whose full definition is visible, as it is in this place.
TfbProdutos::~TfbProdutos() = default;

// Adds one stock posting to a menu and files it under its kind in FItensEstoque, from which
// RefreshBotoes later enables or hides it. The click captures the kind, so NovoMovEst needs no
// look at which action was the sender.
QAction *TfbProdutos::ItemEstoque(QMenu *aMenu, const QString &aCaption, int aTipoTran) {
    QAction *a = aMenu->addAction(aCaption);
    a->setData(aTipoTran);
    FItensEstoque.insert(aTipoTran, a);
    connect(a, &QAction::triggered, this, [this, aTipoTran] { protegido([&] { NovoMovEst(aTipoTran); }); });
    return a;
}

// The box is tested when the timer fires, not when it is set, because the user may have gone to
// another tab in those 100 ms. With this form as the timer's context, a form destroyed meanwhile
// cancels the call.
void TfbProdutos::AtivaTimerFoco() {
    QTimer::singleShot(100, this, [this] {
        if (edBusca->isVisible() && edBusca->isEnabled()) edBusca->setFocus();
    });
}

void TfbProdutos::GerarEtq(int aTran) {
    ExigeGancho(bool(GanchosProdutos().EtiquetasTran), QStringLiteral("A impressão de etiquetas"));
    GanchosProdutos().EtiquetasTran(*this, aTran);
}

void TfbProdutos::AjustaLayoutLargeButton(QToolButton *B) {
    (void)B;
}

// Prepares FTab and FBusca and may be called before any use of them: if the table already belongs
// to the current database it is at most reopened. The comparison is by address, so a different
// Database object means a new table and a new searcher, and the range and filter set on the old
// table are gone.
void TfbProdutos::AbreTabelas() {
    TDados &d = dadosLista();
    if (FTab && &FTab->database() == &d.Db()) {
        if (!FTab->isOpen()) FTab->open();
        return;
    }
    qz::db::Database &db = d.Db();
    FTab = std::make_unique<Table>(db, QStringLiteral("Produto"), QStringLiteral("IDescricao"));
    // Calculated fields and their handler are set up before the open, so the first rows read
    // already have them.
    FTab->addCalcField(QStringLiteral("PrecoTotal"), qz::db::FieldType::Money);
    FTab->addCalcField(QStringLiteral("CustoTotal"), qz::db::FieldType::Money);
    FTab->addCalcField(QStringLiteral("NomeMarca"), qz::db::FieldType::WideString, 40);
    FTab->addCalcField(QStringLiteral("TextoAbaixoMin"), qz::db::FieldType::WideString, 10);
    FTab->addCalcField(QStringLiteral("TextoStatus"), qz::db::FieldType::WideString, 10);
    FTab->onCalcFields = [this](Table &t) {
        // The stock the store holds now, valued at price and at cost.
        // A quantity: the schema keeps stock as a double column.
        const double estoque = t.field(QStringLiteral("EstoqueAtual")).asDouble();
        // With EstoqueAtual 12.5, Preco 4.00 and CustoUnitario 2.50, the total price is 50.00 and
        // the total cost 31.25. Negative stock gives negative totals, which also lower the
        // footer's sum.
        t.field(QStringLiteral("PrecoTotal"))
            .setCurrency(t.field(QStringLiteral("Preco")).asCurrency() * estoque);
        t.field(QStringLiteral("CustoTotal"))
            .setCurrency(t.field(QStringLiteral("CustoUnitario")).asCurrency() * estoque);
        // The name comes from the FMarcas map, not from a query per row; a product with no brand,
        // or with one missing from the map, gets an empty name.
        t.field(QStringLiteral("NomeMarca"))
            .setString(FMarcas.value(t.field(QStringLiteral("Marca")).asString()));
        const qz::db::Field abaixo = t.field(QStringLiteral("AbaixoMin"));
        // Three outcomes: null becomes "s/m", true "Sim" and false "Não". The grid's cell hook
        // recognises the first two by this text.
        t.field(QStringLiteral("TextoAbaixoMin"))
            .setString(abaixo.isNull() ? QStringLiteral("s/m")
                                       : (abaixo.asBool() ? QStringLiteral("Sim") : QStringLiteral("Não")));
        t.field(QStringLiteral("TextoStatus"))
            .setString(t.field(QStringLiteral("Inativo")).asBool() ? QStringLiteral("Inativo")
                                                                   : QStringLiteral("Ativo"));
    };
    FTab->open();
    FBusca = std::make_unique<TBuscaProduto>(db);
}

// The searches from here to ECodigoNum each try one key and tell whether it took the text. Their
// callers chain them with && and load whatever FTab is left showing, so a true result must leave
// it on the matches. They use FBusca unchecked, so AbreTabelas has to come first.
bool TfbProdutos::ECodigo(const QString &S) {
    return FBusca->Prefixo(*FTab, TBuscaProduto::Chave::Codigo, S, kCodigos);
}

bool TfbProdutos::ECodigo2(const QString &S) {
    return FBusca->Prefixo(*FTab, TBuscaProduto::Chave::Codigo2, S, kCodigos);
}

bool TfbProdutos::EEanGtin(const QString &S) {
    return FBusca->Prefixo(*FTab, TBuscaProduto::Chave::EanGtin, S, kCodigos);
}

bool TfbProdutos::ECodigoNum(const QString &S) {
    return FBusca->Numero(*FTab, S);
}

// The last resort of the search, so it returns nothing: its outcome is shown even when no
// description matches. It alone honours the advanced search switch.
void TfbProdutos::BuscaDescricao(const QString &S) {
    FBusca->Descricao(*FTab, S, kDescricoes, cmBuscaAvancada->isChecked());
}

void TfbProdutos::Busca() {
    // Must come first, since it creates the FBusca used below.
    AbreTabelas();
    const QString S = edBusca->text();
    if (S.trimmed().isEmpty()) {
        // Tried in this order: code, extra code, EAN, number, then description. The first that
        // takes the text ends the chain, so a text that is the start of some code is never looked
        // up among the descriptions.
        FBusca->Todos(*FTab);
    } else if (!ECodigo(S) && !ECodigo2(S) && !EEanGtin(S) && !ECodigoNum(S)) {
        BuscaDescricao(S);
    }
    if (!cmTodos->isChecked()) {
        FAtualizando = true;
        cmTodos->setChecked(true);
        AjustaExibir();
        FAtualizando = false;
    }
    AplicaFiltro();
    CarregaGrid();
    RefreshBotoes();
}

QString TfbProdutos::NomeVista() const {
    if (cmTodos->isChecked()) return QStringLiteral("Todos produtos");
    if (cmInativos->isChecked()) return QStringLiteral("Produtos inativos");
    return QStringLiteral("Estoque abaixo do mínimo");
}

void TfbProdutos::AjustaExibir() {
    cmExibir->setText(QStringLiteral("Exibir: ") + NomeVista());
}

// Builds the filter afresh from the two ticks, on top of whatever range the search or view has
// set. With inactive products shown and the sold-only tick off the text is empty and filtering is
// switched off. The filter is set again only when its text differs.
void TfbProdutos::AplicaFiltro() {
    QString filtro;
    if (!cmInativos->isChecked()) filtro = ambos(filtro, kSemInativos);
    if (cmVendidos->isChecked()) filtro = ambos(filtro, kVendidos);
    if (filtro != FTab->filter()) FTab->setFilter(filtro);
    FTab->setFiltered(!filtro.trimmed().isEmpty());
}

void TfbProdutos::FiltraDados() {
    AjustaExibir();
    AbreTabelas();
    if (cmTodos->isChecked()) {
        const QString S = edBusca->text();
        if (!S.trimmed().isEmpty()) {
            // No EAN step here, as the search routine has.
            if (!ECodigo(S) && !ECodigo2(S) && !ECodigoNum(S)) BuscaDescricao(S);
        } else {
            FBusca->Todos(*FTab);
        }
    } else {
        // The low stock view ignores the search box. Any range left by an earlier search is
        // dropped first, then the index is chosen, then the range set, as a range applies to the
        // index in use.
        FBusca->Todos(*FTab);
        if (FTab->indexName() != QLatin1String("IAbaixoMin")) FTab->setIndex(QStringLiteral("IAbaixoMin"));
        // From true to true keeps only products marked as below the minimum. Those with a null
        // AbaixoMin, shown as "s/m" in the full list, stay out.
        FTab->setRange({Variant(true)}, {Variant(true)});
    }
    AplicaFiltro();
    CarregaGrid();
    RefreshBotoes();
}

void TfbProdutos::CarregaGrid() {
    // Refilled before the rows are read because the NomeMarca calculation takes its names from
    // this map. Reading the brands on every load also picks up brands added or renamed since.
    FMarcas.clear();
    qz::db::Query q(FTab->database(), QStringLiteral("select UID, Nome from Marca"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        FMarcas.insert(q.field(QStringLiteral("UID")).asString(), q.field(QStringLiteral("Nome")).asString());

    // Positions in the table's field list, used below to index the snapshot row; the two must
    // therefore keep the same order. They are captured by value and stay valid after this method
    // returns.
    const int descr = FTab->fieldIndex(QStringLiteral("Descricao"));
    const int inativo = FTab->fieldIndex(QStringLiteral("Inativo"));
    // The prefix is put only on the grid's copy of the row and the product's own Descricao stays
    // as it is. Code that needs the real description must read it from FTab, as cmApagarClick and
    // cmAdicionarValidadeClick do.
    GridSnapshot linhas = FBusca->Linhas(*FTab, [descr, inativo](GridSnapshot::Row &r) {
        if (r[size_t(inativo)].toBool())
            r[size_t(descr)] = QStringLiteral("(INATIVO) ") + r[size_t(descr)].toString();
    });
    // The row number has to be taken before the new snapshot replaces the old one. It is the
    // position that is kept, not the product: after a new filter the same row may hold another
    // item.
    const int atual = gridProdutos->currentDataRow();
    gridProdutos->setSnapshot(std::move(linhas));
    // A long list is counted as far as it is shown: as far as the row the user stood on.
    gridProdutos->model()->fetchUpTo(atual + 1);
    const int n = gridProdutos->model()->snapshot().rowCount();
    // The old position is cut to the rows now there: row 12 in a list of 5 becomes row 4, and with
    // no earlier selection the first row is taken. An empty list selects nothing.
    if (n > 0) gridProdutos->setCurrentDataRow(atual >= 0 ? std::min(atual, n - 1) : 0);
}

// Moves FTab to the product selected in the grid and tells whether it succeeded. Commands must
// stop on false, since the table would otherwise stand on some other record, or on none.
bool TfbProdutos::PosicionaAtual() {
    if (!FTab || !FTab->isOpen()) return false;
    const QVariant id = gridProdutos->currentValue(QStringLiteral("ID"));
    if (!id.isValid() || id.isNull()) return false;
    // The list's view may have left the row (a filter, another user): look it up by its key.
    FTab->setView(FTab->view());
    if (FTab->locate(QStringLiteral("ID"), {Variant(id.toLongLong())})) return true;
    // Second attempt, with range and filter lifted. A product made inactive on another machine,
    // for instance, no longer passes the filter although the grid still shows it, and is found
    // this way. If it is not found even so, the saved view is put back.
    Table::View v = FTab->view();
    FTab->cancelRange();
    FTab->setFiltered(false);
    const bool achou = FTab->locate(QStringLiteral("ID"), {Variant(id.toLongLong())});
    if (!achou) FTab->setView(v);
    return achou;
}

// Rereads the current range and filter without running the search again, and does nothing before
// the table has first been opened.
void TfbProdutos::Refresh() {
    if (!FTab || !FTab->isOpen()) return;
    FTab->refresh();
    CarregaGrid();
    RefreshBotoes();
}

// Tells the user and returns false, where cmApagarClick and cmInativarClick throw instead. With no
// data module the answer is no.
bool TfbProdutos::ChecaDireito(int aDireito) {
    TDados *d = TDados::Dados();
    if (d && d->TemDireitoAtual(aDireito)) return true;
    MsgInfo(QStringLiteral("Seu usuário não tem acesso a essa operação"));
    return false;
}

// Sets every command from the selected row, the user's rights and the store's settings. It may run
// with no data module or with the database closed, in which case the rights count as missing.
void TfbProdutos::RefreshBotoes() {
    TDados *d = TDados::Dados();
    const auto tem = [d](int n) { return d && d->TemDireitoAtual(n); };
    const bool atual = gridProdutos->currentDataRow() >= 0;
    cmInativar->setEnabled(atual);
    const bool inativo = atual && gridProdutos->currentValue(QStringLiteral("Inativo")).toBool();
    cmInativar->setText(inativo ? QStringLiteral("Reativar Produto") : QStringLiteral("Inativar Produto"));
    cmEditar->setEnabled(atual);
    cmNovo->setEnabled(tem(drCadProdutos));
    cmApagar->setEnabled(atual && tem(drApagarProdutos));
    cmValidade->setEnabled(atual);
    for (auto it = FItensEstoque.cbegin(); it != FItensEstoque.cend(); ++it) {
        const int direito = direitoDoTipo(it.key());
        // A direito of 0 means the kind asks for no right, so the item stays enabled for everyone.
        it.value()->setEnabled(direito == 0 || tem(direito));
    }
    const bool nfe = d && d->DBAberto() && d->NFeAtivo();
    // These two lookups count on the constructor having registered both kinds with ItemEstoque.
    FItensEstoque.value(ttNFeCupons)->setVisible(nfe);
    FItensEstoque.value(ttOutrasEntradas)->setVisible(ConfigGlobal().PaisBrasil());
    // The submenu is usable only if at least one of its items is both visible and enabled, so this
    // has to follow the loop and the visibility changes above. The F4 key tests the same state
    // before opening the menu.
    bool saida = false;
    for (QAction *a : pmSaida->actions())
        saida = saida || (a->isVisible() && a->isEnabled());
    pmSaida->setEnabled(saida);
    cmReprocessar->setEnabled(saida);
    // The database is tested before CM() is asked for the current user; && stops at the first
    // false.
    const bool admin = d && d->DBAberto() && d->CM().UsuarioAtual().Admin();
    cmZerarEstoque->setEnabled(admin);
    cmFinanceiro->setEnabled(tem(drVerCustoLucro));
    // Disabling the action would leave its tick in place, and AjustaFin looks only at the tick.
    // Clearing it first is what hides the costs when a user without the right takes over.
    if (!cmFinanceiro->isEnabled()) cmFinanceiro->setChecked(false);
    AjustaFin();
}

void TfbProdutos::AjustaFin() {
    // The footer sums the rows the grid shows (its range, filters and column filters), so it never
    // disagrees with the count.
    const bool fin = cmFinanceiro->isChecked();
    gridProdutos->setFooterVisible(fin);
    // Unit cost and margin go with the totals here, as either would reveal the cost; the sale
    // price column stays visible in both cases.
    for (const char *c :
         {"CustoUnitario", "CustoTotal", "PrecoTotal", "Margem", "TaxaRevenda", "EstoqueAdquirido"})
        gridProdutos->setColumnVisible(QString::fromLatin1(c), fin);
}

void TfbProdutos::MostraObs(bool aMostrar) {
    gridProdutos->setPreviewVisible(aMostrar);
}

// The point where the list is first loaded: once the store's database is open, FiltraDados fills
// the grid and, through RefreshBotoes, applies the rights of the current user. Before that it does
// no more than the base form.
void TfbProdutos::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    AbreTabelas();
    FiltraDados();
}

// Keys that end in return are fully dealt with here; those that end in break, F7 and F9 among
// them, also go on to the base form.
void TfbProdutos::processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) {
    const bool naBusca = Sender == edBusca || edBusca->hasFocus();
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PeekKey(Key);
        protegido([this] {
            if (FModoEtiqueta) {
                ExigeGancho(bool(GanchosProdutos().AdicionaEtiqueta),
                            QStringLiteral("A impressão de etiquetas"));
                GanchosProdutos().AdicionaEtiqueta(*this);
            } else {
                cmEditarClick();
            }
        });
        return;
    case Qt::Key_Escape:
        if (naBusca) {
            PeekKey(Key);
            edBusca->clear();
            // Called directly because clearing a box that is already empty emits no textChanged.
            // This way Esc also goes back from the low stock view to the full list.
            protegido([this] { Busca(); });
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Lets the user walk through the results without leaving the search box; with the focus
        // elsewhere the arrows go to the base form.
        if (naBusca) {
            // Worked out before PeekKey receives Key, so the direction does not depend on what
            // that call leaves in it.
            const int passo = Key == Qt::Key_Up ? -1 : 1;
            PeekKey(Key);
            const int n = gridProdutos->model()->snapshot().rowCount();
            const int r = gridProdutos->currentDataRow() + passo;
            if (r >= 0 && r < n) gridProdutos->setCurrentDataRow(r);
            return;
        }
        break;
    case Qt::Key_Insert:
        PeekKey(Key);
        protegido([this] { cmNovoClick(); });
        return;
    case Qt::Key_F3:
        PeekKey(Key);
        pmEntrada->popup(cmEstoque->mapToGlobal(QPoint(0, cmEstoque->height())));
        return;
    case Qt::Key_F4:
        PeekKey(Key);
        if (pmSaida->isEnabled()) pmSaida->popup(cmEstoque->mapToGlobal(QPoint(0, cmEstoque->height())));
        return;
    case Qt::Key_F7:
        protegido([this] { cmAdicionarValidadeClick(); });
        break;
    case Qt::Key_F9:
        cmEtiqueta->click();
        break;
    default:
        break;
    }
    TFrmBase::processKeyDown(Sender, Key, Shift);
}

void TfbProdutos::cmNovoClick() {
    // The table is opened before the box is cleared: clearing a text then runs Busca, which leaves
    // FTab on the full list for the new product.
    AbreTabelas();
    edBusca->clear();
    TFrmProduto::Incluir(*FTab, false, QString(), 0, this);
    Refresh();
}

void TfbProdutos::cmEditarClick() {
    if (!PosicionaAtual()) return;
    TFrmProduto::Editar(*FTab, false, false, this);
    Refresh();
    // Selects the old search text, so the next code typed or scanned replaces it.
    if (edBusca->hasFocus()) edBusca->selectAll();
}

// Deletes the selected product for good, with its kit components, suppliers and expiry dates, and
// leaves a record of the removal. Products with transactions or used in a kit are refused, and the
// user is told to inactivate them instead.
void TfbProdutos::cmApagarClick() {
    TDados &d = dadosLista();
    // The button is already disabled without this right, but its state dates from the last
    // RefreshBotoes, so the right is asked again at the click.
    if (!d.TemDireitoAtual(drApagarProdutos))
        throw EVeltrin(QStringLiteral("Seu usuário não tem acesso a essa operação"));
    if (!PosicionaAtual()) return;
    qz::db::Database &db = FTab->database();
    const std::int64_t id = FTab->field(QStringLiteral("ID")).asInt64();
    const QString uid = FTab->field(QStringLiteral("UID")).asString();
    const QString descricao = FTab->field(QStringLiteral("Descricao")).asString();

    // Sales, purchases, returns and the later kinds block it; stock and cost adjustments do not.
    const auto temHistorico = [&] {
        // Opens its own table on each call, so the second check, made inside the transaction,
        // reads the movements anew. The range gives product, cancelled and kind in the order of
        // the index.
        Table m(db, QStringLiteral("MovEst"), QStringLiteral("IProdutoCancTipoTranID"));
        m.open();
        // Cancelled movements block the deletion too. A range can hold just one value of the
        // cancelled field and one stretch of kinds, so up to four ranges are tried, two stretches
        // for each value.
        for (bool cancelado : {false, true})
            for (auto [de, ate] : {std::pair{int(ttVenda), int(ttCompra)}, std::pair{int(ttDevolucao), 35}}) {
                m.setRange({Variant(id), Variant(cancelado), Variant(de)},
                           {Variant(id), Variant(cancelado), Variant(ate)});
                if (!m.isEmpty()) return true;
            }
        return false;
    };
    const auto emKit = [&] {
        // Kits refer to products by UID, so a product without one cannot be in any.
        if (uid.isEmpty()) return false;
        qz::db::Query q(db, QStringLiteral("select count(*) from ItensCombo where ProdutoFilho = :u"));
        q.setParam(QStringLiteral("u"), qz::Guid::parse(uid));
        q.open();
        return q.value(0).toLongLong() > 0;
    };
    const QString msgHistorico =
        QStringLiteral("Este produto não pode ser excluído porque ele faz parte de transações antigas.\r"
                       "Você pode apenas inativar produtos com transações.");
    const QString msgKit =
        QStringLiteral("Este produto não pode ser excluído porque ele faz parte de um Kit / Combo.\r"
                       "Você pode apenas inativar esse produto.");
    // Checked before the question, so the user is not asked to confirm a deletion that would be
    // refused.
    if (temHistorico()) throw EVeltrin(msgHistorico);
    if (emKit()) throw EVeltrin(msgKit);
    if (!SimNaoWnd(QStringLiteral("Deseja realmente apagar o produto ") + descricao + QStringLiteral("? "),
                   this))
        return;

    Table prod(db, QStringLiteral("Produto"), QStringLiteral("IID"));
    Table removidos(db, QStringLiteral("RegistrosRemovidos"), QStringLiteral("IID"));
    // MovEst is listed although nothing is written to it, as the checks repeated below read it. An
    // exception anywhere before commit leaves this block with nothing committed.
    qz::db::TransactionGuard tr(db,
                                {QStringLiteral("Produto"), QStringLiteral("MovEst"),
                                 QStringLiteral("ItensCombo"), QStringLiteral("ProdFor"),
                                 QStringLiteral("ProdutoValidade"), QStringLiteral("RegistrosRemovidos")});
    tr.watch(prod);
    tr.watch(removidos);
    // Checked again inside the transaction: a sale posted since the question blocks it.
    if (temHistorico()) throw EVeltrin(msgHistorico);
    if (emKit()) throw EVeltrin(msgKit);
    Table::openAll({&prod, &removidos});
    // The product may have been deleted elsewhere while the question was open. The position found
    // here is also the one deleteRecord uses at the end.
    if (!prod.findKey({Variant(id)}))
        throw EVeltrin(QStringLiteral("Esse produto foi excluído por outro usuário"));
    if (!uid.isEmpty()) {
        // Removes the rows in which this product is the kit. Rows in which it is a component
        // cannot exist at this point, because emKit has just refused them.
        for (const char *sql : {"delete from ItensCombo where ProdutoPai = :u",
                                "delete from ProdutoValidade where ProdUID = :u"}) {
            qz::db::Query q(db, QString::fromLatin1(sql));
            q.setParam(QStringLiteral("u"), qz::Guid::parse(uid));
            q.exec();
        }
    }
    // Suppliers are linked by the numeric ID, so they are deleted even when the product has no
    // UID.
    qz::db::Query pf(db, QStringLiteral("delete from ProdFor where Produto = :p"));
    pf.setParam(QStringLiteral("p"), id);
    pf.exec();
    // The removal record is posted in the same transaction as the deletion, so neither can be
    // stored without the other. It gets a UID of its own, while the product's goes to UID_Ref and
    // stays unset if there is none.
    removidos.append();
    removidos.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    if (!uid.isEmpty()) removidos.field(QStringLiteral("UID_Ref")).setGuid(qz::Guid::parse(uid));
    removidos.field(QStringLiteral("ID_Ref")).setInt64(id);
    removidos.field(QStringLiteral("TableOrigem")).setString(QStringLiteral("Produtos"));
    removidos.field(QStringLiteral("Descricao")).setString(descricao);
    removidos.field(QStringLiteral("RemovidoPor")).setString(d.UsuarioAtual());
    removidos.field(QStringLiteral("Data")).setDateTime(qz::DateTime::now());
    removidos.post();
    prod.deleteRecord();
    tr.commit();
    // Only after the commit, so the list is read with the product already gone.
    Refresh();
}

// One command for both directions: the new state is the opposite of the one stored, so an inactive
// product becomes active again. The change is made through a second table inside a transaction,
// and the list is reloaded afterwards.
void TfbProdutos::cmInativarClick() {
    TDados &d = dadosLista();
    if (!d.TemDireitoAtual(drCadProdutos))
        throw EVeltrin(QStringLiteral("Seu usuário não tem acesso a essa operação"));
    if (!PosicionaAtual()) return;
    qz::db::Database &db = FTab->database();
    const std::int64_t id = FTab->field(QStringLiteral("ID")).asInt64();
    const bool novo = !FTab->field(QStringLiteral("Inativo")).asBool();
    Table prod(db, QStringLiteral("Produto"), QStringLiteral("IID"));
    qz::db::TransactionGuard tr(db, {QStringLiteral("Produto"), QStringLiteral("ProdFor")});
    tr.watch(prod);
    prod.open();
    if (!prod.findKey({Variant(id)}))
        throw EVeltrin(QStringLiteral("Esse produto foi excluído por outro usuário"));
    // The supplier links carry their own Inativo, which has to agree with the product's, so both
    // are written in one transaction.
    qz::db::Query q(db, QStringLiteral("update ProdFor set Inativo = :s where Produto = :p"));
    q.setParam(QStringLiteral("s"), novo);
    q.setParam(QStringLiteral("p"), id);
    q.exec();
    prod.edit();
    prod.field(QStringLiteral("Inativo")).setBool(novo);
    prod.post();
    tr.commit();
    Refresh();
}

void TfbProdutos::cmAdicionarValidadeClick() {
    if (!PosicionaAtual()) return;
    TfrmProdutosIncVal::editar(FTab->field(QStringLiteral("UID")).asString(),
                               FTab->field(QStringLiteral("Descricao")).asString(), this);
}

void TfbProdutos::NovoMovEst(int aTipoTran) {
    TDados &d = dadosLista();
    const int direito = direitoDoTipo(aTipoTran);
    // A kind that asks for no right skips the check; otherwise the user gets a message and nothing
    // is posted. The right is tested here as well because the menu item may have been enabled
    // under earlier rights.
    if (direito != 0 && !ChecaDireito(direito)) return;
    d.NovoMovEst(aTipoTran, 0, false, false, 0, false);
    if (aTipoTran != ttTransfEntrada) Refresh();
}
