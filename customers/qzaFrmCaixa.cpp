/*
 * Shows the totals that TdmCaixa computes for one cash session or for the sessions of a period,
 * and lets the user print or export them. A single session totals itself shortly after the form
 * appears, while a period waits for the Totalizar button. Both go through Timer1 to TotalizaCaixa,
 * which runs the calculation, passes the session bounds to the transactions frame and then loads
 * the grids. FPeriodo selects the path and is read when the form is shown, so PreparaCaixa or
 * PreparaPeriodo has to run before runModal. Printing and exporting act on the grid of the current
 * tab.
 */
#include "customers/qzaFrmCaixa.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "customers/IntervaloCaixas.h"
#include "customers/OpcoesCaixa.h"
#include "engine/qzDMCaixa.h"
#include "objects/CatalogoDireitos.h"
#include "platform/db/FieldValue.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TableGuards.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridSnapshot.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"
#include "shell/TabelasDados.h"
#include "shell/ufmFormBase.h"

using qz::widgets::DataGrid;
using qz::widgets::GridColumn;
using qz::widgets::SummaryKind;

namespace {

// Turns a missing data module into an exception, so callers can use the reference without a test.
// The timer and report handlers show its message. The closing code asks TDados::Dados directly
// instead, because closing must work without a store.
TDados &frmCaixaDados() {
    TDados *d = TDados::Dados();
    if (!d) throw std::runtime_error("O banco de dados da loja não está aberto");
    return *d;
}

DataGrid *frmCaixaGrid(QWidget *dono, const char *nome) {
    auto *g = new DataGrid(dono);
    g->setObjectName(QLatin1String(nome));
    g->setGroupBoxVisible(false);
    return g;
}

// The grid is created with the form as parent; adding it to this layout hands it over to the page,
// which then owns it.
QWidget *frmCaixaAba(DataGrid *g) {
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(g);
    return w;
}

// The categories with their totals less discounts, as the report computes them.
qz::widgets::GridSnapshot frmCaixaCategorias(qz::db::Query *q) {
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    // The names must match the columns that criaGrids gives gridVC. The third definition is also
    // used for the money conversion in the loop, so the vector may be moved away only after it.
    std::vector<ColumnDef> campos{{QStringLiteral("Categoria"), FieldType::WideString, 40},
                                  {QStringLiteral("Quant"), FieldType::Double},
                                  {QStringLiteral("TotFinal"), FieldType::Money}};
    std::vector<qz::widgets::GridSnapshot::Row> linhas;
    // A null or closed query gives a snapshot with its columns and no rows, which leaves the tab
    // empty instead of failing.
    if (q && q->isOpen()) {
        const QString dono = QStringLiteral("qVC");
        for (q->first(); !q->eof(); q->next())
            linhas.push_back({q->field(QStringLiteral("Categoria")).value(),
                              q->field(QStringLiteral("Quant")).value(),
                              qz::db::value::fromCurrency({campos[2], dono}, TdmCaixa::TotFinal(*q))});
        // The loop leaves the query at its end; this puts it back on the first row for whoever
        // reads it next.
        q->first();
    }
    return qz::widgets::GridSnapshot(std::move(campos), std::move(linhas));
}

} // namespace

// Builds the widgets for both modes; the period controls stay hidden until PreparaPeriodo shows
// them. The title is completed with its dates by TotalizaCaixa.
TFrmCaixa::TFrmCaixa(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmCaixa"));
    setWindowTitle(QStringLiteral("Caixa de "));
    resize(900, 600);
    auto *lay = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    cmSair = new QPushButton(QStringLiteral("&Sair"), this);
    cmSair->setObjectName(QStringLiteral("cmSair"));
    cmImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    cmImprimir->setObjectName(QStringLiteral("cmImprimir"));
    cmExportar = new QPushButton(QStringLiteral("Exportar"), this);
    cmExportar->setObjectName(QStringLiteral("cmExportar"));
    cmRelatorio = new QPushButton(QStringLiteral("Relatório"), this);
    cmRelatorio->setObjectName(QStringLiteral("cmRelatorio"));
    lbDe = new QLabel(QStringLiteral("Totalizar período: De"), this);
    edDe = new QDateEdit(QDate::currentDate(), this);
    edDe->setObjectName(QStringLiteral("edDe"));
    edDe->setCalendarPopup(true);
    lbA = new QLabel(QStringLiteral("A"), this);
    edA = new QDateEdit(QDate::currentDate(), this);
    edA->setObjectName(QStringLiteral("edA"));
    edA->setCalendarPopup(true);
    cmTotalizar = new QPushButton(QStringLiteral("Totalizar"), this);
    cmTotalizar->setObjectName(QStringLiteral("cmTotalizar"));
    for (QWidget *w : std::initializer_list<QWidget *>{cmSair, cmImprimir, cmExportar, cmRelatorio, lbDe,
                                                       edDe, lbA, edA, cmTotalizar})
        barra->addWidget(w);
    barra->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{lbDe, edDe, lbA, edA, cmTotalizar})
        w->hide();
    lay->addLayout(barra);
    lbAguarde = new QLabel(QStringLiteral("Totalizando caixa. Por favor aguarde alguns instantes ..."), this);
    lbAguarde->setObjectName(QStringLiteral("lbAguarde"));
    lbAguarde->setAlignment(Qt::AlignCenter);
    lbAguarde->hide();
    lay->addWidget(lbAguarde);
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    lay->addWidget(Paginas, 1);
    // The order counts: the four grids take tab indexes 0 to 3 and the transactions tab comes
    // after them, which is what gridAtivo expects.
    criaGrids();
    criaTran();
    // The short delay lets the window appear first, since totalizing runs in the interface thread
    // and holds up painting.
    Timer1.setSingleShot(true);
    Timer1.setInterval(50);
    connect(&Timer1, &QTimer::timeout, this, &TFrmCaixa::Timer1Timer);
    connect(cmSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmImprimir, &QPushButton::clicked, this, &TFrmCaixa::cmImprimirClick);
    connect(cmExportar, &QPushButton::clicked, this, &TFrmCaixa::cmExportarClick);
    connect(cmRelatorio, &QPushButton::clicked, this, &TFrmCaixa::cmRelatorioClick);
    // Starting a running timer restarts it, so two quick clicks within 50 ms give one calculation.
    connect(cmTotalizar, &QPushButton::clicked, this, [this] { Timer1.start(); });
    // Connected after the tabs exist, so that adding the first one does not call the slot.
    connect(Paginas, &QTabWidget::currentChanged, this, &TFrmCaixa::ajustaCaptionImprimir);
}

TFrmCaixa::~TFrmCaixa() = default;

void TFrmCaixa::criaGrids() {
    gridTot = frmCaixaGrid(this, "gridTot");
    gridTot->setColumns({GridColumn::make(QStringLiteral("Item"), QStringLiteral("Item"), 40),
                         GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 300),
                         GridColumn::make(QStringLiteral("Total"), QStringLiteral("Total"), 120)});
    // Hidden from the user but still loaded, because the style hook below reads the row's number
    // from it.
    gridTot->setColumnVisible(QStringLiteral("Item"), false);
    // Styles a whole row by its Item number, whatever the column being painted. Item 12 is just
    // bold, 6 is just red, 18 is blue and bold, 20 is red and bold. Without the Item field the
    // default style stays.
    gridTot->setCellHook([](const qz::widgets::GridModel &m, int linha, int, qz::widgets::CellStyle &s) {
        const int col = m.snapshot().fieldIndex(QStringLiteral("Item"));
        if (col < 0 || linha < 0) return;
        const int item = m.snapshot().value(linha, col).toInt();
        if (item == 1 || item == 12 || item == 99) s.bold = true;
        if (item == 6 || item == 7 || item == 20) s.foreground = Qt::red;
        if (item == 18 || item == 19) s.foreground = Qt::blue;
        if (item >= 18 && item <= 20) s.bold = true;
    });
    gridPagEsp = frmCaixaGrid(this, "gridPagEsp");
    gridPagEsp->setColumns(
        {GridColumn::make(QStringLiteral("NomeEsp"), QStringLiteral("Meio de pagamento"), 180),
         GridColumn::make(QStringLiteral("Obs"), QStringLiteral("Observações"), 220),
         GridColumn::make(QStringLiteral("saldoIni"), QStringLiteral("Saldo Inicial")),
         GridColumn::make(QStringLiteral("Vendas"), QStringLiteral("Vendas")),
         GridColumn::make(QStringLiteral("Dev"), QStringLiteral("Devoluções")),
         GridColumn::make(QStringLiteral("PagtoCP"), QStringLiteral("Pagto CP")),
         GridColumn::make(QStringLiteral("Sangria"), QStringLiteral("Sangria")),
         GridColumn::make(QStringLiteral("Supr"), QStringLiteral("Suprimento")),
         GridColumn::make(QStringLiteral("Total"), QStringLiteral("Total"))});
    gridEst = frmCaixaGrid(this, "gridEst");
    gridEst->setColumns(
        {GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Produto"), 240),
         GridColumn::make(QStringLiteral("SaldoInicial"), QStringLiteral("Saldo Inicial")),
         GridColumn::make(QStringLiteral("Entradas"), QStringLiteral("Entradas")),
         GridColumn::make(QStringLiteral("Devolucoes"), QStringLiteral("Devoluções")),
         GridColumn::make(QStringLiteral("Compras"), QStringLiteral("Compras")),
         GridColumn::make(QStringLiteral("Saidas"), QStringLiteral("Saídas")),
         GridColumn::make(QStringLiteral("FidResg"), QStringLiteral("Prêmio")),
         GridColumn::make(QStringLiteral("Vendas"), QStringLiteral("Vendas")),
         GridColumn::make(QStringLiteral("ValorVendas"), QStringLiteral("Valor Vendas"), 100, {},
                          SummaryKind::Sum),
         GridColumn::make(QStringLiteral("Lucro"), QStringLiteral("Lucro Bruto"), 100, {}, SummaryKind::Sum),
         GridColumn::make(QStringLiteral("SaldoFinal"), QStringLiteral("Saldo Final"))});
    gridVC = frmCaixaGrid(this, "gridVC");
    gridVC->setColumns(
        {GridColumn::make(QStringLiteral("Categoria"), QStringLiteral("Categoria"), 240),
         GridColumn::make(QStringLiteral("Quant"), QStringLiteral("Quantidade")),
         GridColumn::make(QStringLiteral("TotFinal"), QStringLiteral("Total"), 120, {}, SummaryKind::Sum)});
    // gridAtivo finds the grid by these positions, so a tab inserted or moved here needs the same
    // change there.
    Paginas->addTab(frmCaixaAba(gridTot), QStringLiteral("Resumo Financeiro"));
    Paginas->addTab(frmCaixaAba(gridPagEsp), QStringLiteral("Meios de Pagamento"));
    Paginas->addTab(frmCaixaAba(gridEst), QStringLiteral("Movimentação de Estoque"));
    Paginas->addTab(frmCaixaAba(gridVC), QStringLiteral("Vendas por Categoria"));
}

// Adds the transactions tab in any case, so the tab positions do not depend on whether the frame
// class is registered; without a usable frame the tab holds a notice.
void TFrmCaixa::criaTran() {
    tabTran = new QWidget;
    tabTran->setObjectName(QStringLiteral("tabTran"));
    auto *l = new QVBoxLayout(tabTran);
    l->setContentsMargins(0, 0, 0, 0);
    Paginas->addTab(tabTran, QStringLiteral("Transações"));
    // The transactions frame belongs to another screen unit, which may not be in this program.
    const TFrmBaseClass *c = FramesPri::Classe(QStringLiteral("TfbTranCaixa"));
    if (c) {
        FTran = c->Cria(tabTran);
        // The cast gives null when the frame cannot take a range of sessions. TotalizaCaixa tests
        // this pointer before it uses the frame.
        FTranIntervalo = dynamic_cast<TIntervaloCaixas *>(FTran);
    }
    if (FTran && FTranIntervalo) {
        l->addWidget(FTran);
    } else {
        auto *aviso =
            new QLabel(QStringLiteral("A lista de transações do caixa ainda não está disponível neste "
                                      "programa."),
                       tabTran);
        aviso->setObjectName(QStringLiteral("lbTranIndisponivel"));
        aviso->setAlignment(Qt::AlignCenter);
        l->addWidget(aviso);
    }
}

// Stores the session and reads its header for the title and the print heading; the totals come
// later, when the form is shown. An ID that is not found leaves dates and user as they were.
void TFrmCaixa::PreparaCaixa(std::int32_t aCaixa, bool aImprimir) {
    FCaixa = aCaixa;
    FImprimir = aImprimir;
    FPeriodo = false;
    TDados &d = frmCaixaDados();
    qz::db::Query q(d.Db(), QStringLiteral("SELECT Abertura, Fechamento, Usuario FROM Caixa WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), std::int64_t(aCaixa));
    q.open();
    if (!q.isEmpty()) {
        // Read by position, in the order of the SELECT above.
        FAbertura = q.field(0).asDateTime();
        FFechamento = q.field(1).asDateTime();
        FUsuario = q.field(2).asString();
    }
    // Gross profit is shown just to users who hold the right to see cost and profit.
    gridEst->setColumnVisible(QStringLiteral("Lucro"), d.TemDireitoAtual(drVerCustoLucro));
    // Applied here so that the buttons are right before the totals arrive; TotalizaCaixa applies
    // the same right again after loading.
    const bool total = d.TemDireitoAtual(drVerTotalCaixa);
    for (QPushButton *b : {cmImprimir, cmExportar, cmRelatorio})
        b->setEnabled(total);
}

// Leaves the form with the date controls alone. Pages and output buttons stay hidden until a run
// of TotalizaCaixa finds sessions and shows them.
void TFrmCaixa::PreparaPeriodo() {
    FPeriodo = true;
    FCaixa = 0;
    TDados &d = frmCaixaDados();
    for (QPushButton *b : {cmExportar, cmImprimir, cmRelatorio})
        b->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{lbDe, edDe, lbA, edA, cmTotalizar})
        w->show();
    Paginas->hide();
    lbAguarde->hide();
    // The opening balance column belongs to the single-session view.
    gridPagEsp->setColumnVisible(QStringLiteral("saldoIni"), false);
    gridEst->setColumnVisible(QStringLiteral("Lucro"), d.TemDireitoAtual(drVerCustoLucro));
}

void TFrmCaixa::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored, and must not total again. A period has no dates confirmed yet, so it waits for the
    // button.
    if (event->spontaneous() || FPeriodo) return;
    Paginas->setCurrentIndex(0);
    ajustaCaptionImprimir();
    Timer1.start();
}

// Takes the tab's caption, giving for example "Imprimir Resumo Financeiro" on the first tab.
void TFrmCaixa::ajustaCaptionImprimir() {
    cmImprimir->setText(QStringLiteral("Imprimir ") + Paginas->tabText(Paginas->currentIndex()));
}

void TFrmCaixa::Timer1Timer() {
    Timer1.stop();
    lbAguarde->show();
    // Paints the waiting notice now; the calculation that follows would otherwise hold the event
    // loop before the label is drawn.
    QApplication::processEvents();
    try {
        // Exceptions are caught here because they must not leave a slot called by Qt's event loop.
        TotalizaCaixa();
    } catch (const std::exception &e) {
        lbAguarde->hide();
        MsgInfo(QString::fromUtf8(e.what()));
        return;
    }
    lbAguarde->hide();
}

// Runs the calculation and shows its result. The pages and the print button are hidden first and
// come back near the end, so after an exception or an empty period they remain hidden until a
// later run succeeds.
void TFrmCaixa::TotalizaCaixa() {
    Paginas->hide();
    cmImprimir->hide();
    QApplication::processEvents();
    TDados &d = frmCaixaDados();
    TdmCaixa &cx = d.DmCaixa();
    cx.AbreConn();
    cx.SetPeriodo(FPeriodo);
    // For one session both bounds are its own ID and the filter stays empty; a period replaces all
    // three.
    std::uint32_t primeiro = std::uint32_t(FCaixa);
    std::uint32_t ultimo = std::uint32_t(FCaixa);
    QString filtro;
    if (FPeriodo) {
        const qz::DateTime de = qz::DateTime::fromDate(edDe->date());
        const qz::DateTime a = qz::DateTime::fromDate(edA->date());
        // Fills FCXRange with the sessions opened between the two dates; false means there are
        // none, and nothing is calculated or loaded.
        if (!d.ObtemCXRange(de, a, FCXRange)) {
            QApplication::beep();
            MsgInfo(QStringLiteral("Não há caixas com data de abertura dentro do período informado"));
            return;
        }
        // A period passes session 0 and the range, a single session its ID and no range.
        cx.Processa(0, &FCXRange);
        primeiro = FCXRange.CaixaMin();
        ultimo = FCXRange.CaixaMax();
        filtro = FCXRange.SQL(QStringLiteral("Caixa"));
    } else {
        cx.Processa(FCaixa, nullptr);
    }
    if (FTranIntervalo) {
        // The frame must know its bounds before it is told to filter its data.
        FTranIntervalo->init(primeiro, ultimo, filtro);
        FTran->FiltraDados();
    }
    carregaGrids();
    // Going back to the summary also decides what the automatic print below sends out, because
    // cmImprimirClick takes the current tab.
    Paginas->setCurrentIndex(0);
    if (FPeriodo)
        setWindowTitle(QStringLiteral("Caixa de %1 a %2")
                           .arg(qz::DateTime::fromDate(edDe->date()).toDateText(),
                                qz::DateTime::fromDate(edA->date()).toDateText()));
    else
        setWindowTitle(QStringLiteral("Caixa de %1").arg(FAbertura.toDateText()));
    cmImprimir->show();
    cmRelatorio->show();
    cmExportar->show();
    const bool total = d.TemDireitoAtual(drVerTotalCaixa);
    Paginas->setVisible(total);
    for (QPushButton *b : {cmImprimir, cmExportar, cmRelatorio})
        b->setEnabled(total);
    if (FImprimir) {
        // Cleared before printing, so a later recalculation, such as the one for the report, does
        // not print again.
        FImprimir = false;
        cmImprimirClick();
    }
}

// Takes the results from the data module, so it has to run after Processa. The category tab is
// built from a query, the others from memory tables.
void TFrmCaixa::carregaGrids() {
    TdmCaixa &cx = frmCaixaDados().DmCaixa();
    gridTot->load(cx.mtTot);
    gridPagEsp->load(cx.mtPagEsp);
    gridEst->load(cx.mtEst);
    gridVC->setSnapshot(frmCaixaCategorias(cx.qVC.get()));
    // Done after loading, so the width follows the product names now in the grid.
    gridEst->bestFit(QStringLiteral("Descricao"));
}

// Mirrors the order of the tabs. From index 4 on it asks the transactions frame, and gives null
// when there is none; callers then do nothing.
DataGrid *TFrmCaixa::gridAtivo() const {
    switch (Paginas->currentIndex()) {
    case 0:
        return gridTot;
    case 1:
        return gridPagEsp;
    case 2:
        return gridEst;
    case 3:
        return gridVC;
    default:
        return FTran ? FTran->GetGridPrincipal() : nullptr;
    }
}

// Heading for the printed summary. A closing value below 10.0, such as 0, leaves its line blank
// instead of printing a meaningless date.
QString TFrmCaixa::tituloResumo() const {
    if (FPeriodo)
        return QStringLiteral("Caixa de %1 a %2\n\nTotal Financeiro")
            .arg(qz::DateTime::fromDate(edDe->date()).toDateText(),
                 qz::DateTime::fromDate(edA->date()).toDateText());
    return QStringLiteral("Caixa %1\n\nAbertura   : %2\nFechamento : %3\nFuncionário: %4\n\nTotal Financeiro")
        .arg(FCaixa)
        .arg(FAbertura.format(QStringLiteral("dd/mm/yyyy hh:nn:ss")),
             FFechamento.value() >= 10.0 ? FFechamento.format(QStringLiteral("dd/mm/yyyy hh:nn:ss"))
                                         : QString(),
             FUsuario);
}

// The summary gets the full heading with session data; other tabs print under their own caption.
void TFrmCaixa::cmImprimirClick() {
    DataGrid *g = gridAtivo();
    if (!g) return;
    g->printPreview(g == gridTot ? tituloResumo() : Paginas->tabText(Paginas->currentIndex()));
}

// Asks for a file and writes the current grid in the format of the chosen filter. File name and
// filter are kept for the next export while the form lives.
void TFrmCaixa::cmExportarClick() {
    DataGrid *g = gridAtivo();
    if (!g) return;
    const QStringList filtros{QStringLiteral("Excel (*.xls)"), QStringLiteral("Html (*.htm)"),
                              QStringLiteral("Texto (*.txt)")};
    // Counts from 1: Excel, Html, Texto.
    if (FFiltroExp < 1 || FFiltroExp > 3) FFiltroExp = 1;
    QString escolhido = filtros[FFiltroExp - 1];
    const QFileInfo ultimo(FUltimoArquivo);
    // Offers the last file without its extension, so "vendas.htm" comes back as "vendas" and can
    // take the extension of another filter.
    const QString inicio =
        FUltimoArquivo.isEmpty() ? QString() : ultimo.path() + u'/' + ultimo.completeBaseName();
    const QString nome = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"), inicio,
                                                      filtros.join(QStringLiteral(";;")), &escolhido);
    if (nome.isEmpty()) return;
    // A filter text not in the list gives -1 + 1 = 0, which the next line turns into 1.
    FFiltroExp = int(filtros.indexOf(escolhido)) + 1;
    if (FFiltroExp < 1) FFiltroExp = 1;
    QString arquivo = nome;
    // A name with a dot is kept as typed; "caixa" with the second filter becomes "caixa.htm". The
    // format follows the filter, not a typed extension.
    if (!QFileInfo(nome).fileName().contains(u'.'))
        arquivo += FFiltroExp == 1   ? QStringLiteral(".xls")
                   : FFiltroExp == 2 ? QStringLiteral(".htm")
                                     : QStringLiteral(".txt");
    FUltimoArquivo = arquivo;
    if (FFiltroExp == 1)
        g->exportToXlsx(arquivo);
    else if (FFiltroExp == 2)
        g->exportToHtml(arquivo, windowTitle());
    else
        g->exportToText(arquivo);
}

// Cancelling the options dialog stops here. Otherwise the totals are computed again before the
// report is generated from the data module.
void TFrmCaixa::cmRelatorioClick() {
    try {
        if (!EditaImpressaoCaixa(this)) return;
        TotalizaCaixa();
        frmCaixaDados().GeraRelCaixa(false);
    } catch (const std::exception &e) {
        MsgInfo(QString::fromUtf8(e.what()));
    }
}

// Accept and reject both end here, so the grid layouts are kept however the dialog is closed.
void TFrmCaixa::done(int r) {
    TDados *d = TDados::Dados();
    if (d) {
        for (DataGrid *g : {gridTot, gridPagEsp, gridEst, gridVC}) {
            // The try is inside the loop so that one grid's failure stops neither the others nor
            // the closing.
            try {
                d->SalvaLayoutGrid(*g, QStringLiteral("cxprint"), d->UsuarioAtual(), true);
            } catch (const std::exception &) {
                // a layout that cannot be kept is not worth a message on close
            }
        }
    }
    BaseDialog::done(r);
}

// The form lives on the stack for the length of the modal run; showing it starts the calculation.
void TFrmCaixa::Editar(std::int32_t aCaixa, bool aImprimir) {
    TFrmCaixa f;
    f.PreparaCaixa(aCaixa, aImprimir);
    f.runModal();
}

// Opens without totals, as the user has yet to choose the dates.
void TFrmCaixa::CaixaPeriodo() {
    TFrmCaixa f;
    f.PreparaPeriodo();
    f.runModal();
}
