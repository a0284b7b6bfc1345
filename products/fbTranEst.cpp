/*
 * Lists the stock transactions of all products in two grids on one stack, a summary with one row
 * per transaction and a detail with one row per item, and runs the commands on the current row.
 * FiltraDados fills the visible grid from Resumo or Detalhe and then calls AtualizaBotoes, which
 * fits the buttons to the row's type. The stack's page is the record of the mode, and TranAtual,
 * TipoAtual and UIDAtual read through it. Cancelling, label printing, the consignment return and
 * the options go through static function slots that may be empty.
 */
#include "products/fbTranEst.h"

#include <algorithm>

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridHotTracker.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "printing/qzaFrmConfigRec.h"
#include "products/NroDoc.h"
#include "shell/BarraVisualizacao.h"
#include "shell/CelulasTran.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/FormManager.h"
#include "shell/IFrameHost.h"
#include "shell/ImagensStatusNFE.h"
#include "shell/PintaCelulasTran.h"
#include "shell/PintaIconesPagamento.h"
#include "shell/Protegido.h"
#include "shell/qzaFrmBaseOpcao.h"
#include "shell/qzaFrmOpcoes.h"

using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {
const QString kFormTranEst = QStringLiteral("fbTranEst");
constexpr int kMaxLinhasMin = 1, kMaxLinhasMax = 999;
constexpr int kAlturaExtraItens = 20;
// The entry menu's consignment return, which starts an NF-e rather than a new transaction.
constexpr int kRetornoRemessa = -1;
// A type the type table leaves unnamed that also saves its document as PDF.
constexpr int kTipoPDF26 = 26;
// Receipts are the sale's print document.
constexpr std::uint8_t kTipoDocVenda = 0;

// One menu line: the UTF-8 caption and the transaction type it starts. A type may also be
// kRetornoRemessa, which the entry menu's handler tests for before it would start a new
// transaction.
struct ItemMenu {
    const char *texto;
    int tipo;
};
const ItemMenu kEntradas[] = {{"1. Devolução do Cliente", ttDevolucao},
                              {"2. Compra", ttCompra},
                              {"3. Transferência entre Lojas", ttTransfEntrada},
                              {"4. Retorno de Remessa", kRetornoRemessa},
                              {"5. Ajuste de Estoque", ttAjusteMais},
                              {"6. Outras Entradas", ttOutrasEntradas}};
const ItemMenu kSaidas[] = {{"1. Devolução ao Fornecedor", ttDevFornecedor},
                            {"2. Transferência entre Lojas", ttTransfSaida},
                            {"3. Remessa para Conserto", ttRemessaConserto},
                            {"4. Remessa para Demonstração", ttRemessaDemo},
                            {"5. Ajuste de Estoque", ttAjusteMenos},
                            {"6. NF-e de Cupons", ttNFeCupons},
                            {"7. Outras Saídas", ttOutrasSaidas},
                            {"8. Bonificação", ttBonificacao},
                            {"9. Uso e Consumo Interno", ttUsoConsumo}};

// The stock-moving types as an SQL list of bound names, and their binding.
QString tiposEstoque(qz::db::Query *q) {
    // This runs twice per query. The first call, with null, gives the names for the SQL text, and
    // the second binds the values once setSql has set that text. Both walk types 1 to 39 by the
    // same test, so names and bindings match: if only 2 and 5 moved stock, the list would be
    // ":t2,:t5".
    QStringList nomes;
    for (int t = 1; t < 40; ++t)
        if (TipoTranEstoque(std::uint8_t(t))) {
            nomes << QStringLiteral(":t%1").arg(t);
            if (q) q->setParam(QStringLiteral("t%1").arg(t), t);
        }
    return nomes.join(u',');
}
// The "NF" cell: the fiscal status badge alone, on the cell's own background.
bool pintaStatus(qz::widgets::DataGrid &g, const qz::widgets::CellDrawInfo &c) {
    // The painter works from the snapshot's data row. Without such a row or without the StatusNFE
    // field it returns false, having drawn nothing.
    const int linha = c.index.data(qz::widgets::GridModel::DataRowRole).toInt();
    const GridSnapshot &snap = g.model()->snapshot();
    const int status = snap.fieldIndex(QStringLiteral("StatusNFE"));
    if (linha < 0 || status < 0) return false;
    QPainter &p = *c.painter;
    p.save();
    p.fillRect(c.rect, c.selected ? g.palette().highlight() : g.palette().base());
    PintaStatusNFE(p, c.contentRect, snap.value(linha, status).toInt(), false, QColor());
    p.restore();
    return true;
}
} // namespace

// The slot is a static inside the function, created on first use and returned by reference, so
// assigning to the result installs the handler for every instance. It starts empty, and calling an
// empty std::function throws, so each click handler tests its slot first.
std::function<bool(std::int32_t, bool)> &TfbTranEst::CancelaTran() {
    static std::function<bool(std::int32_t, bool)> slot;
    return slot;
}

std::function<void(std::int32_t)> &TfbTranEst::GerarNFeRetRemessa() {
    static std::function<void(std::int32_t)> slot;
    return slot;
}

std::function<void(QWidget *)> &TfbTranEst::EditaOpcoes() {
    static std::function<void(QWidget *)> slot;
    return slot;
}

std::function<void(QWidget *, std::int32_t)> &TfbTranEst::GerarEtq() {
    static std::function<void(QWidget *, std::int32_t)> slot;
    return slot;
}

// The order matters here: widgets first, then the stored settings, then the signals. Values set
// before the connections are made, such as the line count and the mode, cause no query and no
// write to the settings.
TfbTranEst::TfbTranEst(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbTranEst"));
    pcModos = new QStackedWidget(panPri);
    gridRes = new qz::widgets::DataGrid(pcModos);
    gridRes->setObjectName(QStringLiteral("gridRes"));
    gridRes->setColumns(
        {GridColumn::make(QStringLiteral("StatusNFE"), QStringLiteral("NF"), 34),
         GridColumn::make(QStringLiteral("NomeTipo"), QStringLiteral("Tipo"), 150),
         GridColumn::make(QStringLiteral("ID"), QStringLiteral("Número"), 70),
         GridColumn::make(QStringLiteral("DataHora"), QStringLiteral("Data"), 150),
         GridColumn::make(QStringLiteral("NomeCliente"), QStringLiteral("Cliente / Fornecedor"), 200),
         GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Itens"), 280),
         GridColumn::make(QStringLiteral("TotalFinal"), QStringLiteral("Total"), 110),
         GridColumn::make(QStringLiteral("NroDoc"), QStringLiteral("Nro. Doc."), 90),
         GridColumn::make(QStringLiteral("Func"), QStringLiteral("Lançado por"), 110),
         GridColumn::make(QStringLiteral("Obs"), QString::fromUtf8("Observações"), 160),
         GridColumn::make(QStringLiteral("Cancelado"), QStringLiteral("Cancelado"), 95),
         GridColumn::make(QStringLiteral("CanceladoPor"), QStringLiteral("Cancelado por"), 110),
         GridColumn::make(QStringLiteral("CanceladoEm"), QStringLiteral("Cancelado Em"), 130,
                          QStringLiteral("dd/mm/yyyy hh:nn"))});
    gridDet = new qz::widgets::DataGrid(pcModos);
    gridDet->setObjectName(QStringLiteral("gridDet"));
    const QString qtd = QStringLiteral("#,##0.###");
    gridDet->setColumns(
        {GridColumn::make(QStringLiteral("StatusNFE"), QStringLiteral("NF"), 34),
         GridColumn::make(QStringLiteral("NomeTipo"), QStringLiteral("Tipo"), 150),
         GridColumn::make(QStringLiteral("Tran"), QStringLiteral("Número"), 70),
         GridColumn::make(QStringLiteral("DataHora"), QStringLiteral("Data"), 150),
         GridColumn::make(QStringLiteral("NomeCliente"), QStringLiteral("Cliente / Fornecedor"), 180),
         GridColumn::make(QStringLiteral("NomeProd"), QStringLiteral("Produto"), 220),
         GridColumn::make(QStringLiteral("QuantFator"), QStringLiteral("Quant."), 80, qtd),
         GridColumn::make(QStringLiteral("Unitario"), QStringLiteral("Vl. Unitário"), 90),
         GridColumn::make(QStringLiteral("EstoquePost"), QStringLiteral("Saldo Estoque"), 100, qtd),
         GridColumn::make(QStringLiteral("Total"), QStringLiteral("Sub-Total"), 100),
         GridColumn::make(QStringLiteral("Cancelado"), QStringLiteral("Cancelado"), 95),
         GridColumn::make(QStringLiteral("NroDoc"), QStringLiteral("Nro. Doc."), 90)});
    pcModos->addWidget(gridRes);
    pcModos->addWidget(gridDet);
    panPri->layout()->addWidget(pcModos);

    pmEntrada = new QMenu(this);
    for (const ItemMenu &m : kEntradas)
        connect(
            pmEntrada->addAction(QString::fromUtf8(m.texto)), &QAction::triggered, this, [this, t = m.tipo] {
                // The consignment return works on the transaction selected in the grid, while the
                // other entries start a new one of their type.
                protegido([this, t] { t == kRetornoRemessa ? cmRetornarRemessaClick() : NovaTransacao(t); });
            });
    pmSaida = new QMenu(this);
    for (const ItemMenu &m : kSaidas)
        connect(pmSaida->addAction(QString::fromUtf8(m.texto)), &QAction::triggered, this,
                [this, t = m.tipo] { protegido([this, t] { NovaTransacao(t); }); });
    // Entries and exits lead the bar and the view's commands sit on a strip above the grids, so that the
    // bar fits a narrow window; new postings come from the two menus, and nothing is deleted here.
    using qz::widgets::CommandBar;
    CommandBar::showItem(cmNovo, false);
    CommandBar::showItem(cmApagar, false);
    const auto menu = [this](const QString &aNome, const QString &aCaption, QMenu *aMenu) {
        QToolButton *b = BarMgrBar1->insertLargeButton(cmEditar, aNome, aCaption);
        b->setMenu(aMenu);
        b->setPopupMode(QToolButton::InstantPopup);
        return b;
    };
    cmEntrada = menu(QStringLiteral("cmEntrada"), QStringLiteral("Entrada"), pmEntrada);
    cmSaida = menu(QStringLiteral("cmSaida"), QStringLiteral("Saída"), pmSaida);
    cmEditar->setText(QStringLiteral("Editar"));
    cmCancelar =
        BarMgrBar1->insertLargeButton(cmAtualizar, QStringLiteral("cmCancelar"), QStringLiteral("&Cancelar"));
    cmRetornarRemessa = BarMgrBar1->insertLargeButton(cmAtualizar, QStringLiteral("cmRetornarRemessa"),
                                                      QStringLiteral("Retornar Remessa"));
    cmImprimirRecibo = BarMgrBar1->insertLargeButton(cmAtualizar, QStringLiteral("cmImprimirRecibo"),
                                                     QStringLiteral("Imprimir Recibo"));
    cmGerarEtq = BarMgrBar1->insertLargeButton(cmAtualizar, QStringLiteral("cmGerarEtq"),
                                               QStringLiteral("Gerar Etiquetas"));
    // These two start hidden, and AtualizaBotoes shows them when the current row has a type they
    // apply to.
    for (QToolButton *b : {cmRetornarRemessa, cmGerarEtq})
        CommandBar::showItem(b, false);

    barraVis = new TBarraVisualizacao(kFormTranEst, panPri);
    barraVis->AddRotulo(QString::fromUtf8("Visualização:"));
    cmResumida = barraVis->AddAlternativa("cmResumida", QStringLiteral("Resumida"));
    cmPorProduto = barraVis->AddAlternativa("cmPorProduto", QStringLiteral("por Produto"));
    barraVis->AddEspaco();
    cmExibir = barraVis->BotaoExibir();
    pmExibir = barraVis->MenuExibir();
    // An action group is exclusive by default, so checking one of the two modes in the menu
    // unchecks the other.
    auto *modos = new QActionGroup(pmExibir);
    cmResumido = pmExibir->addAction(QStringLiteral("Resumida"));
    cmDetalhado = pmExibir->addAction(QStringLiteral("por Produto"));
    for (auto [acao, nome] : {std::pair{cmResumido, "cmResumido"}, std::pair{cmDetalhado, "cmDetalhado"}}) {
        acao->setObjectName(QLatin1String(nome));
        acao->setCheckable(true);
        modos->addAction(acao);
    }
    pmExibir->addSeparator();
    cmCancelados =
        barraVis->AddOpcao("mostrarcancelados", QString::fromUtf8("Mostrar transações canceladas"), false);
    cmObs = barraVis->AddOpcao("cmObs", QString::fromUtf8("Mostrar Observações"), true);
    cmDescTot = barraVis->AddOpcao("cmDescTot", QStringLiteral("Mostrar Desconto abaixo do Total"), true);
    cmMeioPagTot = barraVis->AddOpcao(
        "cmMeioPagTot", QString::fromUtf8("Mostrar ícone do Meio de Pagamento junto ao Total"), true);
    cmMaxItens = new QSpinBox;
    cmMaxItens->setObjectName(QStringLiteral("cmMaxItens"));
    cmMaxItens->setRange(kMaxLinhasMin, kMaxLinhasMax);
    // The stored count is clamped, because it feeds the row height and the text cut directly and
    // not only the spin box, which has its own range. A stored 0 becomes 1.
    if (IFrameHost *h = FrameHost())
        FMaxLines = std::clamp(h->LeCfgFormInt(kFormTranEst, QStringLiteral("MaxLines"), 3), kMaxLinhasMin,
                               kMaxLinhasMax);
    cmMaxItens->setValue(FMaxLines);
    cmMaxItensAcao =
        barraVis->AddCampo(QString::fromUtf8("Quantidade de itens na lista de transações:  "), cmMaxItens);
    cmSalvarPDF = barraVis->AddBotao("cmSalvarPDF", QStringLiteral("Salvar PDF"));
    cmCopiarChave = barraVis->AddBotao("cmCopiarChave", QStringLiteral("Copiar Chave Documento Fiscal"));
    barraVis->Termina();
    auto *lay = qobject_cast<QVBoxLayout *>(panPri->layout());
    // Inserting at the grid stack's own index puts the strip above it, since the stack was already
    // added to this layout.
    lay->insertWidget(lay->indexOf(pcModos), barraVis);
    IFrameHost *host = FrameHost();
    // AplicaModo is called instead of SetModoResumido, so that opening the form neither saves the
    // mode nor loads data. The summary is the default, also when there is no host to ask.
    AplicaModo(!host || host->LeCfgFormBool(kFormTranEst, QStringLiteral("modoresumido"), true));

    connect(cmEditar, &QToolButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(cmCancelar, &QToolButton::clicked, this, [this] { protegido([this] { cmCancelarClick(); }); });
    connect(cmCopiarChave, &QToolButton::clicked, this, [this] { cmCopiarChaveClick(); });
    connect(cmImprimirRecibo, &QToolButton::clicked, this,
            [this] { protegido([this] { cmImprimirReciboClick(); }); });
    connect(cmSalvarPDF, &QToolButton::clicked, this, [this] { protegido([this] { cmSalvarPDFClick(); }); });
    connect(cmRetornarRemessa, &QToolButton::clicked, this,
            [this] { protegido([this] { cmRetornarRemessaClick(); }); });
    connect(cmCfg, &QToolButton::clicked, this, [this] { protegido([this] { cmCfgClick(); }); });
    connect(cmGerarEtq, &QToolButton::clicked, this, [this] { protegido([this] { cmGerarEtqClick(); }); });
    connect(cmMaxItens, &QSpinBox::valueChanged, this,
            [this](int v) { protegido([this, v] { SetMaxLines(v); }); });
    for (auto *g : {gridRes, gridDet})
        connect(g, &qz::widgets::DataGrid::currentRowChanged, this, [this] { AtualizaBotoes(); });

    // Three columns are drawn here and the rest return false. The values come from the snapshot by
    // field name, because a cell needs fields that are not its own, such as Cancelado,
    // DescricaoCompleta and ids_pagto. The lambda also uses FHot, which is assigned further down;
    // that works because it is read only when a cell is painted.
    gridRes->setCellPainter([this](const qz::widgets::CellDrawInfo &c) {
        const int linha = c.index.data(qz::widgets::GridModel::DataRowRole).toInt();
        if (linha < 0) return false;
        const QString campo = gridRes->columns().at(size_t(c.index.column())).field;
        const GridSnapshot &snap = gridRes->model()->snapshot();
        // A field missing from the snapshot gives an invalid QVariant, which converts to false, 0
        // or an empty text instead of indexing out of range.
        const auto valor = [&](const char *nome) {
            const int i = snap.fieldIndex(QLatin1String(nome));
            return i < 0 ? QVariant() : snap.row(linha)[size_t(i)];
        };
        const TCelulaTran celula{c.painter,
                                 c.rect,
                                 c.contentRect,
                                 gridRes->font(),
                                 gridRes->palette(),
                                 c.selected,
                                 valor("Cancelado").toBool(),
                                 QColor()};
        if (campo == QLatin1String("Descricao")) {
            const std::int32_t id = valor("ID").toInt();
            // The test uses the whole item text, not the cut one in Descricao, which would no
            // longer show that lines were left out. Only a list with more than FMaxLines lines
            // gets a mark, and FExpandidos decides which of the two marks it is.
            const bool mais = DescricaoTemMais(valor("DescricaoCompleta").toString(), FMaxLines);
            const TMarcaItens marca = !mais                      ? TMarcaItens::Nenhuma
                                      : FExpandidos.contains(id) ? TMarcaItens::Expandida
                                                                 : TMarcaItens::Recolhida;
            PintaCelulaItens(celula, valor("Descricao").toString(), true, marca, mais && id == FHot->hotId());
            return true;
        }
        if (campo == QLatin1String("TotalFinal")) {
            PintaCelulaTotal(celula, valor("TotalFinal").toString());
            if (cmMeioPagTot->isChecked())
                PintaIconesPagamento(*c.painter, c.rect, valor("ids_pagto").toString());
            return true;
        }
        if (campo == QLatin1String("StatusNFE")) return pintaStatus(*gridRes, c);
        return false;
    });
    gridDet->setCellPainter([this](const qz::widgets::CellDrawInfo &c) {
        if (gridDet->columns().at(size_t(c.index.column())).field != QLatin1String("StatusNFE")) return false;
        return pintaStatus(*gridDet, c);
    });
    // Over a long item list the hand shows; a click shows it whole, or collapses it again.
    FHot = new qz::widgets::GridHotTracker(gridRes, [this](int aLinha, int aColuna) -> std::int64_t {
        // Zero means that the cell has nothing to expand. Otherwise the transaction's ID is
        // returned, the same value that the cell painter compares with hotId() and that
        // AlternaExpandido receives on release.
        if (gridRes->columns().at(size_t(aColuna)).field != QLatin1String("Descricao")) return 0;
        const GridSnapshot &snap = gridRes->model()->snapshot();
        const int completa = snap.fieldIndex(QStringLiteral("DescricaoCompleta"));
        if (completa < 0 || !DescricaoTemMais(snap.value(aLinha, completa).toString(), FMaxLines)) return 0;
        return snap.value(aLinha, snap.fieldIndex(QStringLiteral("ID"))).toInt();
    });
    connect(FHot, &qz::widgets::GridHotTracker::released, this,
            [this](std::int64_t aID) { protegido([this, aID] { AlternaExpandido(std::int32_t(aID)); }); });
    // The item lines of one transaction share its cells.
    gridDet->setMergedCells(QStringLiteral("Tran"),
                            {QStringLiteral("NomeTipo"), QStringLiteral("Tran"), QStringLiteral("DataHora"),
                             QStringLiteral("NomeCliente")});
    // The height is the font's line height times the line count plus a fixed margin: with a 16
    // pixel font and 3 lines, 16 * 3 + 20 = 68. SetMaxLines repeats this formula, so the two must
    // stay equal.
    gridRes->setRowHeight(gridRes->fontMetrics().height() * FMaxLines + kAlturaExtraItens);
    for (auto [botao, acao, resumido] :
         {std::tuple{cmResumida, cmResumido, true}, std::tuple{cmPorProduto, cmDetalhado, false}}) {
        // The clicked and triggered signals come from the user, not from setChecked, so AplicaModo
        // can set the buttons and actions without starting another mode change. The flag is copied
        // into r because a C++17 lambda cannot capture a structured binding by name.
        connect(botao, &QToolButton::clicked, this,
                [this, r = resumido] { protegido([this, r] { SetModoResumido(r); }); });
        connect(acao, &QAction::triggered, this,
                [this, r = resumido] { protegido([this, r] { SetModoResumido(r); }); });
    }
    connect(cmCancelados, &QAction::toggled, this, [this] { protegido([this] { FiltraDados(); }); });
    // Resumo reads the notes whether or not they are shown, so this option needs only a change of
    // column visibility and no new query.
    connect(cmObs, &QAction::toggled, this, [this] { AjustaTela(); });
    for (QAction *a : {cmDescTot, cmMeioPagTot})
        connect(a, &QAction::toggled, this, [this] {
            // Resumo composes the text of the total from these options, so the summary has to be
            // built again. The payment icons are drawn by the cell painter, which reads
            // cmMeioPagTot itself, hence the repaint.
            protegido([this] {
                CarregaResumo();
                gridRes->tableView()->viewport()->update();
            });
        });
    for (auto *g : {gridRes, gridDet})
        connect(g, &qz::widgets::DataGrid::rowActivated, this,
                [this] { protegido([this] { cmEditarClick(); }); });
}

bool TfbTranEst::ModoResumido() const {
    return pcModos->currentIndex() == 0;
}

// The user's way to change the mode: it saves the choice, switches the page and loads the grid
// that comes into view, which may still hold an older snapshot. The lock is a local that lives to
// the end of the method, so it spans both the switch and the reload.
void TfbTranEst::SetModoResumido(bool aResumido) {
    if (IFrameHost *h = FrameHost())
        h->GravaCfgFormBool(kFormTranEst, QStringLiteral("modoresumido"), aResumido);
    const qz::widgets::UpdatesLock trava(this);
    AplicaModo(aResumido);
    FiltraDados();
}

// Changes only the state of the widgets and reads no data, so the caller has to load the grid
// afterwards. The page is set first because ModoResumido, and through it GetGrid and TranAtual,
// answer from it.
void TfbTranEst::AplicaModo(bool aResumido) {
    pcModos->setCurrentIndex(aResumido ? 0 : 1);
    cmResumida->setChecked(aResumido);
    cmPorProduto->setChecked(!aResumido);
    (aResumido ? cmResumido : cmDetalhado)->setChecked(true);
    // The line count, the total's lines and the notes belong to the summary.
    for (QAction *a : {cmDescTot, cmMeioPagTot, cmObs, cmMaxItensAcao})
        a->setEnabled(aResumido);
    cmMaxItens->setEnabled(aResumido);
}

// The cancellation columns follow the same option that lets cancelled transactions into the
// queries, so they appear only when they can have something to show.
void TfbTranEst::AjustaTela() {
    const bool cancelados = cmCancelados->isChecked();
    gridRes->setColumnVisible(QStringLiteral("Obs"), cmObs->isChecked());
    for (const char *c : {"Cancelado", "CanceladoPor", "CanceladoEm"})
        gridRes->setColumnVisible(QLatin1String(c), cancelados);
    gridDet->setColumnVisible(QStringLiteral("Cancelado"), cancelados);
}

TOpcoesTotal TfbTranEst::OpcoesTotal() const {
    return {cmDescTot->isChecked(), cmMeioPagTot->isChecked()};
}

qz::widgets::DataGrid *TfbTranEst::GetGrid() {
    return ModoResumido() ? gridRes : gridDet;
}

// Builds the summary from Tran, leaving out transactions whose PagPend is set. Cancelled ones are
// filtered in the SQL itself, and the one parameter :nao, bound to false, serves both conditions.
// The left joins keep a transaction whose type or customer has no row.
GridSnapshot TfbTranEst::Resumo(qz::db::Database &aDb, int aMaxLinhas, const QSet<std::int32_t> &aExpandidos,
                                const TOpcoesTotal &aTotal, bool aCancelados) {
    qz::db::Query q(aDb);
    const QString tipos = tiposEstoque(nullptr);
    q.setSql(
        QStringLiteral(
            "select t.ID, t.UID, t.Tipo, tt.Nome, t.DataHora, c.Nome, t.ChaveNFE, t.TotLiq, t.Func, "
            "t.Obs, t.Cancelado, t.Descricao, t.TotalFinal, t.Total, t.Desconto, t.OutDesp, t.StatusNFE, "
            "t.ids_pagto, t.CanceladoPor, t.CanceladoEm "
            "from Tran t left join TipoTran tt on tt.Tipo = t.Tipo left join "
            "Cliente c on c.ID = t.Cliente where t.PagPend = :nao and t.Tipo in (%1)%2 order by "
            "t.DataHora desc, t.ID desc")
            .arg(tipos, aCancelados ? QString() : QStringLiteral(" and t.Cancelado = :nao")));
    // The values are bound only now, because the parameters they name exist once the SQL text is
    // set.
    tiposEstoque(&q);
    q.setParam(QStringLiteral("nao"), false);
    q.open();
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    // These fields must match, one for one, the order of the values pushed below, which is not the
    // order of the query: NroDoc and DescricaoCompleta are added, and Total, Desconto and OutDesp
    // go only into the text of the total.
    std::vector<ColumnDef> campos{{QStringLiteral("ID"), FieldType::Int32},
                                  {QStringLiteral("UID"), FieldType::WideString, 38},
                                  {QStringLiteral("Tipo"), FieldType::UInt8},
                                  {QStringLiteral("NomeTipo"), FieldType::WideString, 50},
                                  {QStringLiteral("DataHora"), FieldType::DateTime},
                                  {QStringLiteral("NomeCliente"), FieldType::WideString, 60},
                                  {QStringLiteral("ChaveDoc"), FieldType::WideString, 44},
                                  {QStringLiteral("NroDoc"), FieldType::Int64},
                                  {QStringLiteral("TotLiq"), FieldType::Money},
                                  {QStringLiteral("Func"), FieldType::WideString, 30},
                                  {QStringLiteral("Obs"), FieldType::WideString, 200},
                                  {QStringLiteral("Cancelado"), FieldType::Bool},
                                  {QStringLiteral("Descricao"), FieldType::WideMemo},
                                  {QStringLiteral("DescricaoCompleta"), FieldType::WideMemo},
                                  {QStringLiteral("TotalFinal"), FieldType::WideString, 200},
                                  {QStringLiteral("StatusNFE"), FieldType::UInt8},
                                  {QStringLiteral("ids_pagto"), FieldType::WideString, 100},
                                  {QStringLiteral("CanceladoPor"), FieldType::WideString, 30},
                                  {QStringLiteral("CanceladoEm"), FieldType::DateTime}};
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next()) {
        const QString chave = q.field(6).asString();
        // NroDoc takes the document number from the fiscal key. A result of 0 is shown as an empty
        // cell rather than as the number 0.
        const std::int64_t nro = NroDoc(chave);
        const std::int32_t id = q.field(0).asInt();
        const QString itens = q.field(11).asString();
        // Descricao holds the text to show, cut to aMaxLinhas unless the transaction is expanded.
        // DescricaoCompleta keeps the whole list, which the painter and the hot tracker need to
        // tell whether there is more.
        linhas.push_back(
            {q.field(0).value(), QVariant(q.field(1).asGuid().toString()), q.field(2).value(),
             q.field(3).value(), q.field(4).value(), q.field(5).value(), QVariant(chave),
             nro ? QVariant(qlonglong(nro)) : QVariant(), q.field(7).value(), q.field(8).value(),
             q.field(9).value(), q.field(10).value(),
             QVariant(DescricaoVisivel(itens, aMaxLinhas, aExpandidos.contains(id))), QVariant(itens),
             QVariant(TextoTotal(q.field(12).asCurrency(), q.field(13).asCurrency(), q.field(14).asCurrency(),
                                 q.field(17).asString(), aTotal, q.field(15).asCurrency())),
             q.field(16).value(), q.field(17).value(), q.field(18).value(), q.field(19).value()});
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}

// Builds one row per movement. The plain join to Tran drops movements without a transaction, and
// the left joins keep those without a product, customer or type name. Rows with ComboFilho set are
// left out. The fiscal key and status come from the transaction, while Cancelado is the movement's
// own.
GridSnapshot TfbTranEst::Detalhe(qz::db::Database &aDb, bool aCancelados) {
    qz::db::Query q(aDb);
    const QString tipos = tiposEstoque(nullptr);
    q.setSql(
        QStringLiteral(
            "select m.Tran, m.TipoTran, tt.Nome, m.DataHora, p.Descricao, m.Quant, m.Entrada, "
            "m.Unitario, m.EstoqueAnt, m.Total, m.Cancelado, t.ChaveNFE, t.StatusNFE, c.Nome from MovEst m "
            "join Tran t on t.ID = m.Tran left join TipoTran tt on tt.Tipo = m.TipoTran left join Produto p "
            "on "
            "p.ID = m.Produto left join Cliente c on c.ID = t.Cliente where m.ComboFilho = :nao and "
            "t.PagPend "
            "= :nao and m.TipoTran in (%1)%2 order "
            "by m.DataHora desc, m.ID desc")
            .arg(tipos, aCancelados ? QString() : QStringLiteral(" and m.Cancelado = :nao")));
    tiposEstoque(&q);
    q.setParam(QStringLiteral("nao"), false);
    q.open();
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    std::vector<ColumnDef> campos{{QStringLiteral("Tran"), FieldType::Int32},
                                  {QStringLiteral("TipoTran"), FieldType::UInt8},
                                  {QStringLiteral("NomeTipo"), FieldType::WideString, 50},
                                  {QStringLiteral("DataHora"), FieldType::DateTime},
                                  {QStringLiteral("NomeProd"), FieldType::WideString, 100},
                                  {QStringLiteral("QuantFator"), FieldType::Double},
                                  {QStringLiteral("Unitario"), FieldType::Money},
                                  {QStringLiteral("EstoquePost"), FieldType::Double},
                                  {QStringLiteral("Total"), FieldType::Money},
                                  {QStringLiteral("NroDoc"), FieldType::Int64},
                                  {QStringLiteral("ChaveDoc"), FieldType::WideString, 44},
                                  {QStringLiteral("StatusNFE"), FieldType::UInt8},
                                  {QStringLiteral("NomeCliente"), FieldType::WideString, 60},
                                  {QStringLiteral("Cancelado"), FieldType::Bool}};
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next()) {
        const double quant = q.field(5).asDouble();
        const double fator = q.field(6).asBool() ? quant : -quant;
        const double antes = q.field(8).asDouble();
        // The balance moves only for an uncancelled movement of a stock-moving type. An exit of 2
        // from a stock of 10 gives a quantity of -2 and a balance of 8; once cancelled it keeps
        // the -2 but shows 10.
        const bool move = !q.field(10).asBool() && TipoTranEstoque(std::uint8_t(q.field(1).asInt()));
        const QString chave = q.field(11).asString();
        const std::int64_t nro = NroDoc(chave);
        linhas.push_back({q.field(0).value(), q.field(1).value(), q.field(2).value(), q.field(3).value(),
                          q.field(4).value(), QVariant(fator), q.field(7).value(),
                          QVariant(move ? antes + fator : antes), q.field(9).value(),
                          nro ? QVariant(qlonglong(nro)) : QVariant(), QVariant(chave), q.field(12).value(),
                          q.field(13).value(), q.field(10).value()});
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}

// Loads only the grid in view, and the other keeps its old rows until SetModoResumido loads it.
// The selection goes to the first row, unlike in CarregaResumo. AtualizaBotoes comes last because
// it reads the current row, and it also runs for an empty list to put the buttons right.
void TfbTranEst::FiltraDados() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    AjustaTela();
    qz::widgets::DataGrid *g = GetGrid();
    const bool cancelados = cmCancelados->isChecked();
    g->setSnapshot(ModoResumido() ? Resumo(d->Db(), FMaxLines, FExpandidos, OpcoesTotal(), cancelados)
                                  : Detalhe(d->Db(), cancelados));
    if (g->model()->rowCount() > 0) g->setCurrentDataRow(0);
    AtualizaBotoes();
}

// Reloads the summary and returns to the same row position, so that expanding a list or changing
// the line count does not throw the user back to the top. The position is taken before setSnapshot
// replaces the rows, and a negative one, for no current row, becomes 0.
void TfbTranEst::CarregaResumo() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    const int linha = gridRes->currentDataRow();
    gridRes->setSnapshot(Resumo(d->Db(), FMaxLines, FExpandidos, OpcoesTotal(), cmCancelados->isChecked()));
    if (gridRes->model()->rowCount() > 0) gridRes->setCurrentDataRow(std::max(linha, 0));
    AtualizaBotoes();
}

void TfbTranEst::SetMaxLines(int aValor) {
    aValor = std::clamp(aValor, kMaxLinhasMin, kMaxLinhasMax);
    // An unchanged value ends here, which also stops recursion: setValue below emits valueChanged,
    // which calls this method again, and FMaxLines already holds the new value by then. For a call
    // with 1500, the clamp gives 999, the spin box is set to 999 and the second call returns here.
    if (aValor == FMaxLines) return;
    FMaxLines = aValor;
    if (IFrameHost *h = FrameHost()) h->GravaCfgFormInt(kFormTranEst, QStringLiteral("MaxLines"), aValor);
    if (cmMaxItens->value() != aValor) cmMaxItens->setValue(aValor);
    gridRes->setRowHeight(gridRes->fontMetrics().height() * FMaxLines + kAlturaExtraItens);
    // In the detail mode no reload is needed, because switching back to the summary builds it with
    // the new count.
    if (ModoResumido()) CarregaResumo();
}

void TfbTranEst::AlternaExpandido(std::int32_t aTran) {
    // QSet::remove returns true when the ID was in the set, so this one line collapses an expanded
    // transaction or expands a collapsed one.
    if (!FExpandidos.remove(aTran)) FExpandidos.insert(aTran);
    CarregaResumo();
}

// The two grids name the transaction number differently, ID in the summary and Tran in the detail.
// Zero stands for no current row, and the callers test for it before they act.
std::int32_t TfbTranEst::TranAtual() const {
    const QVariant id = ModoResumido() ? gridRes->currentValue(QStringLiteral("ID"))
                                       : gridDet->currentValue(QStringLiteral("Tran"));
    return id.isValid() && !id.isNull() ? id.toInt() : 0;
}

// The detail's snapshot carries no UID, so in that mode it is looked up by transaction number. An
// empty text means that there is no current row, no open database or no such transaction.
QString TfbTranEst::UIDAtual() const {
    if (ModoResumido()) return gridRes->currentValue(QStringLiteral("UID")).toString();
    const std::int32_t id = TranAtual();
    TDados *d = TDados::Dados();
    if (!id || !d || !d->DBAberto()) return {};
    qz::db::Query q(d->Db(), QStringLiteral("select UID from Tran where ID = :id"));
    q.setParam(QStringLiteral("id"), id);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asGuid().toString();
}

int TfbTranEst::TipoAtual() const {
    const QVariant t = ModoResumido() ? gridRes->currentValue(QStringLiteral("Tipo"))
                                      : gridDet->currentValue(QStringLiteral("TipoTran"));
    return t.isValid() && !t.isNull() ? t.toInt() : 0;
}

// Runs after each load and each change of row. With no row the type is 0 and the key is empty,
// which hides the commands tied to a type or a key. Printing is the one command here that is both
// shown by type and enabled by the presence of a row.
void TfbTranEst::AtualizaBotoes() {
    const int tipo = TipoAtual();
    const bool linha = TranAtual() != 0;
    cmImprimirRecibo->setEnabled(linha);
    using qz::widgets::CommandBar;
    CommandBar::showItem(cmImprimirRecibo, tipo != ttAjusteCusto);
    CommandBar::showItem(cmRetornarRemessa, tipo == ttRemessaConserto || tipo == ttRemessaDemo);
    CommandBar::showItem(cmGerarEtq, tipo == ttCompra);
    static const QSet<int> comPDF{ttVenda,           ttDevFornecedor, ttTransfSaida, ttEstornoVenda,
                                  ttRemessaConserto, ttRemessaDemo,   kTipoPDF26,    ttOutrasSaidas,
                                  ttBonificacao,     ttUsoConsumo};
    cmSalvarPDF->setVisible(comPDF.contains(tipo));
    // The access key of a fiscal document has 44 digits, so a shorter or empty ChaveDoc offers
    // nothing to copy.
    cmCopiarChave->setVisible(GetGrid()->currentValue(QStringLiteral("ChaveDoc")).toString().size() == 44);
}

void TfbTranEst::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    TDados *d = TDados::Dados();
    const bool ver = d && d->TemDireitoAtual(drVerTranEstoque);
    for (QToolButton *b : {cmEntrada, cmSaida, cmEditar})
        b->setEnabled(ver);
    // If ver is true then d is not null, so the short-circuit keeps the second call from going
    // through a null pointer. Cancelling needs both rights.
    cmCancelar->setEnabled(ver && d->TemDireitoAtual(drCancelarTran));
    // The status column needs an open database and active fiscal documents. The detail grid also
    // requires the country to be Brazil, a condition the summary does not have.
    const bool fiscal = d && d->DBAberto() && d->NFAtivo();
    gridRes->setColumnVisible(QStringLiteral("StatusNFE"), fiscal);
    gridDet->setColumnVisible(QStringLiteral("StatusNFE"), fiscal && ConfigGlobal().PaisBrasil());
    // A rights refresh changes what shows, not the data: a tab not shown reads nothing now, and its form
    // manager loads it when it is shown.
    const TFormManager *fm = FormMgr();
    // Without a form manager there is nobody to load the form later, so the data is read at once.
    if (!fm || fm->FormAtivo() == this) FiltraDados();
}

// The list is read again only when NovoMovEst returns true, so an entry that reports false leaves
// the rows and the selection alone.
void TfbTranEst::NovaTransacao(int aTipo) {
    TDados *d = TDados::Dados();
    if (!d) return;
    if (d->NovoMovEst(aTipo, 0, false, false, 0, false)) FiltraDados();
}

void TfbTranEst::cmEditarClick() {
    const QVariant id =
        GetGrid()->currentValue(ModoResumido() ? QStringLiteral("ID") : QStringLiteral("Tran"));
    if (!id.isValid() || id.isNull()) return;
    if (TDados *d = TDados::Dados()) d->EditarTran(id.toInt(), false);
}

void TfbTranEst::cmCancelarClick() {
    const QVariant id =
        GetGrid()->currentValue(ModoResumido() ? QStringLiteral("ID") : QStringLiteral("Tran"));
    if (!id.isValid() || id.isNull()) return;
    // The button follows the right, but a shortcut reaches here too.
    TDados *d = TDados::Dados();
    if (!d || !d->TemDireitoAtual(drCancelarTran)) return;
    // The slot is tested before the call, and an empty one is explained to the user. When the
    // handler returns true the list is loaded again, which drops the row or shows it as cancelled,
    // depending on cmCancelados.
    if (!CancelaTran()) {
        MsgInfo(QStringLiteral("O cancelamento de transações ainda não está disponível neste programa."));
        return;
    }
    if (CancelaTran()(id.toInt(), true)) FiltraDados();
}

void TfbTranEst::cmImprimirReciboClick() {
    TDados *d = TDados::Dados();
    if (!d) return;
    // A lambda rather than a stored value, because the answer can change in the middle of this
    // method: it is asked once on entry and again after the settings dialog, and printing goes on
    // only if the second answer is yes.
    const auto pronto = [] { return gRecibo().Imprimir(kTipoDocVenda) && gRecibo().DocOk(kTipoDocVenda); };
    if (!pronto()) {
        // Only an administrator is offered the settings. Other users get the message and the
        // method ends, as it does when the administrator declines or leaves the dialog without
        // accepting.
        if (!TFrmBaseOpcao::UsuarioAdmin()) {
            MsgInfo(
                QStringLiteral("Ainda não foi feito a configuração da emissão de recibos. Somente um usuário "
                               "com direitos de administrador é que poderá configurar."));
            return;
        }
        if (!SimNao(
                QStringLiteral("É necessário ajustar os parâmetros de impressão. Deseja fazer isso agora?")))
            return;
        if (!TFrmOpcoes::Editar(QStringLiteral("Recibo"), {ClasseOpcao<TFrmConfigRec_Venda>()}, false, this))
            return;
        if (!pronto()) return;
    }
    // The UID is read after the setup steps, and it is what the print dialog gets, not the
    // transaction number. An empty one ends in a message here, while cmSalvarPDFClick returns
    // silently.
    const QString uid = UIDAtual();
    if (uid.isEmpty()) {
        MsgInfo(
            QStringLiteral("Você ainda não vendeu nenhum produto por isso não há recibos para imprimir."));
        return;
    }
    Dialogo(DialogosDados().TdmComp_Imprime, "TdmComp.Imprime")(uid, false);
}

void TfbTranEst::cmSalvarPDFClick() {
    const QString uid = UIDAtual();
    if (uid.isEmpty()) return;
    if (TdmComp *comp = dmComp()) comp->GeraPDF(uid, kTipoDocVenda);
}

void TfbTranEst::cmRetornarRemessaClick() {
    const std::int32_t id = TranAtual();
    if (!id) return;
    if (!GerarNFeRetRemessa()) {
        MsgInfo(QStringLiteral("A NF-e de retorno de remessa ainda não está disponível neste programa."));
        return;
    }
    GerarNFeRetRemessa()(id);
}

void TfbTranEst::cmGerarEtqClick() {
    const std::int32_t id = TranAtual();
    if (!id) return;
    // The exception leaves through the protegido call that wraps the click, so nothing below it
    // runs for a cancelled purchase. Both snapshots carry a Cancelado field, so the test works in
    // either mode.
    if (GetGrid()->currentValue(QStringLiteral("Cancelado")).toBool())
        throw EVeltrin(QString::fromUtf8("Não é possivel gerar etiquetas para uma compra cancelada."));
    if (!GerarEtq()) {
        MsgInfo(QString::fromUtf8("A geração de etiquetas ainda não está disponível neste programa."));
        return;
    }
    GerarEtq()(this, id);
}

void TfbTranEst::cmCopiarChaveClick() {
    const QString chave = GetGrid()->currentValue(QStringLiteral("ChaveDoc")).toString();
    // An empty key leaves the clipboard's present content untouched.
    if (!chave.isEmpty()) QApplication::clipboard()->setText(chave);
}

void TfbTranEst::cmCfgClick() {
    if (!EditaOpcoes()) {
        MsgInfo(QString::fromUtf8(
            "As opções das transações de estoque ainda não estão disponíveis neste programa."));
        return;
    }
    EditaOpcoes()(this);
}
