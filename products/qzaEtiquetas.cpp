/*
 * Keeps a list of label lines beside the product grid and turns it into a print run. Lines enter
 * through AdicionaLinha from the current product, from the rows the grid shows or from a stored
 * transaction, and live in mtEtq, whose order the side grid mirrors. Printing expands them into
 * mtImprimir, one record per label, which feeds the report; a finished print or PDF empties both
 * tables. AtualizaPainel has to follow changes to mtEtq, because the grid, the total and the
 * pane's visibility are refreshed only there. RegistraEtiquetas connects all this to the product
 * list through hooks.
 */
#include "products/qzaEtiquetas.h"

#include <cmath>

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/report/print/PrinterOutput.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "printing/ModulosDoc.h"
#include "printing/SalvaPdf.h"
#include "printing/qzaConfigRecibo.h"
#include "products/GanchosProdutos.h"
#include "products/RelEtiquetas.h"
#include "products/qzaFrmImprimeEtq.h"
#include "products/qzaFrmQuantEtq.h"
#include "products/qzafbProdutos.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::Variant;
using qz::db::FieldType;
using qz::db::MemTable;
using qz::widgets::DataGrid;
using qz::widgets::GridColumn;
using qz::widgets::SummaryKind;

namespace {

// Names the ID field in both memory tables and also the column read from the product grid, so the
// text has to match all three.
const QString kEtqID = QStringLiteral("ID");
const QString kEtqProduto = QStringLiteral("Produto");
const QString kEtqQuant = QStringLiteral("Quant");
const QString kEtqPromo = QStringLiteral("Promo");
// The grid accepts up to this many labels on a line.
constexpr int kEtqMaxQuant = 999999;

// Looks up the store's data at the moment of use and throws when no database is open, so the bar
// and pane can be built without one.
TDados &dadosEtq() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    return *d;
}

QPushButton *botaoEtq(const QString &nome, const QString &texto, QWidget *pai) {
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    return b;
}

} // namespace

// The product list is the Qt parent, which is how Da finds this object again and what deletes it
// with the list. Both memory tables are opened here once and later only emptied, so the other
// methods can rely on them being open.
TEtiquetas::TEtiquetas(TfbProdutos &aLista) : QObject(&aLista), FLista(aLista) {
    setObjectName(QStringLiteral("TEtiquetas"));
    mtEtq.addField(kEtqID, FieldType::Int32);
    mtEtq.addField(kEtqProduto, FieldType::WideString, 50);
    mtEtq.addField(kEtqQuant, FieldType::Int32);
    mtEtq.addField(kEtqPromo, FieldType::Bool);
    mtEtq.addField(QStringLiteral("idEtq"), FieldType::Int32);
    mtEtq.open();
    mtImprimir.addField(kEtqID, FieldType::Int32);
    mtImprimir.addField(kEtqPromo, FieldType::Bool);
    mtImprimir.open();

    QWidget *pai = FLista.panPri;
    barEtiqueta = new QFrame(pai);
    barEtiqueta->setObjectName(QStringLiteral("barEtiqueta"));
    barEtiqueta->setFrameShape(QFrame::StyledPanel);
    barEtiqueta->setStyleSheet(QStringLiteral("#barEtiqueta { background: #FFF6C8; }"));
    auto *hb = new QHBoxLayout(barEtiqueta);
    lbMensagem = new QLabel(
        QStringLiteral("Localize o produto e clique em \"Gerar Etiqueta\" ou tecle ENTER."), barEtiqueta);
    lbAguarde = new QLabel(QStringLiteral("Aguarde..... Gerando Etiquetas"), barEtiqueta);
    lbAguarde->setObjectName(QStringLiteral("lbAguarde"));
    lbAguarde->hide();
    cmGerarEtq = botaoEtq(QStringLiteral("cmGerarEtq"), QStringLiteral("Gerar Etiqueta"), barEtiqueta);
    cmGerarTodos = botaoEtq(QStringLiteral("cmGerarTodos"),
                            QStringLiteral("Gerar Etiqueta de todos os Produtos"), barEtiqueta);
    cmFechar = botaoEtq(QStringLiteral("cmFecharEtq"), QStringLiteral("Fechar"), barEtiqueta);
    hb->addWidget(lbMensagem);
    hb->addWidget(lbAguarde);
    hb->addStretch();
    hb->addWidget(cmGerarEtq);
    hb->addWidget(cmGerarTodos);
    hb->addWidget(cmFechar);
    barEtiqueta->hide();

    panEtiquetas = new QFrame(pai);
    panEtiquetas->setObjectName(QStringLiteral("panEtiquetas"));
    panEtiquetas->setFrameShape(QFrame::StyledPanel);
    panEtiquetas->setMinimumWidth(360);
    auto *vp = new QVBoxLayout(panEtiquetas);
    gridEtq = new DataGrid(panEtiquetas);
    gridEtq->setObjectName(QStringLiteral("gridEtq"));
    GridColumn produto = GridColumn::make(kEtqProduto, QStringLiteral("Gerar etiquetas para:"), 190);
    GridColumn qtd = GridColumn::make(kEtqQuant, QStringLiteral("Qtd"), 45, {}, SummaryKind::Sum);
    GridColumn promo = GridColumn::make(kEtqPromo, QStringLiteral("Promo"), 60, QStringLiteral("SIM;NÃO"));
    gridEtq->setColumns({produto, qtd, promo});
    gridEtq->setGroupBoxVisible(false);
    gridEtq->setFooterVisible(true);
    const int cQtd = gridEtq->columnIndex(kEtqQuant), cPromo = gridEtq->columnIndex(kEtqPromo);
    // Only the quantity and promo columns accept edits. The second function stores the typed text
    // in mtEtq and returns the value for the cell, or nullopt when nothing was stored.
    gridEtq->setCellWriter(
        [cQtd, cPromo](int c) { return c == cQtd || c == cPromo; },
        [this, cQtd](int linha, int c, const QString &texto) -> std::optional<QVariant> {
            if (!PosicionaLinha(linha)) return std::nullopt;
            const QString t = texto.trimmed();
            QVariant valor;
            mtEtq.edit();
            // Typing "12" stores 12; "0", "abc" or "1000000" cancels the edit already begun on the
            // record, tells the user the range and leaves the old quantity.
            if (c == cQtd) {
                bool ok = false;
                const int n = t.toInt(&ok);
                if (!ok || n < 1 || n > kEtqMaxQuant) {
                    mtEtq.cancel();
                    MsgInfo(QStringLiteral("Informe uma quantidade de 1 a %1 etiquetas.").arg(kEtqMaxQuant));
                    return std::nullopt;
                }
                valor = n;
                mtEtq.field(kEtqQuant).setInt64(n);
            } else {
                // "SIM" or "S" in either case means true; other text, blank included, means false,
                // so this column never refuses an entry.
                const bool sim = t.compare(QStringLiteral("SIM"), Qt::CaseInsensitive) == 0 ||
                                 t.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0;
                valor = sim;
                mtEtq.field(kEtqPromo).setBool(sim);
            }
            mtEtq.post();
            // Queued, so the grid is reloaded only after this writer has returned its value to it,
            // not in the middle of the edit.
            QMetaObject::invokeMethod(
                this, [this] { AtualizaPainel(); }, Qt::QueuedConnection);
            return valor;
        });
    lbTotal = new QLabel(panEtiquetas);
    lbTotal->setObjectName(QStringLiteral("lbTotalEtq"));
    auto *hp = new QHBoxLayout;
    cmImprimirAgora =
        botaoEtq(QStringLiteral("cmImprimirAgora"), QStringLiteral("Imprimir Agora - F5"), panEtiquetas);
    cmLimpar = botaoEtq(QStringLiteral("cmLimparEtq"), QStringLiteral("Limpar a lista"), panEtiquetas);
    hp->addWidget(cmImprimirAgora);
    hp->addStretch();
    hp->addWidget(cmLimpar);
    vp->addWidget(gridEtq, 1);
    vp->addWidget(lbTotal);
    vp->addLayout(hp);
    panEtiquetas->hide();

    // The bar over the list, the pane at its side.
    if (auto *caixa = qobject_cast<QBoxLayout *>(pai->layout())) {
        // The index is taken before anything moves. With the grid at 2, the bar goes in at 2 and
        // pushes the grid to 3; the grid is then taken out and the row holding grid and pane goes
        // in at 3, directly under the bar.
        const int i = caixa->indexOf(FLista.gridProdutos);
        auto *lado = new QHBoxLayout;
        caixa->insertWidget(i, barEtiqueta);
        caixa->removeWidget(FLista.gridProdutos);
        lado->addWidget(FLista.gridProdutos, 1);
        lado->addWidget(panEtiquetas);
        caixa->insertLayout(i + 1, lado, 1);
    }

    // Wraps each button's action in protegido, and copies it into the connection because the
    // lambda passed in is a temporary.
    const auto liga = [this](QPushButton *b, auto corpo) {
        connect(b, &QPushButton::clicked, this, [corpo] { protegido(corpo); });
    };
    liga(cmGerarEtq, [this] { GerarEtiqueta(); });
    liga(cmGerarTodos, [this] { GerarTodos(); });
    liga(cmFechar, [this] {
        // Through the list's own button, so that its Enter edits products again.
        if (FLista.cmEtiqueta->isChecked())
            FLista.cmEtiqueta->click();
        else
            SetModo(false);
    });
    liga(cmImprimirAgora, [this] { ImprimirAgora(); });
    liga(cmLimpar, [this] { Limpar(); });
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), pai);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] {
        // The key does nothing unless the pane is on screen with lines, the same condition under
        // which the print button can be used.
        if (panEtiquetas->isVisible() && !mtEtq.isEmpty()) protegido([this] { ImprimirAgora(); });
    });
    auto *apaga = new QShortcut(QKeySequence(Qt::Key_Delete), gridEtq);
    apaga->setContext(Qt::WidgetWithChildrenShortcut);
    connect(apaga, &QShortcut::activated, this, [this] {
        // With no current row the position is refused and nothing is deleted. The check also moves
        // the mtEtq cursor, so deleteRecord acts on the selected line.
        if (!PosicionaLinha(gridEtq->currentDataRow())) return;
        mtEtq.deleteRecord();
        AtualizaPainel();
    });
}

TEtiquetas::~TEtiquetas() = default;

// Searches direct children only, by type. A new object makes itself a child of the list in its
// constructor, so the next call returns that same one.
TEtiquetas &TEtiquetas::Da(TfbProdutos &aLista) {
    if (auto *e = aLista.findChild<TEtiquetas *>(QString(), Qt::FindDirectChildrenOnly)) return *e;
    return *new TEtiquetas(aLista);
}

// Switching off hides the pane but keeps the lines, so switching on again brings them back. FModo
// remembers the mode itself, while FPainel can also be raised by generating labels outside it.
void TEtiquetas::SetModo(bool aLigado) {
    FModo = aLigado;
    FPainel = aLigado;
    barEtiqueta->setVisible(aLigado);
    AtualizaPainel();
}

// Moves the mtEtq cursor to the record behind a grid row by stepping from the start: row 2 is
// first() and two next(). This holds because the grid is loaded in table order. Callers edit or
// delete the cursor's record straight afterwards.
bool TEtiquetas::PosicionaLinha(int aLinha) {
    if (aLinha < 0 || aLinha >= mtEtq.recordCount()) return false;
    mtEtq.first();
    for (int i = 0; i < aLinha; ++i)
        mtEtq.next();
    return true;
}

// Walks the whole table and leaves its cursor at the end, so a caller that needs a certain record
// must position again. Quantities below zero count as zero, in line with MontaImpressao, which
// prints none for them.
int TEtiquetas::TotalEtiquetas() {
    int total = 0;
    for (mtEtq.first(); !mtEtq.eof(); mtEtq.next())
        total += std::max(0, int(mtEtq.field(kEtqQuant).asInt64()));
    return total;
}

// The current row is read before load so that it can be selected again afterwards, provided the
// row still exists. The total moves the mtEtq cursor, so no caller may count on its position after
// this.
void TEtiquetas::AtualizaPainel() {
    const int atual = gridEtq->currentDataRow();
    gridEtq->load(mtEtq);
    if (atual >= 0 && atual < mtEtq.recordCount()) gridEtq->setCurrentDataRow(atual);
    lbTotal->setText(QStringLiteral("%1 - Total de Etiquetas para impressão").arg(TotalEtiquetas()));
    panEtiquetas->setVisible(FPainel && !mtEtq.isEmpty());
    cmImprimirAgora->setEnabled(!mtEtq.isEmpty());
}

// Always appends, so the same product added twice gives two lines with their own quantities. The
// name is cut to the field's 50 characters and the quantity capped at kEtqMaxQuant. The pane is
// not refreshed here, which lets a loop add many lines and refresh once.
void TEtiquetas::AdicionaLinha(std::int64_t aID, const QString &aProduto, int aQuant, bool aPromo) {
    mtEtq.append();
    mtEtq.field(kEtqID).setInt64(aID);
    mtEtq.field(kEtqProduto).setString(aProduto.left(50));
    mtEtq.field(kEtqQuant).setInt64(std::min(aQuant, kEtqMaxQuant));
    mtEtq.field(kEtqPromo).setBool(aPromo);
    mtEtq.post();
}

// Selects the old search text so that the next product typed replaces it.
void TEtiquetas::FocaBusca() {
    if (FLista.edBusca->isVisible()) FLista.edBusca->setFocus();
    FLista.edBusca->selectAll();
}

// Returns quietly without a selected product, with an ID of zero or less, or when the quantity
// dialog gives no positive number. The promo mark is read after that dialog has returned.
void TEtiquetas::GerarEtiqueta() {
    const QVariant id = FLista.gridProdutos->currentValue(kEtqID);
    if (id.isNull() || id.toLongLong() <= 0) return;
    const QString descr = FLista.gridProdutos->currentValue(QStringLiteral("Descricao")).toString();
    const int n = TFrmQuantEtq::ObtemQuant(descr, &FLista);
    if (n <= 0) return;
    AdicionaLinha(id.toLongLong(), descr, n, TFrmQuantEtq::UltimoPromo());
    // Shows the pane even when label mode is off, as this method can also be reached through the
    // AdicionaEtiqueta hook.
    FPainel = true;
    AtualizaPainel();
    FocaBusca();
}

void TEtiquetas::GerarTodos() {
    lbAguarde->show();
    lbMensagem->hide();
    // Lets the wait message be painted before the loop blocks the window. User input stays out, so
    // a second click cannot start another run at this point.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Taken after the events have run, since handling them could have changed the grid's data.
    const qz::widgets::GridSnapshot &s = FLista.gridProdutos->model()->snapshot();
    const int cID = s.fieldIndex(kEtqID), cDescr = s.fieldIndex(QStringLiteral("Descricao"));
    const bool promo = TFrmQuantEtq::UltimoPromo();
    // Follows orderedRows rather than the raw snapshot, so the lines come in the order the grid
    // gives. Without an ID column no line is added; without a description column the names stay
    // empty.
    if (cID >= 0)
        for (int r : FLista.gridProdutos->model()->orderedRows())
            AdicionaLinha(s.value(r, cID).toLongLong(),
                          cDescr >= 0 ? s.value(r, cDescr).toString() : QString(), 1, promo);
    FPainel = true;
    AtualizaPainel();
    FocaBusca();
    lbAguarde->hide();
    lbMensagem->show();
}

// Limits the ITranItem index to one transaction by giving the same key as both ends of the range.
// The lines are added without the promo mark, and the pane opens even outside label mode.
void TEtiquetas::GerarEtq(std::int64_t aTran) {
    qz::db::Table me(dadosEtq().Db(), QStringLiteral("MovEst"), QStringLiteral("ITranItem"));
    me.open();
    me.setRange({Variant(aTran)}, {Variant(aTran)});
    for (me.first(); !me.eof(); me.next()) {
        // Whole labels, halves to the even number (2.5 kg gives 2, 1.5 gives 2).
        const double q = std::nearbyint(me.field(QStringLiteral("Quant")).asDouble());
        // Drops items that round to zero, such as 0.4, and negative quantities.
        if (q < 1) continue;
        // The cap is applied while the value is still a double, because converting one beyond the
        // int range would be undefined.
        AdicionaLinha(me.field(QStringLiteral("Produto")).asInt64(),
                      me.field(QStringLiteral("Descr")).asString().left(30),
                      int(std::min<double>(q, kEtqMaxQuant)), false);
    }
    FPainel = true;
    AtualizaPainel();
}

// Works only on the two tables passed in, and empties aImprimir first so an earlier run leaves
// nothing behind. With aPular 2 and lines of 3 labels for ID 7 and 1 for ID 9, the records are 0,
// 0, 7, 7, 7, 9. ID 0 marks a skipped position.
void TEtiquetas::MontaImpressao(MemTable &aEtq, MemTable &aImprimir, int aPular) {
    aImprimir.emptyTable();
    for (int i = 0; i < aPular; ++i) {
        aImprimir.append();
        aImprimir.field(kEtqID).setInt64(0);
        aImprimir.field(kEtqPromo).setBool(false);
        aImprimir.post();
    }
    for (aEtq.first(); !aEtq.eof(); aEtq.next()) {
        const std::int64_t id = aEtq.field(kEtqID).asInt64();
        const bool promo = aEtq.field(kEtqPromo).asBool();
        for (std::int64_t n = aEtq.field(kEtqQuant).asInt64(); n > 0; --n) {
            aImprimir.append();
            aImprimir.field(kEtqID).setInt64(id);
            aImprimir.field(kEtqPromo).setBool(promo);
            aImprimir.post();
        }
    }
    // Back to the first record, ready for the report to read from the start.
    aImprimir.first();
}

// Asks first and builds afterwards, so a cancelled dialog leaves the lines and the previous print
// table untouched. The lines are cleared only at the very end: an exception while loading,
// preparing or writing skips Limpar and the list can be tried again.
void TEtiquetas::ImprimirAgora() {
    if (mtEtq.isEmpty()) return;
    int pular = 0;
    bool pdf = false;
    if (!TFrmImprimeEtq::Imprimir(TotalEtiquetas(), pular, &FLista, &pdf)) return;
    MontaImpressao(mtEtq, mtImprimir, pular);
    TDados &d = dadosEtq();
    // Declared before the report, and therefore destroyed after it, so the datasets handed over by
    // AddDatasets outlive the report using them.
    TRelEtiquetas rel(d, mtImprimir);
    rel.Carrega();
    qz::report::Report rep;
    rel.AddDatasets(rep);
    d.LoadReportFromDoc(rep, gRecibo().Modelo(TipoDocRecibo::Etiqueta));
    if (pdf) {
        const qz::report::PreparedReport &paginas = rep.prepare();
        const QString arquivo = TSalvaPdf::Escolhe(QStringLiteral("Etiquetas.pdf"), &FLista);
        // A cancelled choice keeps the list, to print or save later.
        if (arquivo.isEmpty()) return;
        qz::report::PdfExport::write(paginas, arquivo, QStringLiteral("Etiquetas"));
        TSalvaPdf::Avisa(arquivo);
    } else {
        const QString impressora = gRecibo().Impressora(TipoDocRecibo::Etiqueta);
        qz::report::PrinterOutput::print(rep.prepare(), impressora);
    }
    Limpar();
}

// Also empties the print table. Resetting FPainel to the mode means that a pane opened by a single
// generation does not stay enabled once label mode is off.
void TEtiquetas::Limpar() {
    mtEtq.emptyTable();
    mtImprimir.emptyTable();
    FPainel = FModo;
    AtualizaPainel();
}

// Needs to run before the product list uses these hooks. The lambdas capture nothing and look up
// the list's TEtiquetas or the open database on each call, so registering neither builds controls
// nor requires a database.
void RegistraEtiquetas() {
    TGanchosProdutos &g = GanchosProdutos();
    g.ModoEtiqueta = [](TfbProdutos &aLista, bool aLigado) { TEtiquetas::Da(aLista).SetModo(aLigado); };
    g.AdicionaEtiqueta = [](TfbProdutos &aLista) { TEtiquetas::Da(aLista).GerarEtiqueta(); };
    g.EtiquetasTran = [](TfbProdutos &aLista, int aTran) { TEtiquetas::Da(aLista).GerarEtq(aTran); };
    TModuloDoc &m = ModuloDoc(TipoDocRecibo::Etiqueta);
    m.ObtemParams = [](const QString &aArq) { return TRelEtiquetas::ObtemParams(aArq); };
    m.CreateReport = [](const QString &aArq) { return TRelEtiquetas::CreateReport(dadosEtq(), aArq); };
}
