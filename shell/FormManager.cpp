/*
 * Keeps one optional live frame per registered class and matches the active frame to the active
 * page of the page control. Public operations run inside Operacao, which counts nesting in FNivel;
 * page changes arriving meanwhile only set FPaginaPendente, and the outermost operation handles
 * them once at its end. That handling goes through PaginasChange, which finds the frame by its tab
 * sheet and shows it with MostrarFI, or deactivates the active frame when the page belongs to
 * none. Classes must be registered before they can be shown.
 */
#include "shell/FormManager.h"

#include <QSignalBlocker>

#include "objects/qzErros.h"
#include "platform/widgets/CommandBar.h"

using qz::widgets::CommandBar;
using qz::widgets::UpdatesLock;

// Counts one running operation for as long as it lives. The destructor lowers the count even when
// the body throws, so page changes cannot stay deferred for good.
class TFormManager::Nivel {
public:
    explicit Nivel(TFormManager &m) : m_m(m) { ++m_m.FNivel; }
    ~Nivel() { --m_m.FNivel; }
    Nivel(const Nivel &) = delete;
    Nivel &operator=(const Nivel &) = delete;

private:
    TFormManager &m_m;
};

// The inner braces end the level before ExecutaPendente looks at it. Nested calls, such as
// MostrarFI within PaginasChange, still find FNivel above 0 there and leave the pending change to
// the outermost one. If corpo throws, the pending change waits for the next operation.
template <class F> void TFormManager::Operacao(F &&corpo) {
    {
        const Nivel nivel(*this);
        corpo();
    }
    ExecutaPendente();
}

TFormManager::TFormManager(QWidget *AOwner) : QObject(AOwner) {}

TFormManager::~TFormManager() {
    // Disconnected first, so that tab sheets deleted by Clear cannot call back into a manager
    // being destroyed.
    SetPageControl(nullptr);
    try {
        Clear();
    } catch (...) {
        // a destructor must not throw; what could not be freed goes with the owner
    }
}

QWidget *TFormManager::Owner() const {
    return qobject_cast<QWidget *>(parent());
}

void TFormManager::SetPageControl(qz::widgets::PageControl *Value) {
    // Drops the previous connection; otherwise a replaced page control would go on reporting its
    // changes here.
    if (FConexaoPagina) disconnect(FConexaoPagina);
    FPageControl = Value;
    if (Value)
        FConexaoPagina =
            connect(Value, &qz::widgets::PageControl::activePageChanged, this, [this] { PaginaMudou(); });
}

// Registering a class twice has no effect. Only the address of aClass is kept, so it must outlive
// its entry. Entries sit behind unique_ptr, so references to them survive later registrations.
void TFormManager::RegistraForm(const TFrmBaseClass &aClass) {
    if (FormByClass(aClass)) return;
    FList.push_back(std::make_unique<TfmFormInfo>(TfmFormInfo{&aClass, nullptr}));
}

TfmFormInfo &TFormManager::Registrada(const TFrmBaseClass &AClass) const {
    TfmFormInfo *fi = FormByClass(AClass);
    if (!fi)
        throw EVeltrin(QStringLiteral("Classe ") + AClass.ClassName() + QStringLiteral(" não registrada"));
    return *fi;
}

QWidget *TFormManager::PaginaAtiva() const {
    return FPageControl ? FPageControl->activePage() : nullptr;
}

bool TFormManager::TabsEscondidas() const {
    return FPageControl && FPageControl->tabsHidden();
}

QWidget *TFormManager::NovaTabSheet(const TFrmBaseClass &AClass) {
    if (!FPageControl) {
        auto *avulsa = new QWidget(Owner()); // no page control: a sheet of the owner, never shown
        avulsa->hide();
        return avulsa;
    }
    auto *sheet = new QWidget(FPageControl); // the page control takes it below
    sheet->setObjectName(QStringLiteral("ts") + AClass.ClassName());
    // Being the first page makes it current; that is no page change of ours.
    const QSignalBlocker bloqueio(FPageControl.data());
    FPageControl->addTab(sheet, AClass.Descricao());
    return sheet;
}

// The entry and the frame's manager are set before OnGetTabSheet runs, so the handler can already
// find the frame. SempreTabSheet matters only with a handler that supplies no sheet: true creates
// one, false leaves the frame without a tab.
void TFormManager::CriaFrame(TfmFormInfo &R, bool SempreTabSheet) {
    TFrmBase *frame = R.fiClass->Cria(Owner());
    R.fiInstance = frame;
    frame->FFormMgr = this;
    QWidget *sheet = nullptr;
    if (OnGetTabSheet) OnGetTabSheet(nullptr, *R.fiClass, sheet);
    if (!OnGetTabSheet || (SempreTabSheet && !sheet)) sheet = NovaTabSheet(*R.fiClass);
    frame->FTabSheet = sheet;
    if (sheet) frame->MovePainel(sheet);
}

void TFormManager::SetFormAtivo(TFrmBase *Value) {
    if (FFormAtivo == Value) return;
    // Stored before the calls below, so a handler that asks for the same frame again returns at
    // once instead of recursing.
    FFormAtivo = Value;
    if (Value) Value->AtualizaDireitos();
    if (OnChange) OnChange(this);
}

void TFormManager::MostraNaTab(TFrmBase &F) {
    // A panel taken back into its frame (Esconder under hidden tabs) returns to the tab it is shown in.
    if (F.FTabSheet && F.panPri && F.panPri->parent() != F.FTabSheet) F.MovePainel(F.FTabSheet);
    if (FPageControl && F.FTabSheet) FPageControl->setPageVisible(F.FTabSheet, true);
}

// PaginaAntes must be read before the frame is created. With no pages yet it is null, the new
// sheet becomes current with signals blocked, and the comparison below notices the change.
void TFormManager::Ativa(TFrmBase &F, const QWidget *PaginaAntes) {
    if (!FPageControl || !F.FTabSheet) return;
    FPageControl->setActivePage(F.FTabSheet);
    // A first page became current silently when it was added: it counts as the change made here.
    if (PaginaAtiva() == F.FTabSheet && PaginaAntes != F.FTabSheet) FPaginaPendente = true;
}

void TFormManager::Mostrar(const TFrmBaseClass &AClass, bool ARefreshLater) {
    // Operation 0 and a null filter are real values here: a frame showing operation 3 is switched
    // back to 0.
    Mostrar(AClass, 0, ARefreshLater, qz::Variant::null());
}

void TFormManager::Mostrar(const TFrmBaseClass &AClass, int AOperID, bool ARefreshLater,
                           const qz::Variant &AFiltro) {
    // Nothing happens when the same class is active with the same operation and filter, so this
    // call does not serve as a refresh.
    if (FFormAtivo && FFormAtivo->metaObject() == AClass.Meta && FFormAtivo->Operacao() == AOperID &&
        FFormAtivo->Filtro() == AFiltro)
        return;
    TfmFormInfo &R = Registrada(AClass);
    Operacao([&] {
        const QWidget *antes = PaginaAtiva();
        const UpdatesLock lock(FBarMgr);
        // The old frame leaves before the new one is created, while FFormAtivo still points to it.
        // A frame of the same class stays and just receives the new operation and filter.
        if (FFormAtivo && FFormAtivo->metaObject() != AClass.Meta)
            if (TfmFormInfo *ativo = FormByInstance(FFormAtivo)) DesativarFI(*ativo);
        if (!R.fiInstance) {
            CriaFrame(R, false);
            TFrmBase &f = *R.fiInstance;
            f.ParentChanged();
            f.SetOperacao(AOperID);
            f.SetFiltro(AFiltro);
            f.AjustaOperacao();
            // The initial SmartFiltra is skipped when the caller brings a filter or asks to
            // refresh later.
            if (!ARefreshLater && f.Filtro().isNull()) f.SmartFiltra();
            f.AtualizaDireitos();
        }
        if (!R.fiInstance) return;
        TFrmBase &f = *R.fiInstance;
        SetFormAtivo(&f);
        MostraNaTab(f);
        // Needed for a frame that already existed, which did not pass through the creation block
        // above.
        f.SetOperacao(AOperID);
        f.SetFiltro(AFiltro);
        Ativa(f, antes);
    });
}

// Shows an entry without touching the operation or filter its frame already has. When
// PaginasChange calls it for the current page, antes equals the frame's sheet, so Ativa does not
// flag another change and the cycle ends.
void TFormManager::MostrarFI(TfmFormInfo *FI, bool ARefreshLater) {
    if (!FI) return;
    Operacao([&] {
        const QWidget *antes = PaginaAtiva();
        const UpdatesLock lock(FBarMgr);
        if (FFormAtivo && FFormAtivo->metaObject() != FI->fiClass->Meta)
            if (TfmFormInfo *ativo = FormByInstance(FFormAtivo)) DesativarFI(*ativo);
        if (!FI->fiInstance) {
            CriaFrame(*FI, true);
            if (!ARefreshLater) {
                FI->fiInstance->SmartFiltra();
                FI->fiInstance->AtualizaDireitos();
            }
            FI->fiInstance->ParentChanged();
        }
        if (!FI->fiInstance) return;
        TFrmBase &f = *FI->fiInstance;
        SetFormAtivo(&f);
        MostraNaTab(f);
        Ativa(f, antes);
    });
}

// Leaves FFormAtivo alone; the previous frame is deactivated later, by MostrarFI, once the pending
// page change runs.
void TFormManager::MostrarTab(const TFrmBaseClass &AClass) {
    TfmFormInfo &R = Registrada(AClass);
    Operacao([&] {
        const QWidget *antes = PaginaAtiva();
        const UpdatesLock lock(FBarMgr);
        if (R.fiInstance) {
            MostraNaTab(*R.fiInstance);
        } else {
            CriaFrame(R, false);
            R.fiInstance->ParentChanged();
            R.fiInstance->AtualizaDireitos();
        }
        // The page-change handler makes it the shown frame.
        if (R.fiInstance) Ativa(*R.fiInstance, antes);
    });
}

void TFormManager::MostrarTabSemAtivar(const TFrmBaseClass &AClass) {
    if (FFormAtivo && FFormAtivo->metaObject() == AClass.Meta) return;
    TfmFormInfo &R = Registrada(AClass);
    Operacao([&] {
        if (!R.fiInstance) {
            const UpdatesLock lock(FBarMgr);
            CriaFrame(R, false);
            R.fiInstance->ParentChanged();
        }
        if (R.fiInstance) MostraNaTab(*R.fiInstance);
    });
}

// Works on FFormAtivo, so it has to run before SetFormAtivo(nullptr); afterwards the owner of the
// items is no longer known.
void TFormManager::RemoveItensBarraComum() {
    if (!FFormAtivo) return;
    try {
        if (CommandBar *bar = CommandBar::find(FBarMgr, QStringLiteral("BarraComum")))
            bar->removeItemsOwnedBy(FFormAtivo);
    } catch (...) {
        // an item that cannot be taken out stays on the bar
    }
}

void TFormManager::DesativarFI(TfmFormInfo &R) {
    if (!R.fiInstance) return;
    RemoveItensBarraComum();
    if (R.fiInstance == FFormAtivo) SetFormAtivo(nullptr);
    // With visible tabs the frame stays alive behind its tab. With hidden tabs it is destroyed
    // unless CacheInstance() keeps it. The instance is tested again because OnChange has just run.
    if (TabsEscondidas() && R.fiInstance && !R.fiInstance->CacheInstance()) DesligaForm(R, true);
}

void TFormManager::Desativar(const TFrmBaseClass &AClass) {
    TfmFormInfo *R = FormByClass(AClass);
    if (!R || !R->fiInstance) return;
    Operacao([&] { DesativarFI(*R); });
}

// Unlike Desativar, also hides the tab of a frame that is kept; MostraNaTab undoes both the hiding
// and the panel move.
void TFormManager::Esconder(const TFrmBaseClass &AClass) {
    TfmFormInfo *R = FormByClass(AClass);
    if (!R || !R->fiInstance) return;
    Operacao([&] {
        TFrmBase *f = R->fiInstance;
        if (f == FFormAtivo) RemoveItensBarraComum();
        if (TabsEscondidas() && !f->CacheInstance()) {
            DesligaForm(*R, true);
            return;
        }
        if (TabsEscondidas()) f->MovePainel(nullptr);
        if (f == FFormAtivo) SetFormAtivo(nullptr);
        try {
            if (FPageControl && f->FTabSheet) FPageControl->setPageVisible(f->FTabSheet, false);
        } catch (...) {
            // the tab stays as it was
        }
    });
}

// Destroys the frame and its tab sheet whatever CacheInstance() says; the class stays registered
// and a later Mostrar creates a new frame.
void TFormManager::Fechar(const TFrmBaseClass &AClass) {
    TfmFormInfo *R = FormByClass(AClass);
    if (!R || !R->fiInstance) return;
    Operacao([&] { DesligaForm(*R, true); });
}

// Every link between entry, frame and sheet is cut before anything is deleted, so lookups made
// during the destruction no longer find the frame. With Libera false only the links go, and the
// frame and sheet stay alive.
void TFormManager::DesligaForm(TfmFormInfo &R, bool Libera) {
    TFrmBase *f = R.fiInstance;
    if (!f) return;
    if (f == FFormAtivo) SetFormAtivo(nullptr);
    // A QPointer turns null if the sheet goes away along with the frame, which makes the later
    // delete harmless.
    QPointer<QWidget> sheet = f->FTabSheet;
    f->FTabSheet = nullptr;
    f->FFormMgr = nullptr;
    R.fiInstance = nullptr;
    if (!Libera) return;
    delete f; // also frees its panel, which sits in the tab sheet
    try {
        delete sheet.data();
    } catch (...) {
        // a tab sheet that fails to go is left to its owner
    }
}

// Destroys all frames and also forgets the registrations, so classes must be registered again
// before further use. FClearing silences page changes meanwhile, and Fim resets it even on an
// exception. OnPageControlChange is not restored.
void TFormManager::Clear() {
    FClearing = true;
    OnPageControlChange = nullptr;
    struct Fim {
        bool &clearing;
        ~Fim() { clearing = false; }
    } fim{FClearing};
    // Each live frame gets ClearFM while all the others still exist; destruction starts only
    // afterwards.
    for (const auto &fi : FList)
        if (fi->fiInstance) fi->fiInstance->ClearFM();
    while (!FList.empty()) {
        DesligaForm(*FList.front(), true);
        FList.erase(FList.begin());
    }
}

// Only compares the pointer and calls nothing on the frame, which may be half destroyed.
// FFormAtivo is cleared directly, so OnChange does not fire.
void TFormManager::FormDestroyed(TFrmBase *aInstance) noexcept {
    try {
        if (TfmFormInfo *fi = FormByInstance(aInstance)) {
            if (FFormAtivo == aInstance) FFormAtivo = nullptr;
            fi->fiInstance = nullptr;
        }
    } catch (...) {
        // a frame that goes away never fails because of its manager
    }
}

void TFormManager::PaginaMudou() {
    if (FClearing) return;
    if (FNivel > 0) {
        // A flag, not a queue: several changes within one operation lead to a single
        // PaginasChange, which reads the page active by then.
        FPaginaPendente = true;
        return;
    }
    PaginasChange();
}

void TFormManager::ExecutaPendente() {
    if (FNivel > 0 || !FPaginaPendente) return;
    // Cleared before the call, so a page change caused by PaginasChange itself is recorded anew.
    FPaginaPendente = false;
    if (!FClearing) PaginasChange();
}

void TFormManager::PaginasChange() {
    if (FClearing) return;
    Operacao([&] {
        QWidget *pagina = PaginaAtiva();
        if (TfmFormInfo *fi = pagina ? FormByTabSheet(pagina) : nullptr)
            MostrarFI(fi, false);
        else if (TfmFormInfo *ativo = FFormAtivo ? FormByInstance(FFormAtivo) : nullptr)
            DesativarFI(*ativo);
        // Still inside the operation: pages switched by this handler are deferred until it
        // returns.
        if (OnPageControlChange) OnPageControlChange(nullptr);
    });
}

// Classes are the same when their Meta matches, even if the TFrmBaseClass objects differ.
TfmFormInfo *TFormManager::FormByClass(const TFrmBaseClass &AClass) const {
    for (const auto &fi : FList)
        if (fi->fiClass->Meta == AClass.Meta) return fi.get();
    return nullptr;
}

TfmFormInfo *TFormManager::FormByInstance(const TFrmBase *AInstance) const {
    if (!AInstance) return nullptr;
    for (const auto &fi : FList)
        if (fi->fiInstance.data() == AInstance) return fi.get();
    return nullptr;
}

TfmFormInfo *TFormManager::FormByTabSheet(const QWidget *ATabSheet) const {
    if (!ATabSheet) return nullptr;
    for (const auto &fi : FList)
        if (fi->fiInstance && fi->fiInstance->FTabSheet == ATabSheet) return fi.get();
    return nullptr;
}

TfmFormInfo *TFormManager::ClassByName(const QString &AClassName) const {
    for (const auto &fi : FList)
        if (fi->fiClass->ClassName() == AClassName) return fi.get();
    return nullptr;
}

// Appends "ClassName=Descricao" lines in registration order. Classes is appended in step, so
// indexes match only if both lists start at equal length.
void TFormManager::GetStringsForm(QStringList &ST, std::vector<const TFrmBaseClass *> *Classes) const {
    for (const auto &fi : FList) {
        ST << fi->fiClass->ClassName() + u'=' + fi->fiClass->Descricao();
        if (Classes) Classes->push_back(fi->fiClass);
    }
}

void TFormManager::AtualizaDireitos() {
    for (const auto &fi : FList)
        if (fi->fiInstance) fi->fiInstance->AtualizaDireitos();
}

void TFormManager::AllParentChanged() {
    for (const auto &fi : FList)
        if (fi->fiInstance) fi->fiInstance->ParentChanged();
}

void TFormManager::RefreshTabsCaption() {
    if (!FPageControl) return;
    for (const auto &fi : FList) {
        if (!fi->fiInstance || !fi->fiInstance->FTabSheet) continue;
        const int i = FPageControl->indexOf(fi->fiInstance->FTabSheet);
        // An index below 0 means the sheet is not a page of this control, as with one supplied by
        // OnGetTabSheet from elsewhere.
        if (i >= 0) FPageControl->setTabText(i, fi->fiClass->Descricao());
    }
}
