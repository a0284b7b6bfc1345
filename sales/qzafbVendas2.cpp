/*
 * Drives the sales screen: a tabbed set of grids over the Tran and MovEst tables, with commands
 * that act on the focused row. The constructor builds pages and buttons, but the tables open only
 * in FiltraDados, so a null Tab means there is nothing to show yet. FiltraDados and Refresh run
 * RefreshPend for the side pages and MostraVendas for the sales page, and both copy table rows
 * into grid snapshots through Recarrega. Moving to another row or page leads to AjustaBotoes,
 * which gathers rights, settings and the focused row, lets a free function decide, and applies the
 * result to buttons, columns and pages. Commands look up the sale by its ID, work through TDados
 * and then reload what they may have changed.
 */
#include "sales/qzafbVendas2.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/qzDMServ.h"
#include "engine/qzSchema.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzChromium.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "platform/db/Table.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/CoresGridStore.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FrmCoresGrid.h"
#include "platform/widgets/GridHeaderView.h"
#include "platform/widgets/GridHotTracker.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/PageControl.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "sales/BotoesVendas.h"
#include "sales/CelulasVendas.h"
#include "sales/DadosVendaItens.h"
#include "sales/EscopoVendas.h"
#include "sales/LinhasVendas.h"
#include "sales/ReciboVendas.h"
#include "sales/RegraPagamentoVendas.h"
#include "sales/qzaFramePagamento.h"
#include "sales/qzsEmailVenda.h"
#include "shell/BarraVisualizacao.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/ImagensStatusNFE.h"
#include "shell/PintaCelulasTran.h"
#include "shell/PintaIconesPagamento.h"
#include "shell/Protegido.h"

using qz::Variant;
using qz::widgets::DataGrid;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {

const QColor kCorCancelado(204, 67, 51);
const QColor kCorEmAberto(17, 99, 183);
const QColor kCorAbaRejeitada(204, 76, 51);
const QString kForm = QStringLiteral("fbVendas2");
// Limits for MaxLines, applied to the stored setting and in SetMaxLines alike. The lower one keeps
// at least one text line in the row height of the summary grid.
constexpr int kMaxLinhasMin = 1;
constexpr int kMaxLinhasMax = 999;
constexpr int kStatusNFEAutorizadoForaPrazo = 150;
constexpr int kStatusNFERejeitada = 50;
constexpr int kStatusNFEContingencia = 20;
constexpr int kStatusReembolsoErro = 3;
constexpr int kStatusReembolsoRemovido = 4;
constexpr int kAlturaExtraResumo = 20;
constexpr int kLarguraPainelPag = 250;

// Field names are taken as Latin-1 and captions as UTF-8, so accented captions can be written
// directly while field names should stay plain ASCII.
GridColumn coluna(const char *campo, const char *caption, int largura = 100) {
    return GridColumn::make(QLatin1String(campo), QString::fromUtf8(caption), largura);
}

// A second column on a field already shown, under its own name and format (the date and the time apart).
GridColumn colunaDe(const char *nome, const char *campo, const char *caption, int largura,
                    const char *formato) {
    GridColumn c =
        GridColumn::make(QLatin1String(campo), QString::fromUtf8(caption), largura, QLatin1String(formato));
    // Set after make, so that two columns on one field stay distinct. The merged cells of gridDet
    // name Data and Hora separately although both read DataHora.
    c.name = QLatin1String(nome);
    return c;
}

// The Tran row of the transaction; "Erro localizando transação <id>" when it is gone.
std::unique_ptr<qz::db::Table> tranPorID(TDados &d, std::int32_t id) {
    auto t = std::make_unique<qz::db::Table>(d.Db(), QStringLiteral("Tran"), QStringLiteral("IID"));
    t->open();
    // On success the table stays positioned on the sale, and the caller owns it. Field reads are
    // valid only while that table lives and isn't moved, so callers keep the pointer for the whole
    // command.
    if (!t->findKey({Variant(id)}))
        throw EVeltrin(QStringLiteral("Erro localizando transação ") + QString::number(id));
    return t;
}

// Focuses the first row whose aCampo is aID, when the grid shows one. With a key that names one row, the
// rows around aPerto (where it stood before a reload) are looked at first, so that a windowed list reads
// the others only when the row moved away.
void focaLinha(DataGrid &g, const QString &aCampo, std::int32_t aID, int aPerto = -1) {
    const GridSnapshot &s = g.model()->snapshot();
    const int c = s.fieldIndex(aCampo);
    if (c < 0) return;
    const auto foca = [&](int r) {
        if (s.row(r)[size_t(c)].toInt() != aID) return false;
        g.setCurrentDataRow(r);
        return true;
    };
    int de = 0, ate = 0;
    if (aPerto >= 0) {
        // The rows near the old place are loaded before rowCount is read for the limits. If a page
        // were 100 rows and aPerto 250, rows 150 to 349 would be tested first.
        g.model()->fetchUpTo(aPerto + GridSnapshot::kPageRows);
        de = std::clamp(aPerto - GridSnapshot::kPageRows, 0, s.rowCount());
        ate = std::clamp(aPerto + GridSnapshot::kPageRows, 0, s.rowCount());
        for (int r = de; r < ate; ++r)
            if (foca(r)) return;
    }
    // The second pass skips the window already tested. Without aPerto the window is empty (0 to
    // 0), so this pass covers the whole list. When no row matches, the current row is left as the
    // grid has it.
    for (int r = 0; r < s.rowCount(); ++r)
        if ((r < de || r >= ate) && foca(r)) return;
}

const QString kMsgSemRecibo =
    QString::fromUtf8("Você ainda não vendeu nenhum produto por isso não há recibos para imprimir.");

const QColor kCorSeparadorCabecalho(244, 244, 244);

bool pintaCabecalho(const qz::widgets::HeaderDrawInfo &h) {
    QPainter &p = *h.painter;
    p.fillRect(h.rect, Qt::white);
    // QRect::right() is the last pixel column inside the rectangle, so the strip lies within this
    // header cell and not on its neighbour.
    p.fillRect(QRect(h.rect.right(), h.rect.top(), 1, h.rect.height()), kCorSeparadorCabecalho);
    QRect texto = h.rect.adjusted(2, 2, -2, -2);
    // The caption gives way to the filter button, otherwise a long title would run beneath it.
    if (!h.filterButton.isEmpty()) texto.setRight(h.filterButton.left() - 2);
    p.setPen(Qt::black);
    p.drawText(texto, h.alignment ? h.alignment : int(Qt::AlignLeft | Qt::AlignVCenter), h.caption);
    if (!h.filterButton.isEmpty()) qz::widgets::drawFilterButton(&p, h.filterButton, h.filterActive);
    return true;
}

} // namespace

TfbVendas2::TfbVendas2(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(kForm);
    setWindowTitle(Descricao());
    // Pages come first because CriaBotoes puts its bars into the layouts of tsVendas, tsPend and
    // the other pages. The saved settings follow, since they are applied to the buttons made
    // there.
    CriaPaginas();
    CriaBotoes();
    if (IFrameHost *h = FrameHost()) {
        // A missing setting gives 3 lines, a stored 0 becomes 1 and a stored 5000 becomes 999.
        // Without a frame host, MaxLines and FResumido keep their initial values.
        MaxLines =
            std::clamp(h->LeCfgFormInt(kForm, QStringLiteral("MaxLines"), 3), kMaxLinhasMin, kMaxLinhasMax);
        FResumido = h->LeCfgFormBool(kForm, QStringLiteral("modoresumido"), true);
    }
    // The switches were read with the bar.
    MostrarCancelados = cmCancelados->isChecked();
    MostrarDevolucoes = cmMostrarDev->isChecked();
    // The scope must be restored before cbFecharAuto. Checking that box fires its toggled handler,
    // which calls SalvaFiltro and writes the state of the scope buttons too; with neither button
    // set yet, the saved scope would be overwritten.
    cmTodosCaixas->setChecked(IniLocal().value(kForm + QStringLiteral(".cmTodosCaixas")) ==
                              QLatin1String("1"));
    cmSoCaixaAtual->setChecked(!cmTodosCaixas->isChecked());
    // Any value but 0 switches automatic closing on, so it is on when nothing has been saved. The
    // scope above works the other way round: only a stored 1 selects all sales.
    cbFecharAuto->setChecked(IniLocal().value(kForm + QStringLiteral(".cbFecharAuto")) != QLatin1String("0"));
    // The bar was made before the saved view was read.
    cmRes->setChecked(FResumido);
    cmDet->setChecked(!FResumido);
    pgModo->setCurrentIndex(FResumido ? 0 : 1);
    AplicaOpcoesExibir();
}

TfbVendas2::~TfbVendas2() = default;

void TfbVendas2::CriaPaginas() {
    Paginas = new qz::widgets::PageControl(panPri);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    // Hidden until the first refresh shows them.
    Paginas->setTabsHidden(true);
    const auto pagina = [this](const char *nome, const QString &caption) {
        auto *w = new QWidget(Paginas);
        w->setObjectName(QLatin1String(nome));
        auto *lay = new QVBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        Paginas->addTab(w, caption);
        return w;
    };
    const auto grade = [](QWidget *pai, const char *nome, std::vector<GridColumn> colunas) {
        auto *g = new DataGrid(pai);
        g->setObjectName(QLatin1String(nome));
        g->setColumns(std::move(colunas));
        pai->layout()->addWidget(g);
        return g;
    };
    // The order of these calls fixes the tab indexes, and PaginaAtiva compares the current index
    // with pgVendas, pgPend and the rest. A page inserted or moved here needs the same change in
    // those constants.
    tsVendas = pagina("tsVendas", QStringLiteral("  Vendas  "));
    tsPend = pagina("tsPend", CaptionPedidos(0));
    tsVqAberto = pagina("tsVqAberto", CaptionLinks(0));
    tsRej = pagina("tsRej", QStringLiteral("NF Rejeitada  "));
    tsCont = pagina("tsCont", QString::fromUtf8("NF em Contingência  "));
    tsVqErro = pagina("tsVqErro", QStringLiteral("Link de Pagamento"));

    pgModo = new QStackedWidget(tsVendas);
    pgModo->setObjectName(QStringLiteral("pgModo"));
    tsVendas->layout()->addWidget(pgModo);
    auto *tsResumido = new QWidget(pgModo);
    tsResumido->setObjectName(QStringLiteral("tsResumido"));
    tsResumido->setLayout(new QVBoxLayout);
    tsResumido->layout()->setContentsMargins(0, 0, 0, 0);
    auto *tsDetalhado = new QWidget(pgModo);
    tsDetalhado->setObjectName(QStringLiteral("tsDetalhado"));
    tsDetalhado->setLayout(new QVBoxLayout);
    tsDetalhado->layout()->setContentsMargins(0, 0, 0, 0);
    // Index 0 is the summary and 1 the item view; the callers of setCurrentIndex on pgModo count
    // on this order.
    pgModo->addWidget(tsResumido);
    pgModo->addWidget(tsDetalhado);

    Grid = grade(tsResumido, "Grid",
                 {coluna("StatusNFE", "NF", 130),
                  coluna("TipoNF", "T.NF", 50),
                  coluna("Tipo", "Tipo", 70),
                  coluna("ID", "Número", 70),
                  coluna("DataHora", "Data", 150),
                  coluna("Descricao", "Itens", 260),
                  coluna("NomeCliente", "Cliente", 160),
                  coluna("TotalFinal", "Total Final", 120),
                  coluna("Obs", "Observações", 140),
                  coluna("Vendedor", "Vendedor", 90),
                  coluna("Total", "Subtotal", 90),
                  coluna("Desconto", "Desconto", 80),
                  coluna("Pago", "Valor Pago", 100),
                  coluna("CreditoUsado", "Crédito Usado", 90),
                  coluna("Debito", "Debitado", 80),
                  coluna("Troco", "Troco", 80),
                  coluna("Frete", "Tx.Ent/Frete", 80),
                  coluna("Cancelado", "Cancelado", 70),
                  coluna("CanceladoPor", "Cancelado por", 90),
                  coluna("CanceladoEm", "Cancelado Em", 120),
                  coluna("Credito", "Creditado", 80),
                  coluna("Func", "Funcionário", 90)});
    // A row here is one item of a sale, so the sale's number is in Tran, not in ID. IDFocado and
    // Localiza make that distinction.
    gridDet = grade(tsDetalhado, "gridDet",
                    {coluna("StatusNFE", "NF", 34),
                     coluna("Entregar", "Ent", 40),
                     coluna("TipoTran", "Tipo", 60),
                     coluna("Tran", "Número", 70),
                     colunaDe("Data", "DataHora", "Data", 80, "dd/mm/yyyy"),
                     colunaDe("Hora", "DataHora", "Hora", 60, "hh:nn"),
                     coluna("NomeCliente", "Cliente", 160),
                     coluna("Descr", "Produto", 220),
                     coluna("Quant", "Quant.", 70),
                     coluna("Unitario", "Vl. Unitário", 90),
                     coluna("Total", "Sub-Total", 90),
                     coluna("Desconto", "Desconto", 80),
                     coluna("TotalFinal", "Total Item", 90),
                     coluna("Vendedor", "Vendedor", 90),
                     coluna("Comissao", "Valor Comissão", 90),
                     coluna("ComissaoPerc", "Comissão %", 80),
                     coluna("ComissaoLucro", "Calc.Comissão", 90),
                     coluna("NomePagEsp", "Meio Pagto.", 100),
                     coluna("Func", "Funcionário", 90),
                     coluna("Cancelado", "Cancelado", 70),
                     coluna("CustoT", "Custo", 90),
                     coluna("Lucro", "Lucro", 90)});
    gridPend = grade(tsPend, "gridPend",
                     {coluna("ID", "Número", 70), coluna("IncluidoEm", "Data / Hora", 130),
                      coluna("TotalFinal", "Total", 100), coluna("Frete", "Tx.Ent/Frete", 80),
                      coluna("Descricao", "Itens", 260), coluna("NomeCliente", "Cliente", 160),
                      coluna("Vendedor", "Vendido por", 90), coluna("Obs", "Obs", 140)});
    gridVqAberto = grade(tsVqAberto, "gridVqAberto",
                         {coluna("ID", "Número", 70), coluna("IncluidoEm", "Data / Hora", 130),
                          coluna("TotalFinal", "Total", 100), coluna("StatusVq", "Status", 90),
                          coluna("Descricao", "Itens", 260), coluna("NomeCliente", "Cliente", 160)});
    const auto fiscais = [&](QWidget *pai, const char *nome) {
        return grade(pai, nome,
                     {coluna("ID", "Número", 70), coluna("DataHora", "Data / Hora", 130),
                      coluna("TotLiq", "Valor", 100), coluna("NomeCliente", "Cliente", 160),
                      coluna("Func", "Vendido por", 90), coluna("AmbNFe", "Ambiente", 80)});
    };
    gridRej = fiscais(tsRej, "gridRej");
    gridCont = fiscais(tsCont, "gridCont");
    gridVqErro = fiscais(tsVqErro, "gridVqErro");
    // RefreshPend shows each of these pages again as soon as its table has rows.
    for (QWidget *w : {tsRej, tsCont, tsVqErro})
        Paginas->setPageVisible(w, false);
    // The fiscal pages stand out whenever they are there.
    QFont negrito = Paginas->font();
    negrito.setBold(true);
    Paginas->setTabLook(tsRej, kCorAbaRejeitada, negrito);
    Paginas->setTabLook(tsCont, Qt::black, negrito);
    Grid->setCellPainter([this](const qz::widgets::CellDrawInfo &c) { return PintaCelulaResumo(c); });
    gridDet->setCellPainter([this](const qz::widgets::CellDrawInfo &c) { return PintaCelulaDetalhe(c); });
    // The views' own header: white, a light strip between columns.
    for (DataGrid *g : {Grid, gridDet, gridPend, gridVqAberto, gridRej, gridCont, gridVqErro})
        g->setHeaderPainter(pintaCabecalho);
    // Over a long item list the hand shows; a click shows it whole, or collapses it again.
    FHot = new qz::widgets::GridHotTracker(Grid, [this](int aLinha, int aColuna) -> std::int64_t {
        // The tracker is given the sale's ID as its hot value, with 0 for cells that don't react.
        // An ID rather than a row number keeps pointing at the same sale when the rows are
        // reordered.
        if (Grid->columns().at(size_t(aColuna)).field != QLatin1String("Descricao")) return 0;
        const GridSnapshot &s = Grid->model()->snapshot();
        const int completa = s.fieldIndex(QStringLiteral("DescricaoCompleta"));
        const int id = s.fieldIndex(QStringLiteral("ID"));
        if (completa < 0 || id < 0 || !DescricaoTemMais(s.value(aLinha, completa).toString(), MaxLines))
            return 0;
        return s.value(aLinha, id).toInt();
    });
    connect(FHot, &qz::widgets::GridHotTracker::released, this, [this](std::int64_t aID) {
        const auto id = std::int32_t(aID);
        // remove() returns false when the sale wasn't expanded, and then it is added, so each
        // click flips the state. The grid has to be reloaded because LinhasResumo builds the item
        // text from this set.
        if (!Expandidos.remove(id)) Expandidos.insert(id);
        protegido([this] { CarregaGrid(pgVendas); });
    });
    // The items of one sale share its cells; each item's note shows under it.
    gridDet->setMergedCells(QStringLiteral("Tran"),
                            {QStringLiteral("StatusNFE"), QStringLiteral("Entregar"),
                             QStringLiteral("TipoTran"), QStringLiteral("Tran"), QStringLiteral("Data"),
                             QStringLiteral("Hora"), QStringLiteral("NomeCliente"),
                             QStringLiteral("Vendedor"), QStringLiteral("NomePagEsp"),
                             QStringLiteral("Func")});
    gridDet->setPreview(QStringLiteral("Obs"));
    // Room for the item lines.
    Grid->setRowHeight(Grid->fontMetrics().height() * MaxLines + kAlturaExtraResumo);
    // The payment of the focused sale docks beside the pages.
    auto *corpo = new QWidget(panPri);
    corpo->setObjectName(QStringLiteral("panCorpo"));
    auto *layCorpo = new QHBoxLayout(corpo);
    layCorpo->setContentsMargins(0, 0, 0, 0);
    layCorpo->setSpacing(2);
    // Paginas was created directly under panPri and moves into a container here, so that it can
    // share a horizontal layout with the payment panel.
    Paginas->setParent(corpo);
    layCorpo->addWidget(Paginas, 1);
    CriaPainelPagamento(corpo);
    layCorpo->addWidget(dsPag);
    panPri->layout()->addWidget(corpo);

    // The two payment-link grids are left out, matching cmEditarClick, which does nothing on their
    // pages.
    for (DataGrid *g : {Grid, gridDet, gridPend, gridRej, gridCont})
        connect(g, &DataGrid::rowActivated, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(Paginas, &QTabWidget::currentChanged, this, [this] {
        // Tab changes can already be signalled while the pages are being built. Testing Tab keeps
        // the handler quiet until the tables are open; from then on, a page is read again whenever
        // it is entered.
        if (Tab)
            protegido([this] {
                CarregaGrid(PaginaAtiva());
                AjustaBotoes();
            });
    });
    for (DataGrid *g : {Grid, gridDet, gridPend, gridVqAberto, gridRej, gridCont, gridVqErro})
        connect(g, &DataGrid::currentRowChanged, this, [this] {
            // Another row can mean another document status and another payment, so the buttons are
            // worked out again, and AjustaBotoes updates the payment panel at its end.
            if (Tab) protegido([this] { AjustaBotoes(); });
        });
}

void TfbVendas2::CriaPainelPagamento(QWidget *aDono) {
    dsPag = new QFrame(aDono);
    dsPag->setObjectName(QStringLiteral("dsPag"));
    dsPag->setFrameShape(QFrame::StyledPanel);
    dsPag->setFixedWidth(kLarguraPainelPag);
    auto *lay = new QVBoxLayout(dsPag);
    lay->setContentsMargins(4, 4, 4, 4);
    auto *titulo = new QLabel(QStringLiteral("Pagamento"), dsPag);
    titulo->setObjectName(QStringLiteral("lbPagamento"));
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    lay->addWidget(titulo);
    auto *rolagem = new QScrollArea(dsPag);
    rolagem->setObjectName(QStringLiteral("dpPag"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    dpPag = rolagem;
    FramePagamento = new TFramePagamento(rolagem);
    // A click in the payment frame takes the same path as F2 and the button on the orders page, so
    // the checks in OnClicouPagamento cover all three.
    FramePagamento->FOnClicouPagamento = [this](QObject *) { protegido([this] { OnClicouPagamento(); }); };
    rolagem->setWidget(FramePagamento);
    lay->addWidget(rolagem, 1);
    // Stays hidden until AtualizaPagamento finds a sale to show.
    dsPag->hide();
}

void TfbVendas2::AtualizaPagamento() {
    TDados *d = TDados::Dados();
    std::unique_ptr<qz::db::Table> t;
    // The sale is looked up only on the sales page. On other pages t stays null, and the panel
    // hides just as it does when no row is focused.
    if (d && d->DM() && PaginaAtiva() == pgVendas) t = TranFocada();
    // Tran also holds transactions that are not sales; the panel is shown for ttVenda alone.
    const bool venda = t && t->field(QStringLiteral("Tipo")).asInt() == ttVenda;
    dsPag->setVisible(venda);
    if (!venda) return;
    TqzPagEspecies pag;
    d->DM()->LoadPagEsp(t->field(QStringLiteral("ID")).asInt(), pag);
    // Reads from the row that t is positioned on, so the amounts passed to the frame all come from
    // the same sale as the payments loaded above.
    const auto valor = [&t](const char *aCampo) { return t->field(QLatin1String(aCampo)).asCurrency(); };
    FramePagamento->Load(pag, valor("Total"), valor("Desconto"), valor("tax_incluir"), valor("Frete"),
                         valor("Troco"), valor("CreditoUsado"), valor("Credito"), valor("Debito"),
                         t->field(QStringLiteral("Vq")).asBool());
}

void TfbVendas2::CriaBotoes() {
    // The selling commands lead the bar, so that a narrow window keeps them in sight; the page's own
    // commands sit on that page's bar.
    cmVendaCaixa = BarMgrBar1->insertLargeButton(cmNovo, QStringLiteral("cmVendaCaixa"),
                                                 QStringLiteral("Venda Caixa (PDV) - F3"));
    cmNovo->setText(QStringLiteral("&Pedido - F4"));
    cmNovo->setToolTip(QStringLiteral("Pedido - F4"));
    cmNovo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cmEditar->setToolTip(QStringLiteral("Editar Venda"));
    // The inherited delete command is hidden on this screen; cmCancelar, added next, is the way to
    // undo a sale.
    qz::widgets::CommandBar::showItem(cmApagar, false);
    cmCancelar =
        BarMgrBar1->insertLargeButton(cmAtualizar, QStringLiteral("cmCancelar"), QStringLiteral("&Cancelar"));
    cmImpRecibo = BarMgrBar1->insertLargeButton(cmAtualizar, QStringLiteral("cmImpRecibo"),
                                                QStringLiteral("Imprimir Recibo"));
    cmImpPedido = BarMgrBar1->insertLargeButton(cmAtualizar, QStringLiteral("cmImpPedido"),
                                                QStringLiteral("Imprimir Pedido"));
    qz::widgets::CommandBar::showItem(cmCfg, true);

    auto *barra = new TBarraVisualizacao(kForm, tsVendas);
    cmRes = barra->AddAlternativa("cmRes", QStringLiteral("Resumida"));
    cmDet = barra->AddAlternativa("cmDet", QString::fromUtf8("por Produto"));
    barra->AddEspaco();
    // The two pairs exclude within themselves only.
    cmSoCaixaAtual = barra->AddAlternativa("cmSoCaixaAtual", QStringLiteral("Vendas do caixa atual"), false);
    cmTodosCaixas = barra->AddAlternativa("cmTodosCaixas", QStringLiteral("Todas vendas"), false);
    barra->AddEspaco();
    CriaOpcoesExibir(barra);
    cmEmail = barra->AddBotao("cmEmail", QStringLiteral("Enviar por E-mail"));
    cmRyoshusho = barra->AddBotao("cmRyoshusho", QStringLiteral("Imprimir Ryoshusho"));
    cmSalvarPDF = barra->AddBotao("cmSalvarPDF", QStringLiteral("Salvar PDF"));
    barra->Termina();
    // Position 0 puts the bar above the grids already in the layout. The cast works because the
    // page helper in CriaPaginas gives each page a QVBoxLayout; a page with another layout would
    // yield null here.
    qobject_cast<QVBoxLayout *>(tsVendas->layout())->insertWidget(0, barra);
    auto *barraPend = new QWidget(tsPend);
    auto *layPend = new QHBoxLayout(barraPend);
    layPend->setContentsMargins(4, 2, 4, 2);
    cmPagamento = new QToolButton(barraPend);
    cmPagamento->setObjectName(QStringLiteral("cmPagamento"));
    cmPagamento->setText(QStringLiteral("Concluir Venda - F2"));
    layPend->addWidget(cmPagamento);
    cmSalvarPdf_Ped = new QToolButton(barraPend);
    cmSalvarPdf_Ped->setObjectName(QStringLiteral("cmSalvarPdf_Ped"));
    cmSalvarPdf_Ped->setText(QStringLiteral("  Salvar PDF  "));
    layPend->addWidget(cmSalvarPdf_Ped);
    cbFecharAuto = new QCheckBox(QStringLiteral("Fechar Autom."), barraPend);
    cbFecharAuto->setObjectName(QStringLiteral("cbFecharAuto"));
    layPend->addWidget(cbFecharAuto);
    layPend->addStretch();
    qobject_cast<QVBoxLayout *>(tsPend->layout())->insertWidget(0, barraPend);
    // Puts a strip with a single button on top of a page and returns the button, so that the
    // caller can keep and connect it.
    const auto barraPagina = [](QWidget *aPagina, const char *nome, const QString &caption) {
        auto *faixa = new QWidget(aPagina);
        auto *layFaixa = new QHBoxLayout(faixa);
        layFaixa->setContentsMargins(4, 2, 4, 2);
        auto *b = new QToolButton(faixa);
        b->setObjectName(QLatin1String(nome));
        b->setText(caption);
        layFaixa->addWidget(b);
        layFaixa->addStretch();
        qobject_cast<QVBoxLayout *>(aPagina->layout())->insertWidget(0, faixa);
        return b;
    };
    cmReenviaRej = barraPagina(tsRej, "cmReenviaRej", QStringLiteral("Emitir Novamente"));
    cmErroOK = barraPagina(tsVqErro, "cmErroOK", QStringLiteral("Remover da lista de erros"));

    // Commands refuse by throwing EVeltrin, and Qt does not support exceptions that leave a slot.
    // New commands should therefore be connected through this helper, or wrapped in protegido in
    // the same way.
    const auto liga = [this](QToolButton *b, auto acao) {
        connect(b, &QToolButton::clicked, this,
                [this, acao] { protegido([this, acao] { (this->*acao)(); }); });
    };
    liga(cmVendaCaixa, &TfbVendas2::cmVendaCaixaClick);
    liga(cmNovo, &TfbVendas2::cmNovoClick);
    liga(cmEditar, &TfbVendas2::cmEditarClick);
    liga(cmCancelar, &TfbVendas2::cmCancelarClick);
    liga(cmPagamento, &TfbVendas2::OnClicouPagamento);
    liga(cmReenviaRej, &TfbVendas2::cmReenviaRejClick);
    liga(cmErroOK, &TfbVendas2::cmErroOKClick);
    liga(cmImpRecibo, &TfbVendas2::cmImpReciboClick);
    liga(cmImpPedido, &TfbVendas2::cmImpPedidoClick);
    liga(cmSalvarPDF, &TfbVendas2::cmSalvarPDFClick);
    liga(cmSalvarPdf_Ped, &TfbVendas2::cmSalvarPdf_PedClick);
    liga(cmRyoshusho, &TfbVendas2::cmRyoshushoClick);
    liga(cmEmail, &TfbVendas2::cmEmailClick);
    liga(cmCfg, &TfbVendas2::cmCfgClick);
    // Connected to clicked and not to toggled: SetResumido sets the checked state of both buttons
    // itself, and that must not call it again.
    connect(cmRes, &QToolButton::clicked, this, [this] { protegido([this] { SetResumido(true); }); });
    connect(cmDet, &QToolButton::clicked, this, [this] { protegido([this] { SetResumido(false); }); });
    // Sets both buttons explicitly, so that exactly one scope is checked before the choice is
    // saved and the list filtered by it.
    const auto escopo = [this](bool todos) {
        cmTodosCaixas->setChecked(todos);
        cmSoCaixaAtual->setChecked(!todos);
        SalvaFiltro();
        FiltraDados();
    };
    connect(cmSoCaixaAtual, &QToolButton::clicked, this,
            [escopo] { protegido([escopo] { escopo(false); }); });
    connect(cmTodosCaixas, &QToolButton::clicked, this, [escopo] { protegido([escopo] { escopo(true); }); });
    // Unlike the buttons, the box reacts to toggled, so changes made by code are saved as well, in
    // the constructor and in AtualizaDireitos.
    connect(cbFecharAuto, &QCheckBox::toggled, this, [this] {
        protegido([this] {
            SalvaFiltro();
            RefreshPend();
        });
    });
}

void TfbVendas2::SalvaFiltro() {
    // 1 stands for all sales, 0 for the current register and 2 for neither button checked. The
    // constructor reads 0 and 2 alike, as the current register.
    IniLocal().setValue(kForm + QStringLiteral(".cmTodosCaixas"),
                        cmTodosCaixas->isChecked()    ? QStringLiteral("1")
                        : cmSoCaixaAtual->isChecked() ? QStringLiteral("0")
                                                      : QStringLiteral("2"));
    IniLocal().setValue(kForm + QStringLiteral(".cbFecharAuto"),
                        cbFecharAuto->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    SalvaIniLocal();
}

void TfbVendas2::MostraPagina(QWidget *aPagina, bool aVisivel) {
    // Besides saving work, this ends a loop: leaving a page fires currentChanged, which calls
    // AjustaBotoes, which calls back here for its pages. Once the visibility is as wanted, the
    // nested call stops.
    if (Paginas->pageVisible(aPagina) == aVisivel) return;
    // Qt would move to the next tab; the sales page is the one to come back to.
    if (!aVisivel && Paginas->currentWidget() == aPagina && aPagina != tsVendas &&
        Paginas->pageVisible(tsVendas))
        SetPaginaAtiva(pgVendas);
    Paginas->setPageVisible(aPagina, aVisivel);
}

int TfbVendas2::PaginaAtiva() const {
    // This is -1 when no tab is current. GetGrid and TabelaAtiva then fall back to the sales page,
    // and RefreshPend selects that page.
    return Paginas->currentIndex();
}

void TfbVendas2::SetPaginaAtiva(int aPagina) {
    Paginas->setCurrentIndex(aPagina);
}

void TfbVendas2::SetFiltroGrid(const QString &aFiltro) {
    // A filter set before the tables are open is only remembered; the first MostraVendas applies
    // it.
    FFiltroGrid = aFiltro;
    if (Tab) MostraVendas();
}

DataGrid *TfbVendas2::GetGrid() {
    switch (PaginaAtiva()) {
    case pgPend:
        return gridPend;
    case pgVqAberto:
        return gridVqAberto;
    case pgRej:
        return gridRej;
    case pgCont:
        return gridCont;
    case pgVqErro:
        return gridVqErro;
    default:
        // The sales page has two views, and this must agree with TabelaAtiva: EntradaBotoes takes
        // the page as empty if either the table or the grid row is missing. A new page needs a
        // case in both.
        return FResumido ? Grid : gridDet;
    }
}

qz::db::Table *TfbVendas2::TabelaAtiva() const {
    switch (PaginaAtiva()) {
    case pgPend:
        return tPend.get();
    case pgVqAberto:
        return tVqA.get();
    case pgRej:
        return tRej.get();
    case pgCont:
        return tCont.get();
    case pgVqErro:
        return tVqErro.get();
    default:
        return FResumido ? Tab.get() : tMovEst.get();
    }
}

void TfbVendas2::AbreTabelas() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    // The tables are kept while they belong to the database now open. If TDados has switched to
    // another store, they are all rebuilt on it, together with their ranges.
    if (Tab && &Tab->database() == &d->Db()) return;
    qz::db::Database &db = d->Db();
    const auto tran = [&db](const char *indice) {
        return std::make_unique<qz::db::Table>(db, QStringLiteral("Tran"), QLatin1String(indice));
    };
    Tab = tran("IVenDevDataHora");
    tMovEst =
        std::make_unique<qz::db::Table>(db, QStringLiteral("MovEst"), QStringLiteral("IVenDevDataHora"));
    // Orders and open payment links use separate table objects on the same index, because each
    // object has its own range and position.
    tPend = tran("IPagPendVqID");
    tVqA = tran("IPagPendVqID");
    tRej = tran("IVenDevCanceladoStatusNFE");
    tCont = tran("ICanceladoStatusNFE");
    tVqErro = tran("IStatusReembolsoCanceladoEm");
    tAuxPend = tran("IVqPagPendID");
    for (qz::db::Table *t : {Tab.get(), tMovEst.get(), tPend.get(), tVqA.get(), tRej.get(), tCont.get(),
                             tVqErro.get(), tAuxPend.get()})
        t->open();
    // Equal lower and upper values select the rows whose leading index fields match exactly. The
    // values must follow the field order of the index chosen above, so changing an index name
    // means revising its range.
    const TFaixaPagina p = FaixaPedidos(0);
    tPend->setRange(p.Faixa, p.Faixa);
    tVqA->setRange({Variant(true), Variant(true)}, {Variant(true), Variant(true)});
    tRej->setRange({Variant(true), Variant(false), Variant(kStatusNFERejeitada)},
                   {Variant(true), Variant(false), Variant(kStatusNFERejeitada)});
    tCont->setRange({Variant(false), Variant(kStatusNFEContingencia)},
                    {Variant(false), Variant(kStatusNFEContingencia)});
    tVqErro->setRange({Variant(kStatusReembolsoErro)}, {Variant(kStatusReembolsoErro)});
    // Selects orders still to be paid that are not payment links. This table has no grid: it
    // supplies the count for the tab caption, and that count decides whether the orders page is
    // shown.
    tAuxPend->setRange({Variant(false), Variant(true)}, {Variant(false), Variant(true)});
}

void TfbVendas2::MostraVendas() {
    TDados *d = TDados::Dados();
    // With no register open the session becomes -1, a value that no open register can have, since
    // those are greater than 0.
    const std::int32_t sessao = d && d->Estado.CaixaAberto > 0 ? d->Estado.CaixaAberto : -1;
    const TEscopoVendas e =
        EscopoVendas(!cmSoCaixaAtual->isChecked(), MostrarCancelados, MostrarDevolucoes, sessao);
    if (FResumido) {
        // The index is set before the range, because the range values are matched against the
        // fields of the current index. Only the view in use is prepared; SetResumido comes back
        // here when the other one is chosen.
        Tab->setIndex(e.IndiceResumo);
        Tab->setFilter(FiltroResumo(FFiltroGrid));
        Tab->setFiltered(true);
        Tab->setRange(e.Faixa, e.Faixa);
    } else {
        tMovEst->setIndex(e.IndiceDetalhe);
        tMovEst->setFilter(FiltroDetalhe(FFiltroGrid));
        tMovEst->setFiltered(true);
        tMovEst->setRange(e.Faixa, e.Faixa);
    }
    // The stacked page is switched before loading, so the grid that gets the rows is the one on
    // view.
    pgModo->setCurrentIndex(FResumido ? 0 : 1);
    CarregaGrid(pgVendas);
    // The focused sale may have gone or changed its payment.
    AtualizaPagamento();
}

void TfbVendas2::CarregaGrid(int aPagina) {
    if (!Tab) return;
    if (aPagina == pgVendas) {
        if (FResumido) {
            Tab->refresh();
            // The cut of the item text, the expanded sales and the two total options go into the
            // rows as they are built. Changing one of them therefore needs a reload, not just a
            // repaint.
            Recarrega(*Grid, LinhasResumo(*Tab, MaxLines, Expandidos,
                                          TOpcoesTotal{cmDescTot->isChecked(), cmMeioPagTot->isChecked()}));
        } else {
            tMovEst->refresh();
            Recarrega(*gridDet, ComDadosDaVenda(LinhasDetalhe(*tMovEst), tMovEst->database()));
        }
        return;
    }
    // The table and the grid are chosen by two parallel chains that must list the same pages. An
    // index not named in them ends at tVqErro and gridVqErro.
    qz::db::Table *t = aPagina == pgPend       ? tPend.get()
                       : aPagina == pgVqAberto ? tVqA.get()
                       : aPagina == pgRej      ? tRej.get()
                       : aPagina == pgCont     ? tCont.get()
                                               : tVqErro.get();
    DataGrid *g = aPagina == pgPend       ? gridPend
                  : aPagina == pgVqAberto ? gridVqAberto
                  : aPagina == pgRej      ? gridRej
                  : aPagina == pgCont     ? gridCont
                                          : gridVqErro;
    t->refresh();
    // The links grid shows a StatusVq column, so its rows go through LinhasLinks, here as in
    // RefreshPend; the other grids take the table's rows directly.
    Recarrega(*g, g == gridVqAberto ? LinhasLinks(*t) : GridSnapshot::of(*t));
}

void TfbVendas2::Recarrega(DataGrid &aGrid, GridSnapshot aLinhas) {
    // A reload keeps the row the user stands on.
    const std::int32_t foco = aGrid.currentValue(QStringLiteral("ID")).toInt();
    // Both the ID and the position are taken before setSnapshot replaces the rows. The ID finds
    // the same record again, and the old position only tells focaLinha where to look first. An ID
    // of 0 means no row was focused.
    const int perto = aGrid.currentDataRow();
    aGrid.setSnapshot(std::move(aLinhas));
    if (foco != 0) focaLinha(aGrid, QStringLiteral("ID"), foco, perto);
}

void TfbVendas2::FiltraDados() {
    // This is the one place that opens the tables, which makes FiltraDados the entry point for a
    // new screen or a change of store; Refresh does nothing until it has run.
    AbreTabelas();
    if (!Tab) return;
    // A single scope right leaves that scope only.
    if (cmSoCaixaAtual->isEnabled() != cmTodosCaixas->isEnabled()) {
        // Reached when exactly one of the buttons is enabled, which AjustaBotoes decides. If only
        // the current register is allowed, that button is checked and the other cleared, whatever
        // was saved before.
        cmSoCaixaAtual->setChecked(cmSoCaixaAtual->isEnabled());
        cmTodosCaixas->setChecked(cmTodosCaixas->isEnabled());
    }
    // Covers the case where neither button is checked, so that MostraVendas has a definite scope.
    if (!cmSoCaixaAtual->isChecked() && !cmTodosCaixas->isChecked()) cmSoCaixaAtual->setChecked(true);
    Paginas->setTabText(pgVendas, QStringLiteral("  Vendas  "));
    RefreshPend();
    MostraVendas();
}

void TfbVendas2::Refresh() {
    if (!Tab) return;
    RefreshPend();
    // The open register may have changed since the last look.
    MostraVendas();
}

void TfbVendas2::RefreshPend() {
    if (!Tab) return;
    for (auto [t, w, g] : {std::tuple{tRej.get(), tsRej, gridRej}, std::tuple{tCont.get(), tsCont, gridCont},
                           std::tuple{tVqErro.get(), tsVqErro, gridVqErro}}) {
        // For these three pages having rows is the condition for being shown: the tab appears with
        // the first rejected note, contingency note or link error and goes with the last one.
        t->refresh();
        MostraPagina(w, !t->isEmpty());
        Recarrega(*g, GridSnapshot::of(*t));
    }
    tPend->refresh();
    Recarrega(*gridPend, GridSnapshot::of(*tPend));
    tVqA->refresh();
    // The count is taken after the refresh, so the caption and the grid filled next describe the
    // same rows.
    Paginas->setTabText(pgVqAberto, CaptionLinks(tVqA->recordCount()));
    Recarrega(*gridVqAberto, LinhasLinks(*tVqA));
    tAuxPend->refresh();
    TDados *d = TDados::Dados();
    if (!d || !d->TemDireitoAtual(drVerPedidos)) {
        MostraPagina(tsPend, false);
        return;
    }
    // Counted on tAuxPend and not on tPend, whose range comes from FaixaPedidos and need not match
    // what the caption should count.
    const std::int64_t n = tAuxPend->recordCount();
    Paginas->setTabText(pgPend, CaptionPedidos(n));
    QFont semi = Paginas->font();
    semi.setWeight(QFont::DemiBold);
    // With no orders waiting, an invalid colour and a default font take the emphasis away again.
    Paginas->setTabLook(tsPend, n > 0 ? kCorEmAberto : QColor(), n > 0 ? semi : QFont());
    // With orders waiting the page is shown in either case. With none, it closes if cbFecharAuto
    // is checked and stays open if it isn't.
    MostraPagina(tsPend, n > 0 || !cbFecharAuto->isChecked());
    Paginas->setTabsHidden(false);
    // The steps above may have hidden the page the user was on, or no page may be current yet; the
    // sales page takes over in both cases.
    if (PaginaAtiva() < 0 || !Paginas->pageVisible(Paginas->currentWidget())) SetPaginaAtiva(pgVendas);
    AjustaBotoes();
}

void TfbVendas2::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    // Runs before the test below because it ends in AjustaBotoes, which applies the new rights to
    // the scope buttons and to the visibility of tsVendas. FiltraDados needs those enabled states
    // too.
    AplicaOpcoesExibir();
    // Without either scope the sales sheet goes, and the orders page may not close by itself.
    if (!Paginas->pageVisible(tsVendas)) {
        // Unchecking fires the toggled handler, so the new state is saved and the orders page is
        // evaluated again at once.
        cbFecharAuto->setChecked(false);
        cbFecharAuto->hide();
    }
    CarregaCores();
    FiltraDados();
}

void TfbVendas2::SetResumido(bool aResumido) {
    // Set before anything else, because GetGrid, TabelaAtiva and the calls below choose between
    // the two views by this flag.
    FResumido = aResumido;
    cmRes->setChecked(aResumido);
    cmDet->setChecked(!aResumido);
    if (IFrameHost *h = FrameHost()) h->GravaCfgFormBool(kForm, QStringLiteral("modoresumido"), aResumido);
    AplicaOpcoesExibir();
    if (Tab) MostraVendas();
}

void TfbVendas2::SetMaxLines(int aValor) {
    // Clamped before the comparison, so that asking for 0 while already at 1 counts as no change
    // and saves nothing.
    aValor = std::clamp(aValor, kMaxLinhasMin, kMaxLinhasMax);
    if (aValor == MaxLines) return;
    MaxLines = aValor;
    if (IFrameHost *h = FrameHost()) h->GravaCfgFormInt(kForm, QStringLiteral("MaxLines"), aValor);
    // With a font 16 pixels high and 3 lines, the row becomes 16 * 3 + 20 = 68 pixels. The same
    // formula is used in CriaPaginas, and the reload that follows cuts the item text to the new
    // number of lines.
    Grid->setRowHeight(Grid->fontMetrics().height() * MaxLines + kAlturaExtraResumo);
    CarregaGrid(pgVendas);
}

void TfbVendas2::processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) {
    TFrmBase::processKeyDown(Sender, Key, Shift);
    // Read after the base class has run, so if it consumed the key by setting it to 0, no case
    // below matches.
    const int tecla = Key;
    const auto faz = [this, &Key](void (TfbVendas2::*acao)()) {
        // The key is cleared before the action starts, so it counts as handled even when the
        // command refuses by throwing.
        Key = 0;
        protegido([this, acao] { (this->*acao)(); });
    };
    switch (tecla) {
    case Qt::Key_F2:
        // F2 needs no test of a button's state, because OnClicouPagamento checks the right and the
        // page itself. F3 and F4 follow their buttons.
        faz(&TfbVendas2::OnClicouPagamento);
        break;
    case Qt::Key_F3:
        if (cmVendaCaixa->isEnabled()) faz(&TfbVendas2::cmVendaCaixaClick);
        break;
    case Qt::Key_F4:
        if (cmNovo->isEnabled()) faz(&TfbVendas2::cmNovoClick);
        break;
    default:
        break;
    }
}

bool TfbVendas2::_PodeVender() {
    TDados *d = TDados::Dados();
    if (!d) return false;
    // No local setting skips these checks: they guard the fiscal rules.
    if (!d->SATAtivo() && d->TemVendaHomo()) {
        TCancelarHomMsg m{
            QString::fromUtf8("Cancelar transação feita em modo homologação."),
            QString::fromUtf8("Existe uma transação feita em modo homologação."),
            QString::fromUtf8("Toda transação feita em modo homologação precisa ser cancelada."),
            QString::fromUtf8("Cancele a transação realizada para poder realizar outra operação.")};
        Dialogo(DialogosDados().TFrmNFCeCancelarHomo_ExisteVendaHomo,
                "TFrmNFCeCancelarHomo.ExisteVendaHomo")(m);
        // False is returned whatever is done in the dialog, so the user starts the sale again
        // after cancelling the pending transaction.
        return false;
    }
    return true;
}

void TfbVendas2::Localiza(const QString &aUID) {
    TDados *d = TDados::Dados();
    if (!d) return;
    qz::db::Table t(d->Db(), QStringLiteral("Tran"), QStringLiteral("IUID"));
    t.open();
    if (!t.findKey({Variant(aUID)})) return;
    const int id = t.field(QStringLiteral("ID")).asInt();
    const bool pend = t.field(QStringLiteral("PagPend")).asBool();
    // Orders not yet paid are looked for in their own grid, the others in the current sales view.
    // Only the row is focused; a caller that needs the page to change must do so itself, as
    // cmNovoClick does.
    DataGrid *g = pend ? gridPend : FResumido ? Grid : gridDet;
    // In the item view a sale may fill several rows, and the first of them gets the focus.
    focaLinha(*g, g == gridDet ? QStringLiteral("Tran") : QStringLiteral("ID"), id);
}

void TfbVendas2::cmVendaCaixaClick() {
    TDados *d = TDados::Dados();
    if (!d || !_PodeVender()) return;
    d->MostrarVqAoAtualizar = false;
    std::uint8_t r = 0;
    do {
        qz::Guid uid;
        r = d->NovaVenda(uid, 0, false, false, 1);
        // If the after-sale screen is switched off, a finished sale (1) is treated as a request
        // for another (2), so the register keeps opening new sales until NovaVenda returns 0 or 3.
        // Results of 1, 1 and 0 mean two sales and a third that was left.
        if (r == 1 && !ConfigGlobal().TelaPosVenda_Mostrar) r = 2;
        if (r != 0) {
            // The list is reloaded within the loop, so that Localiza can find the sale just made
            // before the next one opens.
            MostraVendas();
            Localiza(TqzMovEst::GuidTexto(uid));
        }
    } while (r == 2);
    RefreshPend();
    // cmEditarClick works on the focused row, which is why the new sale was located first.
    if (r == 3) cmEditarClick();
}

void TfbVendas2::cmNovoClick() {
    TDados *d = TDados::Dados();
    if (!d || !_PodeVender()) return;
    d->MostrarVqAoAtualizar = false;
    qz::Guid uid;
    const std::uint8_t r = d->NovaVenda(uid, 0, true, false, 1);
    if (r == 0) return;
    Refresh();
    // Result 2 asks for another order and opens it by calling this method again. The local r is
    // still 2 when that call returns, so the edit step below isn't taken for the earlier order.
    if (r == 2) cmNovoClick();
    if (r == 3) {
        // The page is switched first, because IDFocado reads the grid of the active page; then the
        // order is focused, and only then edited.
        SetPaginaAtiva(pgPend);
        Localiza(TqzMovEst::GuidTexto(uid));
        cmEditarClick();
    }
}

std::int32_t TfbVendas2::IDFocado() const {
    switch (PaginaAtiva()) {
    case pgVendas:
        // Returns the number of the sale in either view, taking it from Tran when the rows are
        // items. With no focused row the result is 0, which callers treat as nothing to do.
        return FResumido ? Grid->currentValue(QStringLiteral("ID")).toInt()
                         : gridDet->currentValue(QStringLiteral("Tran")).toInt();
    default: {
        DataGrid *g = const_cast<TfbVendas2 *>(this)->GetGrid();
        return g ? g->currentValue(QStringLiteral("ID")).toInt() : 0;
    }
    }
}

bool TfbVendas2::FocadoVq() const {
    // Item rows stand for parts of a sale, so the flag is read from the sale's Tran record. The
    // other grids carry it in their own rows, where a missing value reads as false.
    if (PaginaAtiva() == pgVendas && !FResumido) {
        TDados *d = TDados::Dados();
        const std::int32_t id = IDFocado();
        if (!d || id == 0) return false;
        qz::db::Table t(d->Db(), QStringLiteral("Tran"), QStringLiteral("IID"));
        t.open();
        return t.findKey({Variant(id)}) && t.field(QStringLiteral("Vq")).asBool();
    }
    DataGrid *g = const_cast<TfbVendas2 *>(this)->GetGrid();
    return g && g->currentValue(QStringLiteral("Vq")).toBool();
}

void TfbVendas2::cmEditarClick() {
    TDados *d = TDados::Dados();
    const int p = PaginaAtiva();
    if (!d || p == pgVqAberto || p == pgVqErro) return;
    d->MostrarVqAoAtualizar = false;
    const std::int32_t id = IDFocado();
    // Sales paid by link are not opened from the sales and orders pages. On the rejected and
    // contingency pages that test isn't made, and the document opens either way.
    if (id == 0 || ((p == pgVendas || p == pgPend) && FocadoVq())) return;
    d->EditarTran(id, false);
    Refresh();
}

void TfbVendas2::cmCancelarClick() {
    TDados *d = TDados::Dados();
    const std::int32_t id = IDFocado();
    // The right is checked again here, so the command holds by itself and doesn't depend on the
    // button having been disabled. The lists are reloaded only if CancelaTran reports success.
    if (!d || id == 0 || !d->TemDireitoAtual(drCancelarTran)) return;
    if (d->CancelaTran(id, true)) Refresh();
}

void TfbVendas2::OnClicouPagamento() {
    TDados *d = TDados::Dados();
    if (!d || !d->TemDireitoAtual(drPagarPedido)) return;
    const std::int32_t id = IDFocado();
    const int p = PaginaAtiva();
    if (id != 0 && p != pgVqAberto && p != pgVqErro) {
        // The row is read again from Tran instead of trusting the grid, whose snapshot may be
        // older than the record. If the sale has gone, the lookup throws and nothing is opened.
        auto tran = tranPorID(*d, id);
        qz::db::Table &t = *tran;
        const QString recusa = RecusaEditarPagamento({p, t.field(QStringLiteral("TipoNFE")).asInt(),
                                                      t.field(QStringLiteral("ChaveNFE")).asString(),
                                                      t.field(QStringLiteral("PagPend")).asBool()},
                                                     d->TemDireitoAtual(drAlterarPagamento));
        // An empty text means the payment may be edited; otherwise the text itself is the message
        // shown for the refusal.
        if (!recusa.isEmpty()) throw EVeltrin(recusa);
        // A payment-link sale is paid through its link.
        const bool vq = t.field(QStringLiteral("Vq")).asBool();
        if (p == pgPend) {
            // Completing an order makes it a sale, so it has to pass _PodeVender like a new one.
            // The branches for documents that are already sales don't ask for that.
            if (!vq && _PodeVender()) d->EditarPagamento(id);
        } else if (p == pgRej || p == pgCont) {
            if (!vq) d->EditarPagamento(id);
        } else if (t.field(QStringLiteral("Tipo")).asInt() == ttVenda && !vq) {
            d->EditarPagamento(id);
        }
    }
    // Reached also when no branch opened the payment, so F2 on a page without a payable row simply
    // reloads the lists.
    Refresh();
}

void TfbVendas2::cmReenviaRejClick() {
    TDados *d = TDados::Dados();
    if (!d || PaginaAtiva() != pgRej) return;
    const std::int32_t id = IDFocado();
    if (id == 0) return;
    auto tran = tranPorID(*d, id);
    qz::db::Table &t = *tran;
    const qz::Guid uid = t.field(QStringLiteral("UID")).asGuid();
    // Both refusals come before ReemitirNFCe, so a blocked document is left exactly as it was.
    if (d->DM()->consultaQtdRej(uid))
        throw EVeltrin(
            QString::fromUtf8("Você atingiu 20 tentativas de emissão desta NF. \r"
                              "Devido às regras da Sefaz, a emissão desta NF pode ser bloqueada por "
                              "conta do consumo indevido dos servidores.\r"
                              "Entre em contato com o suporte do Programa QEL e solicite ajuda!"));
    qz::db::Table nfe(d->Db(), QStringLiteral("NFE"), QStringLiteral("ITran"));
    nfe.open();
    // A sale may have several NFE records, so all those under its UID are examined. One with the
    // late-authorised status in either StatusNF or Status is enough to stop the emission.
    nfe.setRange({Variant(TqzMovEst::GuidTexto(uid))}, {Variant(TqzMovEst::GuidTexto(uid))});
    for (nfe.first(); !nfe.eof(); nfe.next())
        if (nfe.field(QStringLiteral("StatusNF")).asInt() == kStatusNFEAutorizadoForaPrazo ||
            nfe.field(QStringLiteral("Status")).asInt() == kStatusNFEAutorizadoForaPrazo)
            throw EVeltrin(QString::fromUtf8("Este documento está com o status de autorizado fora do prazo.\r"
                                             "Entre em contato com o suporte fiscal do Programa Qel"));
    d->CM().ReemitirNFCe(uid);
    const QString texto = TqzMovEst::GuidTexto(uid);
    // The list is kept free of duplicates, so emitting the same sale again doesn't queue it twice.
    if (!d->TranList.contains(texto)) d->TranList << texto;
    RefreshPend();
}

void TfbVendas2::cmErroOKClick() {
    TDados *d = TDados::Dados();
    if (!d || PaginaAtiva() != pgVqErro) return;
    const std::int32_t id = IDFocado();
    if (id == 0) return;
    auto tran = tranPorID(*d, id);
    qz::db::Table &t = *tran;
    t.edit();
    // The new status lies outside the range of tVqErro, so the record drops out of the list on the
    // next refresh while staying in the table. When it was the last one, RefreshPend also hides
    // the page.
    t.field(QStringLiteral("StatusReembolso")).setInt(kStatusReembolsoRemovido);
    t.post();
    RefreshPend();
}

std::int64_t TfbVendas2::HotID() const {
    // 0 means that no cell is hot, the same value the tracker's callback gives for cells that
    // don't react.
    return FHot ? FHot->hotId() : 0;
}

bool TfbVendas2::PintaCelulaResumo(const qz::widgets::CellDrawInfo &c) {
    const GridColumn &col = Grid->columns().at(size_t(c.index.column()));
    // The data row is asked for by role, because the visible row number can differ from it once
    // the grid is sorted. Rows without data give a negative value and are left to the grid's own
    // drawing.
    const int linha = c.index.data(qz::widgets::GridModel::DataRowRole).toInt();
    if (linha < 0) return false;
    const GridSnapshot &s = Grid->model()->snapshot();
    const auto campo = [&](const char *nome) {
        const int i = s.fieldIndex(QLatin1String(nome));
        // A field missing from the snapshot yields an empty value, so the cell is drawn as if it
        // were false, 0 or blank.
        return i < 0 ? QVariant() : s.row(linha)[size_t(i)];
    };
    const bool cancelado = campo("Cancelado").toBool();
    QPainter &p = *c.painter;
    p.save();
    p.fillRect(c.rect, c.selected ? Grid->palette().highlight() : Grid->palette().base());
    QFont f = Grid->font();
    // The colour table's entry for the column, unless the row is selected.
    const QColor texto = c.selected                ? Grid->palette().highlightedText().color()
                         : col.fontColor.isValid() ? col.fontColor
                                                   : Grid->palette().text().color();
    bool pintou = true;
    if (col.field == QLatin1String("StatusNFE")) {
        PintaStatusNFE(p, c.contentRect, campo("StatusNFE").toInt(), true, texto);
    } else if (col.field == QLatin1String("Descricao")) {
        // The stored lines, not the display text (which joins them with its own separator).
        const std::int32_t id = campo("ID").toInt();
        // The full description decides whether the mark is shown, so a sale already expanded still
        // gets the mark that collapses it.
        const bool mais = DescricaoTemMais(campo("DescricaoCompleta").toString(), MaxLines);
        const TMarcaItens marca = !mais                     ? TMarcaItens::Nenhuma
                                  : Expandidos.contains(id) ? TMarcaItens::Expandida
                                                            : TMarcaItens::Recolhida;
        const TCelulaTran celula{&p,         c.rect,    c.contentRect, Grid->font(), Grid->palette(),
                                 c.selected, cancelado, col.fontColor};
        PintaCelulaItens(celula, campo("Descricao").toString(), true, marca, mais && id == HotID());
    } else if (col.field == QLatin1String("TotalFinal")) {
        // The first line is the total and the rest are notes below it. A text of two lines is
        // drawn with the first at normal size, struck out if the sale is cancelled, and the second
        // in 7 points underneath.
        const QStringList l = campo("TotalFinalTexto").toString().split(u'\n');
        const QRect r = c.rect.adjusted(0, 2, -4, 0);
        QFont primeira = f;
        primeira.setStrikeOut(cancelado);
        p.setFont(primeira);
        p.setPen(texto);
        const int alt = p.fontMetrics().height();
        p.drawText(QRect(r.left(), r.top(), r.width(), alt), Qt::AlignRight | Qt::AlignTop, l.value(0));
        QFont menor = f;
        menor.setPointSize(7);
        p.setFont(menor);
        // Red is the default for the small lines. It gives way to the selection colour, which must
        // stay readable, and to a colour the user has set for the column.
        p.setPen(c.selected || col.fontColor.isValid() ? texto : kCorCancelado);
        p.drawText(QRect(r.left(), r.top() + alt, r.width(), r.height() - alt), Qt::AlignRight | Qt::AlignTop,
                   l.mid(1).join(u'\n'));
        if (cmMeioPagTot->isChecked()) ::PintaIconesPagamento(p, c.rect, campo("ids_pagto").toString());
    } else if (col.field == QLatin1String("Pago")) {
        // The amount stays money for sorting and export; the cell shows its words.
        const QString pago = campo("PagoTexto").toString();
        if (campo("PagPend").toBool()) {
            // Fills over the background painted earlier, selection included, so an unpaid order
            // stays blue even on the selected row.
            p.fillRect(c.rect, kCorEmAberto);
            p.setPen(Qt::white);
        } else {
            f.setStrikeOut(cancelado);
            p.setFont(f);
            p.setPen(cancelado ? kCorCancelado : texto);
        }
        p.drawText(c.contentRect, Qt::AlignRight | Qt::AlignVCenter, pago);
    } else if (cancelado && (col.field == QLatin1String("Total") || col.field == QLatin1String("Desconto") ||
                             col.field == QLatin1String("Debito") || col.field == QLatin1String("Tipo"))) {
        f.setStrikeOut(true);
        p.setFont(f);
        p.setPen(kCorCancelado);
        p.drawText(c.contentRect,
                   (col.field == QLatin1String("Tipo") ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                   c.text);
    } else {
        // Any other column is left to the grid. The painter state is still restored below, so the
        // grid draws with its own font and pen.
        pintou = false;
    }
    p.restore();
    return pintou;
}

bool TfbVendas2::PintaCelulaDetalhe(const qz::widgets::CellDrawInfo &c) {
    const GridColumn &col = gridDet->columns().at(size_t(c.index.column()));
    const int linha = c.index.data(qz::widgets::GridModel::DataRowRole).toInt();
    const GridSnapshot &s = gridDet->model()->snapshot();
    if (col.field == QLatin1String("StatusNFE")) {
        // The badge alone: the column is narrow.
        const int status = s.fieldIndex(QStringLiteral("StatusNFE"));
        if (linha < 0 || status < 0) return false;
        QPainter &p = *c.painter;
        p.save();
        p.fillRect(c.rect, c.selected ? gridDet->palette().highlight() : gridDet->palette().base());
        // Drawn without the status text and therefore with no text colour, unlike the same cell in
        // the summary grid.
        PintaStatusNFE(p, c.contentRect, s.row(linha)[size_t(status)].toInt(), false, QColor());
        p.restore();
        return true;
    }
    // Only these two columns show a cancellation in this view. Everything else, and rows that are
    // not cancelled, returns false and gets the normal drawing.
    if (col.field != QLatin1String("TipoTran") && col.field != QLatin1String("Descr")) return false;
    const int cancelado = s.fieldIndex(QStringLiteral("Cancelado"));
    if (linha < 0 || cancelado < 0 || !s.row(linha)[size_t(cancelado)].toBool()) return false;
    QPainter &p = *c.painter;
    p.save();
    p.fillRect(c.rect, c.selected ? gridDet->palette().highlight() : gridDet->palette().base());
    QFont f = gridDet->font();
    f.setStrikeOut(true);
    p.setFont(f);
    p.setPen(kCorCancelado);
    p.drawText(c.contentRect, Qt::AlignLeft | Qt::AlignVCenter, c.text);
    p.restore();
    return true;
}

void TfbVendas2::CriaOpcoesExibir(TBarraVisualizacao *aBarra) {
    cmExibir = aBarra->BotaoExibir();
    pmExibir = aBarra->MenuExibir();
    // The last argument is the state used when nothing has been saved: returns are shown by
    // default, cancelled sales are not.
    cmMostrarDev =
        aBarra->AddOpcao("cmMostrarDev", QString::fromUtf8("Mostrar devoluções na lista de vendas"), true);
    cmCancelados = aBarra->AddOpcao("mostrarcancelados", QStringLiteral("Mostrar vendas canceladas"), false);
    cmMostrarFin =
        aBarra->AddOpcao("cmMostrarFin", QStringLiteral("Mostrar informações de custo / lucro"), true);
    cmMostrarComissao =
        aBarra->AddOpcao("cmMostrarComissao", QString::fromUtf8("Mostrar informações de comissão"), true);
    cmObs = aBarra->AddOpcao("cmObs", QString::fromUtf8("Mostrar Observações"), true);
    cmDescTot = aBarra->AddOpcao("cmDescTot", QStringLiteral("Mostrar Desconto abaixo do Total"), true);
    cmMeioPagTot = aBarra->AddOpcao(
        "cmMeioPagTot", QString::fromUtf8("Mostrar ícone do Meio de Pagamento junto ao Total"), true);
    pmExibir->addSeparator();
    QAction *cores = pmExibir->addAction(QStringLiteral("Alterar layout das cores do Grid"));
    cores->setObjectName(QStringLiteral("cmCores"));
    // FResumido is read at the moment of the click, so the colours edited belong to the view then
    // on screen.
    connect(cores, &QAction::triggered, this, [this] { protegido([this] { EditaCores(FResumido); }); });

    for (QAction *a :
         {cmMostrarDev, cmCancelados, cmMostrarFin, cmMostrarComissao, cmObs, cmDescTot, cmMeioPagTot})
        connect(a, &QAction::toggled, this, [this, a] {
            protegido([this, a] {
                // The two flags are copied on each toggle because MostraVendas and
                // AplicaOpcoesExibir read the flags and not the actions. Showing cancelled sales
                // or returns changes which records are selected, so it needs FiltraDados; the
                // other options only change how the loaded ones look.
                MostrarCancelados = cmCancelados->isChecked();
                MostrarDevolucoes = cmMostrarDev->isChecked();
                AplicaOpcoesExibir();
                if (!Tab) return;
                if (a == cmCancelados || a == cmMostrarDev)
                    FiltraDados();
                else
                    CarregaGrid(pgVendas);
            });
        });
}

void TfbVendas2::AplicaOpcoesExibir() {
    for (const char *c : {"Cancelado", "CanceladoPor", "CanceladoEm"})
        Grid->setColumnVisible(QLatin1String(c), MostrarCancelados);
    // With returns left out there is just one kind of transaction to list, so the type column of
    // both views is hidden.
    Grid->setColumnVisible(QStringLiteral("Tipo"), MostrarDevolucoes);
    gridDet->setColumnVisible(QStringLiteral("TipoTran"), MostrarDevolucoes);
    Grid->setColumnVisible(QStringLiteral("Obs"), cmObs->isChecked());
    gridDet->setPreviewVisible(cmObs->isChecked());
    // The total's options act on the summary view, the financial ones on the items.
    for (QAction *a : {cmDescTot, cmMeioPagTot})
        a->setEnabled(FResumido);
    TDados *d = TDados::Dados();
    // The kind of note is worth a column only if the store issues both NFe and NFCe. With the
    // store closed the column is hidden.
    Grid->setColumnVisible(QStringLiteral("TipoNF"), d && d->DBAberto() && d->NFeAtivo() && d->NFCeAtivo());
    const bool fiscal = d && d->DBAberto() && d->NFAtivo() && ConfigGlobal().PaisBrasil();
    for (DataGrid *g : {Grid, gridDet})
        g->setColumnVisible(QStringLiteral("StatusNFE"), fiscal);
    // Comes last because the cost and commission columns depend on options as well as rights, and
    // both are combined there.
    AjustaBotoes();
}

TEntradaBotoes TfbVendas2::EntradaBotoes() const {
    TEntradaBotoes e;
    TDados *d = TDados::Dados();
    e.Pagina = PaginaAtiva();
    e.Resumido = FResumido;
    // Captures the pointer by value and answers false when there is no TDados, so the decision
    // function can ask for any right without knowing about the store.
    e.TemDireito = [d](int r) { return d && d->TemDireitoAtual(r); };
    e.Japao = ConfigGlobal().PaisNorm().compare(QLatin1String("JP"), Qt::CaseInsensitive) == 0;
    e.Brasil = ConfigGlobal().PaisBrasil();
    e.NavegadorOk = ChromiumOk();
    e.MostrarFin = cmMostrarFin->isChecked();
    e.MostrarComissao = cmMostrarComissao->isChecked();
    if (d && d->DBAberto()) {
        e.NFAtivo = d->NFAtivo() && ConfigGlobal().PaisBrasil();
        e.NFCeAtivo = d->NFCeAtivo();
        e.NFeAtivo = d->NFeAtivo();
    }
    DataGrid *g = const_cast<TfbVendas2 *>(this)->GetGrid();
    // An empty page returns early with the document fields at their defaults, and no cell is read
    // from a missing row.
    e.Vazio = !TabelaAtiva() || !g || g->currentDataRow() < 0;
    if (e.Vazio) return e;
    switch (e.Pagina) {
    case pgVendas:
        if (FResumido) {
            e.StatusNFE = g->currentValue(QStringLiteral("StatusNFE")).toInt();
            e.TipoNFE = g->currentValue(QStringLiteral("TipoNFE")).toInt();
        } else {
            e.StatusNFE = g->currentValue(QStringLiteral("StatusNFE")).toInt();
            // The item row supplies the status, but the document type is taken from the sale's own
            // record. If the sale is no longer found, the default type stays.
            if (auto t = TranFocada()) e.TipoNFE = t->field(QStringLiteral("TipoNFE")).asInt();
        }
        break;
    case pgPend:
        // Orders don't supply a status from the row here; the value depends only on whether fiscal
        // notes are active.
        e.StatusNFE = e.NFAtivo ? 1 : 0;
        break;
    case pgRej:
    case pgCont:
        e.StatusNFE = g->currentValue(QStringLiteral("StatusNFE")).toInt();
        e.TipoNFE = g->currentValue(QStringLiteral("TipoNFE")).toInt();
        break;
    default:
        break;
    }
    return e;
}

void TfbVendas2::AjustaBotoes() {
    // The global qualifier is needed: without it the name would resolve to this method, which
    // takes no arguments. All decisions are made in that function, so the rules are changed there
    // and not in the lines below.
    const TEstadoBotoes e = ::AjustaBotoes(EntradaBotoes());
    const auto aplica = [](QWidget *b, const TBotaoVendas &v) {
        qz::widgets::CommandBar::showItem(b, v.Visivel);
        b->setEnabled(v.Habilitado);
    };
    aplica(cmVendaCaixa, e.VendaCaixa);
    aplica(cmNovo, e.Novo);
    aplica(cmCancelar, e.Cancelar);
    aplica(cmPagamento, e.Pagamento);
    aplica(cmImpRecibo, e.ImpRecibo);
    aplica(cmImpPedido, e.ImpPedido);
    aplica(cmEmail, e.Email);
    aplica(cmRyoshusho, e.Ryoshusho);
    aplica(cmSoCaixaAtual, e.SoCaixaAtual);
    aplica(cmTodosCaixas, e.TodosCaixas);
    cmMostrarFin->setVisible(e.OpMostrarFin.Visivel);
    cmMostrarFin->setEnabled(e.OpMostrarFin.Habilitado);
    cmMostrarComissao->setVisible(e.OpMostrarComissao.Visivel);
    cmMostrarComissao->setEnabled(e.OpMostrarComissao.Habilitado);
    for (const char *c : {"CustoT", "Lucro"})
        gridDet->setColumnVisible(QLatin1String(c), e.ColunasFin);
    for (const char *c : {"Comissao", "ComissaoPerc", "ComissaoLucro"})
        gridDet->setColumnVisible(QLatin1String(c), e.ColunasComissao);
    // Hiding a page can change the current one and so run this method again from the tab signal.
    // MostraPagina returns at once when nothing changes, which brings the nesting to an end.
    MostraPagina(tsVendas, e.PaginaVendas);
    MostraPagina(tsVqAberto, e.PaginaLinks);
    Paginas->setVisible(e.Paginas);
    // Follows the page changes, so the panel is judged by the page that is finally active.
    AtualizaPagamento();
}

std::unique_ptr<qz::db::Table> TfbVendas2::TranFocada() const {
    TDados *d = TDados::Dados();
    const std::int32_t id = IDFocado();
    if (!d || id == 0) return nullptr;
    auto t = std::make_unique<qz::db::Table>(d->Db(), QStringLiteral("Tran"), QStringLiteral("IID"));
    t->open();
    // Returns null for a sale that has gone, where tranPorID throws. It suits callers that run on
    // every row change and should just show nothing.
    if (!t->findKey({Variant(id)})) return nullptr;
    return t;
}

void TfbVendas2::cmImpReciboClick() {
    if (!ConfereRecibo(TipoDocRecibo::Venda, true)) return;
    const int p = PaginaAtiva();
    // On the rejected, contingency and link error pages the pointer stays null, so the command
    // ends with the message that there is no receipt.
    auto t = p == pgVendas || p == pgPend || p == pgVqAberto ? TranFocada() : nullptr;
    if (!t) {
        MsgInfo(kMsgSemRecibo);
        return;
    }
    // The print command is a slot that may be unset; it is tested before the call, and nothing
    // happens if no one has filled it.
    if (DialogosDados().TdmComp_Imprime)
        DialogosDados().TdmComp_Imprime(TqzMovEst::GuidTexto(t->field(QStringLiteral("UID")).asGuid()),
                                        false);
}

void TfbVendas2::cmImpPedidoClick() {
    const int p = PaginaAtiva();
    if (p != pgPend && p != pgVqAberto) return;
    // The page is checked before ConfereRecibo, so on a page without orders no question about the
    // print setup can come up.
    if (!ConfereRecibo(TipoDocRecibo::Pedido, false)) return;
    auto t = TranFocada();
    if (t && DialogosDados().TdmComp_Imprime)
        DialogosDados().TdmComp_Imprime(TqzMovEst::GuidTexto(t->field(QStringLiteral("UID")).asGuid()),
                                        false);
}

void TfbVendas2::cmSalvarPDFClick() {
    // A PDF needs a template, not the print options: the receipt module takes the delivered one.
    if (PaginaAtiva() != pgVendas) return;
    auto t = TranFocada();
    // Both the sale and the receipt module must exist; if either is missing, the command ends
    // without a message.
    if (TdmComp *c = dmComp(); t && c)
        c->GeraPDF(TqzMovEst::GuidTexto(t->field(QStringLiteral("UID")).asGuid()), TipoDocRecibo::Venda);
}

void TfbVendas2::cmSalvarPdf_PedClick() {
    const int p = PaginaAtiva();
    if (p != pgPend && p != pgVqAberto) return;
    auto t = TranFocada();
    // Same path as the sales page's PDF, but with the order document type, for orders and open
    // links.
    if (TdmComp *c = dmComp(); t && c)
        c->GeraPDF(TqzMovEst::GuidTexto(t->field(QStringLiteral("UID")).asGuid()), TipoDocRecibo::Pedido);
}

void TfbVendas2::cmRyoshushoClick() {
    // There is no page test here: the receipt is made for whatever sale the active page has
    // focused.
    auto t = TranFocada();
    if (!t) {
        MsgInfo(kMsgSemRecibo);
        return;
    }
    if (TdmComp *c = dmComp())
        c->ImprimeRyoshusho(TqzMovEst::GuidTexto(t->field(QStringLiteral("UID")).asGuid()), false);
}

void TfbVendas2::cmEmailClick() {
    if (PaginaAtiva() != pgVendas) return;
    auto t = TranFocada();
    if (!t) return;
    // Any fiscal document type other than 0 is refused before the receipt setup is checked, so the
    // user isn't asked to configure something that can't be sent.
    if (t->field(QStringLiteral("TipoNFE")).asInt() != 0)
        throw EVeltrin(QString::fromUtf8("O envio por e-mail de documentos fiscais não está disponível nesta "
                                         "versão."));
    if (!ConfereRecibo(TipoDocRecibo::Venda, true)) return;
    TfrmEmailVenda::Editar(*t, true);
    // The dialog was given the sale's open record, so the list is read again in case the sending
    // changed it.
    CarregaGrid(pgVendas);
}

void TfbVendas2::cmCfgClick() {
    EditaOpcoesVendas();
}

void TfbVendas2::CarregaCores() {
    TDados *d = TDados::Dados();
    const qz::db::TableDef *def = storeSchema().find(QStringLiteral("CoresGrid"));
    if (!d || !d->DBAberto() || !def) return;
    qz::widgets::CoresGridStore cores(d->Db(), *def);
    // The form and view names form the key of the saved colours. EditaCores has to use the same
    // pairs, TV for the summary and tvDet for the items, or edited colours would not be found
    // here.
    cores.applyTo(*Grid, QStringLiteral("Vendas"), QStringLiteral("TV"));
    cores.applyTo(*gridDet, QStringLiteral("Vendas"), QStringLiteral("tvDet"));
}

void TfbVendas2::EditaCores(bool aResumido) {
    TDados *d = TDados::Dados();
    const qz::db::TableDef *def = storeSchema().find(QStringLiteral("CoresGrid"));
    if (!d || !d->DBAberto() || !def) return;
    DataGrid *g = aResumido ? Grid : gridDet;
    QStringList captions;
    // Only columns now visible are offered, so the choice follows the display options and the
    // user's rights.
    for (const GridColumn &c : g->columns())
        if (g->columnVisible(c.name)) captions << c.caption;
    qz::widgets::CoresGridStore cores(d->Db(), *def);
    if (!TfrmCoresGrid::editar(cores, QStringLiteral("Vendas"),
                               aResumido ? QStringLiteral("TV") : QStringLiteral("tvDet"),
                               captions.join(u'\n'), this))
        return;
    // Reached only when the editor was confirmed. The colours are applied to both grids, and the
    // sales page is then reloaded to show them.
    CarregaCores();
    CarregaGrid(pgVendas);
}
