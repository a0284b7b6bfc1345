#pragma once
// The base of every list frame shown in a tab of a form manager: the main panel panPri that the manager
// moves into a tab, the common toolbar, a period with its quick choices, the operation and filter the
// manager hands in, deferred filtering and refreshing, the grid layouts ("padrao" and "usuario" of user
// "todos"), export and print of the main grid, and the rights refresh (also on message 1126).
//
// A frame class declares Q_OBJECT and `static QString Descricao();` (its tab caption), builds its
// components in its constructor (grids inside panPri), and overrides FiltraDados, AtualizaDireitos and the
// other virtual operations it needs. Frames are made with Cria<T>(owner), which also runs AfterConstruction.
#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "platform/ui/MessageTarget.h"
#include "platform/widgets/PeriodCommands.h"
#include "shell/ComponentPrinter.h"
#include "shell/FrameTimer.h"
#include "shell/SaveDialog.h"
#include "shell/ufmFrmBasePai.h"

class QAction;
class QFrame;
class QMenu;
class QToolButton;
class TFormManager;

namespace qz::widgets {
class CommandBar;
class DataGrid;
} // namespace qz::widgets

class TFrmBase : public TFrmBasePai {
    Q_OBJECT
public:
    static constexpr int IntervaloTimers = 50; // ms of TimerFiltra and TimerRefresh

    explicit TFrmBase(QWidget *AOwner = nullptr);
    ~TFrmBase() override;

    template <class T> static T *Cria(QWidget *AOwner) {
        auto *frame = new T(AOwner); // owned by AOwner, or by the caller when there is none
        frame->AfterConstruction();
        return frame;
    }

    // Operation 0 ("Mostrar") only; descendants with more operations declare their own.
    static bool GetOperacoes(int AIDOper, QString &ADescricao);

    // The frame whose main panel holds the widget (the panel stays its frame's in a tab), or nullptr.
    static TFrmBase *DonoDoGrid(const QWidget &grid);

    void AfterConstruction() override;

    virtual void cmImprimirClick();
    virtual void cmExportarClick();
    virtual void SetOperacao(int Value);
    virtual qz::widgets::DataGrid *GetGridPrincipal();
    // Called once, after a new frame got its operation and filter.
    virtual void AjustaOperacao() {}
    virtual bool IncludeGridNameLayout() { return false; }
    // The main window forwards its keys to the shown frame.
    virtual void processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    // The first of GetGrids, or nullptr.
    virtual qz::widgets::DataGrid *GetGrid();
    // The frame's grids in the order they were made (those of frames hosted inside it excluded).
    virtual std::vector<qz::widgets::DataGrid *> GetGrids();
    // The frame has a new parent: every grid loads its "usuario" layout.
    virtual void ParentChanged();
    // Each list queries its data here.
    virtual void FiltraDados() {}
    virtual void Refresh();
    virtual void AtualizaDireitos();
    virtual void AjustaLayoutLargeButton(QToolButton *B);
    // Messages posted to the frame (Handle()); 1126 refreshes the rights.
    virtual void Mensagem(qz::ui::Message &M);

    // Deferred: requests within IntervaloTimers ms of each other give one run.
    void SmartFiltra();
    void SmartRefresh();
    // A value other than the current filter is stored and filtered (deferred).
    void SetFiltro(const qz::Variant &Value);
    // A key the frame handled goes no further.
    void PeekKey(int &Key);
    // Clears every form manager the frame owns, the last made first.
    void ClearFM();

    // The period commands: each sets the period and the caption of cmPeriodo and filters at once. The
    // commands without a base action, and a typed period that was cancelled, change nothing.
    void ExecutaPeriodo(qz::widgets::PeriodCommand command);
    void cmLayCustomizeClick();
    void cmLaySalvarClick();
    void cmLayRestaurarClick();

    const qz::Variant &Filtro() const { return FFiltro; }
    int Operacao() const { return FOperacao; }
    qz::DateTime DataI() const { return FDataI; }
    qz::DateTime DataF() const { return FDataF; }
    TFormManager *FormMgr() const;
    QWidget *TabSheet() const { return FTabSheet; }
    qz::ui::MessageHandle Handle() const { return FMensagens->handle(); }
    // Moves panPri into the container (a tab sheet), or back into the frame itself with nullptr.
    void MovePainel(QWidget *destino);

    // Components. panPri holds everything visible.
    QPointer<QWidget> panPri;
    QFrame *dxBarDockControl1;
    qz::widgets::CommandBar *BarMgrBar1;
    QToolButton *cmNovo, *cmEditar, *cmApagar, *cmAtualizar, *cmPeriodo, *cmLayout, *cmExportar, *cmImprimir,
        *cmCfg;
    QAction *cmHoje, *cmDesdeOntem, *cmEstaSemana, *cmEsteMes, *cmEsteAno, *cmTudo, *cmDigitarPeriodo,
        *cmUltimas24h, *cmUltimos7dias, *cmUltimos30dias;
    QMenu *pmPeriodo, *cmSubPeriodo, *pmLay;
    QAction *cmLayCustomize, *cmLaySalvar, *cmLayRestaurar;
    TComponentPrinter CP;
    TSaveDialog dlgExp;
    std::unique_ptr<IFrameTimer> TimerFiltra, TimerRefresh;

protected:
    // Layout hooks of the host, with the include-grid-name flag of this frame.
    void SalvaLayout(qz::widgets::DataGrid &grid, const QString &Nome, const QString &Usuario);
    void CarregaLayout(qz::widgets::DataGrid &grid, const QString &Nome, const QString &Usuario);

    template <class T> std::vector<T *> Componentes() const;

    QPointer<TFormManager> FFormMgr;
    qz::Variant FFiltro;
    QPointer<QWidget> FTabSheet;
    int FOperacao = 0;
    qz::DateTime FDataI;
    qz::DateTime FDataF;

private:
    friend class TFormManager;

    void CriaComandos();
    QAction *ComandoPeriodo(const char *nome, const QString &caption, qz::widgets::PeriodCommand command);
    // Every object of the frame and of its panel, in the order made, without the frames it hosts.
    void EnumeraComponentes(const std::function<void(QObject &)> &visita) const;

    qz::ui::MessageTarget *FMensagens;
};

template <class T> std::vector<T *> TFrmBase::Componentes() const {
    std::vector<T *> out;
    EnumeraComponentes([&out](QObject &o) {
        if (auto *t = qobject_cast<T *>(&o)) out.push_back(t);
    });
    return out;
}

// A frame class as the form managers know it: its name, its title (tab caption), its operations, and how
// to make one (constructor and AfterConstruction).
struct TFrmBaseClass {
    const QMetaObject *Meta;
    QString (*Descricao)();
    bool (*GetOperacoes)(int AIDOper, QString &ADescricao);
    TFrmBase *(*Cria)(QWidget *AOwner);

    QString ClassName() const { return QString::fromLatin1(Meta->className()); }
};

// The one class record of a frame class T (Q_OBJECT, static Descricao).
template <class T> const TFrmBaseClass &ClasseFrm() {
    static const TFrmBaseClass classe{
        &T::staticMetaObject, &T::Descricao, &T::GetOperacoes,
        [](QWidget *AOwner) -> TFrmBase * { return TFrmBase::Cria<T>(AOwner); }};
    return classe;
}
