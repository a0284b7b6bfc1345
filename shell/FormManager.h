#pragma once
// Hosts list frames in the pages of a page control. A frame class is registered once; the manager makes
// its frame on first use, gives it a tab sheet, moves the frame's panPri into it, hands it the operation and
// filter to show, keeps track of the frame shown now (FormAtivo) and frees or hides frames on request. The
// main window's manager hides its tabs (the shortcut bar picks the page); frames and editors with their own
// manager show them, so managers nest: a frame's managers are refreshed and cleared with it.
//
//   FM.RegistraForm<TfbClientes>();
//   FM.Mostrar<TfbClientes>();              // operation 0, no filter: filters 50 ms later
//   FM.Mostrar<TfbClientes>(0, false, 5);  // the same frame, filter 5
//
// Frames and tab sheets are freed at once (Fechar, Clear, Desativar of a frame that keeps no instance
// under hidden tabs): not from a handler of the frame being freed.
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/core/Variant.h"
#include "platform/widgets/PageControl.h"
#include "shell/ufmFormBase.h"

struct TfmFormInfo {
    const TFrmBaseClass *fiClass;
    QPointer<TFrmBase> fiInstance; // nullptr until first shown and after it was freed
};

class TFormManager : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;
    // May supply an existing tab sheet for a class; with it set, Mostrar, MostrarTab and MostrarTabSemAtivar
    // make no tab sheet of their own.
    using TGetTabSheetEvent =
        std::function<void(QObject *Sender, const TFrmBaseClass &aClass, QWidget *&aTabSheet)>;

    // Frames and the tab sheets of OnGetTabSheet belong to AOwner.
    explicit TFormManager(QWidget *AOwner);
    ~TFormManager() override;

    QWidget *Owner() const;
    // The window whose bars hold "BarraComum"; its repaints wait while a frame is switched.
    QWidget *BarMgr() const { return FBarMgr; }
    void SetBarMgr(QWidget *Value) { FBarMgr = Value; }
    qz::widgets::PageControl *PageControl() const { return FPageControl; }
    void SetPageControl(qz::widgets::PageControl *Value);
    TFrmBase *FormAtivo() const { return FFormAtivo; }

    // Sender is the ribbon, which this program has not: nullptr.
    TNotifyEvent OnPageControlChange;
    TNotifyEvent OnChange; // the shown frame changed
    TGetTabSheetEvent OnGetTabSheet;

    // A class registered already is not added again.
    void RegistraForm(const TFrmBaseClass &aClass);
    // An unregistered class throws "Classe <name> não registrada" (also MostrarTab, MostrarTabSemAtivar).
    void Mostrar(const TFrmBaseClass &AClass, bool ARefreshLater = false);
    void Mostrar(const TFrmBaseClass &AClass, int AOperID, bool ARefreshLater, const qz::Variant &AFiltro);
    // Shows the frame of a registration after a page selection.
    void MostrarFI(TfmFormInfo *FI, bool ARefreshLater);
    void MostrarTab(const TFrmBaseClass &AClass);
    void MostrarTabSemAtivar(const TFrmBaseClass &AClass);
    void Desativar(const TFrmBaseClass &AClass);
    void Esconder(const TFrmBaseClass &AClass);
    // Frees the frame and its tab sheet; the registration stays.
    void Fechar(const TFrmBaseClass &AClass);
    // Frees every frame and tab sheet and drops every registration; OnPageControlChange is unassigned.
    void Clear();
    // From a frame being destroyed: detaches it from its registration.
    void FormDestroyed(TFrmBase *aInstance) noexcept;

    TfmFormInfo *FormByClass(const TFrmBaseClass &AClass) const;
    TfmFormInfo *FormByInstance(const TFrmBase *AInstance) const;
    TfmFormInfo *FormByTabSheet(const QWidget *ATabSheet) const; // live frames only
    TfmFormInfo *ClassByName(const QString &AClassName) const;
    int GetCount() const { return int(FList.size()); }
    TfmFormInfo *GetForm(int AIndex) const { return FList.at(size_t(AIndex)).get(); }
    // One line per registration: class name "=" its Descricao; Classes, when given, gets the classes.
    void GetStringsForm(QStringList &ST, std::vector<const TFrmBaseClass *> *Classes = nullptr) const;
    void AtualizaDireitos();
    void AllParentChanged();
    void RefreshTabsCaption();

    template <class T> void RegistraForm() { RegistraForm(ClasseFrm<T>()); }
    template <class T> void Mostrar(bool ARefreshLater = false) { Mostrar(ClasseFrm<T>(), ARefreshLater); }
    template <class T> void Mostrar(int AOperID, bool ARefreshLater, const qz::Variant &AFiltro) {
        Mostrar(ClasseFrm<T>(), AOperID, ARefreshLater, AFiltro);
    }
    template <class T> void MostrarTab() { MostrarTab(ClasseFrm<T>()); }
    template <class T> void MostrarTabSemAtivar() { MostrarTabSemAtivar(ClasseFrm<T>()); }
    template <class T> void Desativar() { Desativar(ClasseFrm<T>()); }
    template <class T> void Esconder() { Esconder(ClasseFrm<T>()); }
    template <class T> void Fechar() { Fechar(ClasseFrm<T>()); }
    // The live frame of T, or nullptr.
    template <class T> T *Form() const {
        const TfmFormInfo *fi = FormByClass(ClasseFrm<T>());
        return fi ? qobject_cast<T *>(fi->fiInstance.data()) : nullptr;
    }

private:
    class Nivel;

    // Page changes made while an operation runs are handled once, after the outermost one.
    template <class F> void Operacao(F &&corpo);
    void PaginaMudou();
    void PaginasChange();
    void ExecutaPendente();

    TfmFormInfo &Registrada(const TFrmBaseClass &AClass) const;
    void CriaFrame(TfmFormInfo &R, bool SempreTabSheet);
    QWidget *NovaTabSheet(const TFrmBaseClass &AClass);
    void SetFormAtivo(TFrmBase *Value);
    void DesativarFI(TfmFormInfo &R);
    void DesligaForm(TfmFormInfo &R, bool Libera);
    void RemoveItensBarraComum();
    bool TabsEscondidas() const;
    // The frame's panel back in its tab, its tab visible; and made active.
    void MostraNaTab(TFrmBase &F);
    void Ativa(TFrmBase &F, const QWidget *PaginaAntes);
    QWidget *PaginaAtiva() const;

    QPointer<QWidget> FBarMgr;
    QPointer<qz::widgets::PageControl> FPageControl;
    QMetaObject::Connection FConexaoPagina;
    QPointer<TFrmBase> FFormAtivo;
    std::vector<std::unique_ptr<TfmFormInfo>> FList;
    bool FClearing = false;
    int FNivel = 0;
    bool FPaginaPendente = false;
};
