/*
 * Builds the common part of a list frame: a toolbar, a period, a filter, grid layouts, export and
 * print, around one panel that can be moved into a tab. The constructor makes the components, then
 * AfterConstruction, when a descendant's grids exist, records their built layout and loads the
 * stored one. User actions and messages end in virtual methods such as FiltraDados and
 * AtualizaDireitos, with filter changes delayed by a timer. Because the panel may live outside the
 * frame's own object tree, searches for components and owners go by a mark on the panel as well as
 * by parents.
 */
#include "shell/ufmFormBase.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "shell/ExportaGrid.h"
#include "shell/FormManager.h"
#include "shell/FrmColunasGrid.h"
#include "shell/IFrameHost.h"
#include "shell/ListaForms.h"
#include "shell/ufmFrmPeriodo.h"

using qz::DateTime;
using qz::widgets::DataGrid;
using qz::widgets::PeriodCommand;
using qz::widgets::PeriodCommands;

namespace {

// Marks a frame's main panel with its frame, which it stays with wherever it is shown.
const char *const kFrameDoPainel = "qzFrmBase";

const QString Todos = QStringLiteral("todos");
const QString Padrao = QStringLiteral("padrao");
// SalvaLayout and CarregaLayout have a parameter of the same name, which hides this constant
// inside them.
const QString Usuario = QStringLiteral("usuario");

TFrmBase *FrameDoPainel(const QObject &o) {
    const QVariant v = o.property(kFrameDoPainel);
    return v.isValid() ? qobject_cast<TFrmBase *>(v.value<QObject *>()) : nullptr;
}

void SemHost() {
    static bool avisado = false;
    if (avisado) return;
    avisado = true;
    LogDebug(QStringLiteral("TFrmBase - layouts de grid: nenhum módulo de dados instalado"));
}

} // namespace

TFrmBase::TFrmBase(QWidget *AOwner) : TFrmBasePai(AOwner) {
    FFiltro = qz::Variant::null();

    panPri = new QWidget(this);
    panPri->setObjectName(QStringLiteral("panPri"));
    panPri->setProperty(kFrameDoPainel, QVariant::fromValue<QObject *>(this));
    auto *own = new QVBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    own->addWidget(panPri);
    auto *layout = new QVBoxLayout(panPri);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    dxBarDockControl1 = new QFrame(panPri);
    dxBarDockControl1->setObjectName(QStringLiteral("dxBarDockControl1"));
    dxBarDockControl1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *dock = new QVBoxLayout(dxBarDockControl1);
    dock->setContentsMargins(0, 0, 0, 0);
    BarMgrBar1 = new qz::widgets::CommandBar(QStringLiteral("BarMgrBar1"), dxBarDockControl1);
    BarMgrBar1->setWindowTitle(QStringLiteral("BarraTabSheet"));
    dock->addWidget(BarMgrBar1);
    layout->addWidget(dxBarDockControl1);

    CriaComandos();

    TimerFiltra = NovoFrameTimer();
    TimerFiltra->OnTimer = [this] {
        // Stopped first, so the timer runs once per request and a SmartFiltra made inside
        // FiltraDados starts it again instead of being cancelled.
        TimerFiltra->Stop();
        FiltraDados();
    };
    TimerRefresh = NovoFrameTimer();
    TimerRefresh->OnTimer = [this] {
        TimerRefresh->Stop();
        Refresh();
    };

    FMensagens = new qz::ui::MessageTarget([this](qz::ui::Message &m) { Mensagem(m); }, this);
    TListaForms::Adiciona(FMensagens->handle());

    FDataI = AgoraFrame().datePart();
    FDataF = FDataI.addDays(PeriodCommands::EndOfDay);
}

TFrmBase::~TFrmBase() {
    TListaForms::Remove(FMensagens->handle());
    TimerFiltra->Stop();
    TimerRefresh->Stop();
    // FFormMgr and panPri are QPointers, so a manager destroyed earlier, or a tab sheet destroyed
    // with the panel in it, leaves null here and nothing is touched twice.
    if (FFormMgr) FFormMgr->FormDestroyed(this);
    // In a tab the panel is not our child, but it is still ours.
    if (panPri && panPri->parent() != this) delete panPri.data();
}

// The action belongs to the frame, not to a menu, so the same object can stand in several: cmHoje
// is in both pmPeriodo and cmSubPeriodo. A click and a direct call of ExecutaPeriodo take the same
// path.
QAction *TFrmBase::ComandoPeriodo(const char *nome, const QString &caption, PeriodCommand command) {
    auto *a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(nome));
    connect(a, &QAction::triggered, this, [this, command] { ExecutaPeriodo(command); });
    return a;
}

void TFrmBase::CriaComandos() {
    QStyle *st = QApplication::style();
    cmNovo = BarMgrBar1->addLargeButton(QStringLiteral("cmNovo"), QStringLiteral("&Novo"),
                                        st->standardIcon(QStyle::SP_FileIcon), false);
    cmEditar = BarMgrBar1->addLargeButton(QStringLiteral("cmEditar"), QStringLiteral("&Editar"),
                                          st->standardIcon(QStyle::SP_FileDialogDetailedView), false);
    cmApagar = BarMgrBar1->addLargeButton(QStringLiteral("cmApagar"), QStringLiteral("&Apagar"),
                                          st->standardIcon(QStyle::SP_TrashIcon), false);
    cmAtualizar = BarMgrBar1->addLargeButton(QStringLiteral("cmAtualizar"), QStringLiteral("A&tualizar"));
    connect(cmAtualizar, &QToolButton::clicked, this, [this] { FiltraDados(); });

    using PC = PeriodCommand;
    cmHoje = ComandoPeriodo("cmHoje", QStringLiteral("&Hoje"), PC::cmHoje);
    cmDesdeOntem = ComandoPeriodo("cmDesdeOntem", QStringLiteral("Desde ontem"), PC::cmDesdeOntem);
    cmEstaSemana = ComandoPeriodo("cmEstaSemana", QStringLiteral("Esta Semana"), PC::cmEstaSemana);
    cmEsteMes = ComandoPeriodo("cmEsteMes", QStringLiteral("Este Mês"), PC::cmEsteMes);
    cmEsteAno = ComandoPeriodo("cmEsteAno", QStringLiteral("Este Ano"), PC::cmEsteAno);
    cmTudo = ComandoPeriodo("cmTudo", QStringLiteral("Tudo"), PC::cmTudo);
    cmDigitarPeriodo =
        ComandoPeriodo("cmDigitarPeriodo", QStringLiteral("Digitar Período"), PC::cmDigitarPeriodo);
    cmUltimas24h = ComandoPeriodo("cmUltimas24h", QStringLiteral("Últimas 24h"), PC::cmUltimas24h);
    cmUltimos7dias = ComandoPeriodo("cmUltimos7dias", QStringLiteral("Últimos 7 dias"), PC::cmUltimos7dias);
    cmUltimos30dias =
        ComandoPeriodo("cmUltimos30dias", QStringLiteral("Últimos 30 dias"), PC::cmUltimos30dias);

    pmPeriodo = new QMenu(this);
    pmPeriodo->setObjectName(QStringLiteral("pmPeriodo"));
    pmPeriodo->addActions({cmHoje, cmDesdeOntem, cmEstaSemana, cmEsteMes, cmEsteAno});
    pmPeriodo->addSeparator();
    pmPeriodo->addAction(cmTudo);
    pmPeriodo->addSeparator();
    pmPeriodo->addAction(cmDigitarPeriodo);

    cmSubPeriodo = new QMenu(QStringLiteral("Período"), this);
    cmSubPeriodo->setObjectName(QStringLiteral("cmSubPeriodo"));
    cmSubPeriodo->addActions({cmHoje, cmEstaSemana, cmEsteMes, cmEsteAno});
    cmSubPeriodo->addSeparator();
    cmSubPeriodo->addActions({cmUltimas24h, cmUltimos7dias, cmUltimos30dias});

    cmPeriodo =
        BarMgrBar1->addDropDownButton(QStringLiteral("cmPeriodo"), QStringLiteral("Período"), pmPeriodo);

    cmExportar = BarMgrBar1->addLargeButton(QStringLiteral("cmExportar"), QStringLiteral("&Exportar"));
    connect(cmExportar, &QToolButton::clicked, this, [this] { cmExportarClick(); });
    cmImprimir = BarMgrBar1->addLargeButton(QStringLiteral("cmImprimir"), QStringLiteral("&Imprimir"));
    connect(cmImprimir, &QToolButton::clicked, this, [this] { cmImprimirClick(); });
    cmCfg = BarMgrBar1->addLargeButton(QStringLiteral("cmCfg"), QStringLiteral("Opções"),
                                       st->standardIcon(QStyle::SP_FileDialogListView), false);

    pmLay = new QMenu(this);
    pmLay->setObjectName(QStringLiteral("pmLay"));
    cmLayCustomize = pmLay->addAction(QStringLiteral("&Adicionar/Remover Colunas"), this,
                                      [this] { cmLayCustomizeClick(); });
    cmLayCustomize->setObjectName(QStringLiteral("cmLayCustomize"));
    cmLaySalvar = pmLay->addAction(QStringLiteral("&Salvar"), this, [this] { cmLaySalvarClick(); });
    cmLaySalvar->setObjectName(QStringLiteral("cmLaySalvar"));
    cmLayRestaurar =
        pmLay->addAction(QStringLiteral("&Restaurar layout padrão"), this, [this] { cmLayRestaurarClick(); });
    cmLayRestaurar->setObjectName(QStringLiteral("cmLayRestaurar"));

    BarMgrBar1->addRightAlignment();
    cmLayout = BarMgrBar1->addDropDownButton(QStringLiteral("cmLayout"), QStringLiteral("La&yout"), pmLay);

    dlgExp.FileName = QStringLiteral("Exportar");
    dlgExp.Filter = FiltrosExportacao();
}

bool TFrmBase::GetOperacoes(int AIDOper, QString &ADescricao) {
    if (AIDOper != 0) return false;
    ADescricao = QStringLiteral("Mostrar");
    return true;
}

TFrmBase *TFrmBase::DonoDoGrid(const QWidget &grid) {
    // The mark is tested before the cast at each step up. In a tab the chain runs from the grid
    // through panPri to the tab sheet and on to whatever holds the tabs, so without the mark the
    // first TFrmBase found could be the frame hosting the tabs instead of the grid's own.
    for (const QObject *o = &grid; o; o = o->parent()) {
        if (TFrmBase *f = FrameDoPainel(*o)) return f;
        if (auto *f = qobject_cast<TFrmBase *>(const_cast<QObject *>(o))) return f;
    }
    return nullptr;
}

void TFrmBase::AfterConstruction() {
    TFrmBasePai::AfterConstruction();
    // Assigned directly rather than through SetFiltro, which could start a deferred query.
    FFiltro = qz::Variant::null();
    for (DataGrid *g : GetGrids()) {
        // The order matters: the default is recorded while the grid is still as the constructor
        // built it. Loading the user's layout first would make cmLayRestaurar bring back that
        // layout instead of the default.
        SalvaLayout(*g, Padrao, Todos);
        CarregaLayout(*g, Usuario, Todos);
    }
    // The manager, tab and period are reset too, so what the constructor put there is lost and a
    // manager has to set its own after Cria returns.
    FTabSheet = nullptr;
    FFormMgr = nullptr;
    FDataI = AgoraFrame().datePart();
    FDataF = FDataI.addDays(PeriodCommands::EndOfDay);
}

void TFrmBase::MovePainel(QWidget *destino) {
    if (!panPri) return;
    if (!destino) destino = this;
    if (!destino->layout()) {
        auto *l = new QVBoxLayout(destino);
        l->setContentsMargins(0, 0, 0, 0);
    }
    // The layout's addWidget also makes destino the parent, taking the panel out of its earlier
    // place. Qt hides a widget whose parent changes, hence the show that follows.
    destino->layout()->addWidget(panPri);
    panPri->show();
}

// Walks depth first, a parent before its children. visita must not create or delete objects, as
// the child lists are being read at that moment; Componentes therefore only collects pointers and
// its callers act on them afterwards.
void TFrmBase::EnumeraComponentes(const std::function<void(QObject &)> &visita) const {
    const std::function<void(const QObject &)> desce = [&](const QObject &pai) {
        for (QObject *c : pai.children()) {
            // A frame hosted here, and its panel, have components of their own.
            if (qobject_cast<TFrmBase *>(c)) continue;
            if (TFrmBase *dono = FrameDoPainel(*c); dono && dono != this) continue;
            visita(*c);
            desce(*c);
        }
    };
    desce(*this);
    // In a tab the panel is under another parent and the walk above missed it. At home it was
    // already visited as a child, so the test keeps it from being listed twice.
    if (panPri && panPri->parent() != this) {
        visita(*panPri);
        desce(*panPri);
    }
}

void TFrmBase::SalvaLayout(DataGrid &grid, const QString &Nome, const QString &Usuario) {
    if (IFrameHost *host = FrameHost())
        host->SalvaLayoutGrid(grid, Nome, Usuario, IncludeGridNameLayout());
    else
        SemHost();
}

void TFrmBase::CarregaLayout(DataGrid &grid, const QString &Nome, const QString &Usuario) {
    if (IFrameHost *host = FrameHost())
        host->CarregaLayoutGrid(grid, Nome, Usuario, IncludeGridNameLayout());
    else
        SemHost();
}

void TFrmBase::cmImprimirClick() {
    DataGrid *g = GetGridPrincipal();
    if (!g) return;
    // The link is found again by name: a grid called grdNotas uses cplgrdNotas, made at the first
    // print and reused later. Grids that print need different object names, or the second would
    // get the first one's link.
    const QString nome = QStringLiteral("cpl") + g->objectName();
    TComponentPrinter::TLink *link = CP.FindLink(nome);
    if (!link) link = &CP.AddLink(*g, nome);
    CP.Preview(*link);
}

void TFrmBase::cmExportarClick() {
    DataGrid *g = GetGridPrincipal();
    if (!g) return;
    // The frame itself stays hidden, so the window on screen is the one that holds the panel; the
    // frame serves only as a fallback when the panel is gone.
    ExportaGrid(*g, dlgExp, panPri ? panPri->window() : this);
}

TFormManager *TFrmBase::FormMgr() const {
    return FFormMgr;
}

void TFrmBase::SetOperacao(int Value) {
    FOperacao = Value;
}

DataGrid *TFrmBase::GetGridPrincipal() {
    return GetGrid();
}

void TFrmBase::processKeyDown(QObject *, int &, Qt::KeyboardModifiers) {}

DataGrid *TFrmBase::GetGrid() {
    const std::vector<DataGrid *> grids = GetGrids();
    return grids.empty() ? nullptr : grids.front();
}

std::vector<DataGrid *> TFrmBase::GetGrids() {
    return Componentes<DataGrid>();
}

void TFrmBase::ParentChanged() {
    for (DataGrid *g : GetGrids())
        CarregaLayout(*g, Usuario, Todos);
}

void TFrmBase::Refresh() {
    FiltraDados();
}

void TFrmBase::AtualizaDireitos() {
    dxBarDockControl1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    std::vector<QObject *> comps = Componentes<QObject>();
    // The objects are listed first and handled from the end of the list to its start. A form
    // manager is called itself, since the frames it hosts are not in the list; tool buttons count
    // only when they sit directly on a CommandBar.
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        if (auto *fm = qobject_cast<TFormManager *>(*it))
            fm->AtualizaDireitos();
        else if (auto *b = qobject_cast<QToolButton *>(*it);
                 b && qobject_cast<qz::widgets::CommandBar *>(b->parent()))
            AjustaLayoutLargeButton(b);
    }
}

void TFrmBase::AjustaLayoutLargeButton(QToolButton *) {}

void TFrmBase::Mensagem(qz::ui::Message &M) {
    if (M.msg == TListaForms::wmAtualizaDireitos) AtualizaDireitos();
}

void TFrmBase::SmartFiltra() {
    TimerFiltra->Start(IntervaloTimers);
}

void TFrmBase::SmartRefresh() {
    TimerRefresh->Start(IntervaloTimers);
}

void TFrmBase::SetFiltro(const qz::Variant &Value) {
    // An equal value changes nothing and starts no query, so a caller can hand in the same filter
    // repeatedly.
    if (Value == FFiltro) return;
    FFiltro = Value;
    SmartFiltra();
}

void TFrmBase::PeekKey(int &Key) {
    // A handled key press carries its text with it here, so no character follows it.
    Key = 0;
}

void TFrmBase::ClearFM() {
    std::vector<TFormManager *> managers = Componentes<TFormManager>();
    for (auto it = managers.rbegin(); it != managers.rend(); ++it)
        (*it)->Clear();
}

void TFrmBase::ExecutaPeriodo(PeriodCommand command) {
    if (command == PeriodCommand::cmDigitarPeriodo) {
        DateTime inicio = FDataI, fim = FDataF;
        if (!ufmFrmPeriodo::TFrmPeriodo::ObtemPeriodo(inicio, fim, panPri ? panPri->window() : this)) return;
        FDataI = inicio;
        FDataF = fim;
        cmPeriodo->setText(PeriodCommands::typedCaption(inicio, fim));
        FiltraDados();
        return;
    }
    // range may give no value, and then the period, the caption and the data stay as they are.
    // Otherwise the dates are stored before FiltraDados, so that an override can read the new
    // period there.
    const auto periodo = PeriodCommands::range(command, AgoraFrame());
    if (!periodo) return;
    FDataI = periodo->start;
    FDataF = periodo->end;
    cmPeriodo->setText(periodo->caption);
    FiltraDados();
}

void TFrmBase::cmLayCustomizeClick() {
    if (DataGrid *g = GetGridPrincipal()) TFrmColunasGrid::Alterna(*g);
}

void TFrmBase::cmLaySalvarClick() {
    if (DataGrid *g = GetGridPrincipal()) SalvaLayout(*g, Usuario, Todos);
}

void TFrmBase::cmLayRestaurarClick() {
    // Loads what AfterConstruction recorded but does not save it: the stored user layout remains
    // and comes back at the next load unless cmLaySalvar follows. Rights are applied last so that
    // a descendant's override has the final say over the restored grid.
    if (DataGrid *g = GetGridPrincipal()) CarregaLayout(*g, Padrao, Todos);
    AtualizaDireitos();
}
