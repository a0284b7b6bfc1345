#pragma once
// "Orçamento": the quote editor. A working sale of type 4 holds the lines and totals while the window is
// open, shown by the sale editor's item frames, entry panel and totals panel; only "Salvar (F2)" writes the
// quote, header and lines in one database transaction. It creates, edits or clones a quote.
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/qzaPanVendaProdBase.h"

class QAction;
class QFrame;
class QLabel;
class QToolBar;
class QToolButton;
class TqzItemMovEst;
class TqzMovEst;
class TqzValidadeOrcamento;
class TFrmEditFunc;
class TFrmIME_Root;
class TFrmTotalOrcamento;
namespace qz::db {
class Table;
}

class TFrmOrcamento : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmOrcamento(QWidget *parent = nullptr);
    ~TFrmOrcamento() override;

    // Empty aUID: a new quote; aClone: aUID is the source of a new quote. True when it was saved.
    static bool Editar(const QString &aUID, bool aClone);
    // A new quote; its UID, empty when it was not saved.
    static QString Novo();
    // The delivery wizard over the editor at a page (0 first, 2 the fee); empty until the program has it
    // (the user is told so and nothing changes).
    static std::function<void(TFrmOrcamento &aEditor, int aPagina)> &Entrega();

    // Loads the quote (or nothing, for a new one) and binds the frames; throws when aUID does not exist.
    void Abre(const QString &aUID, bool aClone);
    void LancaItem(const TParamProdAdd &aParam);
    // "Salvar (F2)": the checks, then the save; closes when saved.
    void cmSalvarClick();
    void cmValidadeClick();

    TqzMovEst &ME() const { return *FME; }
    TqzValidadeOrcamento &Validade() const { return *FValidade; }
    TFrmTotalOrcamento &Tot() const { return *FTot; }
    TFrmIME_Root &Root() const { return *FRoot; }
    TFrmEditFunc &Func() const { return *FFunc; }
    TFrmPanVendaProdBase *PanAddProd() const { return FPanAddProd.get(); }
    // The saved quote's UID (after a save).
    const QString &UIDSalvo() const { return FUIDSalvo; }
    std::uint8_t Res() const { return FRes; }

    QToolBar *bdcTOP;
    QToolButton *cmSalvar;
    QAction *cmCli, *cmDesc, *cmObs, *cmObsItem, *cmEntrega, *cmMostrarCod, *cmFuncPesq, *cmValidade;
    QFrame *panValidade;
    QLabel *lbTitValidade, *lbValidade;
    QFrame *panBuscaProd, *panRoot, *panTot;

protected:
    // Esc closes, except a new quote that already has lines; the entry panel may refuse.
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CriaLayout();
    void CriaComandos();
    void SomaItem(TqzItemMovEst &aItem);
    void AtualizaDescricao(TqzItemMovEst &aItem);
    void RecalculaTotais();
    void ItemAlterado(TqzItemMovEst &aItem);
    void ItemRemovido(TqzItemMovEst &aItem);
    void AtualizaValidade();
    void AtualizaBotoes();
    void cmCliClick();
    void cmObsItemClick();

    std::unique_ptr<TqzMovEst> FME;
    bool FNovo = true;
    bool FClone = false;
    std::uint8_t FRes = 0;
    QString FUID;
    QString FUIDSalvo;
    std::unique_ptr<TqzValidadeOrcamento> FValidade;
    std::unique_ptr<TFrmTotalOrcamento> FTot;
    TFrmEditFunc *FFunc = nullptr; // a child
    std::unique_ptr<TFrmPanVendaProdBase> FPanAddProd;
    std::unique_ptr<TFrmIME_Root> FRoot;
    qz::Guid FUID_ComboPai;
    std::unique_ptr<qz::db::Table> FtPro;
};
