#pragma once
// The one editor of every transaction that carries items: counter sale, order, stock corrections, purchases,
// transfers and the NF-e exits. It edits one TqzMovEst given by its caller, in three panels: the item-entry
// panel, the item frames with the contact, delivery and total lines, and the totals panel. Each transaction
// type opens in its own mode (caption, title, contact kind, price label, commands). A new counter sale
// recovers the items of one interrupted by a close from "ItensME.temp", which goes when the editor closes.
#include <cstdint>
#include <memory>

#include <QPointer>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/panAlertaRecuperarVenda.h"
#include "sales/qzaPanVendaProdBase.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QTimer;
class TqzDebCredValidator;
class TqzItemMovEst;
class TqzMovEst;
class TComandosME2;
class TFrmEditFunc;
class TFrmIME_Root;
class TFrmTotal3;
namespace qz::db {
class Table;
}

class TFrmME2 : public qz::widgets::BaseDialog {
    Q_OBJECT
    // Concluding reads and sets the editor's state of the sale in progress.
    friend class TGravaME2;

public:
    // Messages the editor posts to itself.
    static constexpr int MsgFechar = 1024;
    static constexpr int MsgXMLCompra = 1025;
    static constexpr int MsgArquivoTransf = 1026;

    explicit TFrmME2(QWidget *parent = nullptr);
    ~TFrmME2() override;

    // Shows the editor modally on aME; 0 not concluded, 1 concluded, or the post-sale answer.
    std::uint8_t Editar(bool aNovo, TqzMovEst &aME, bool aPodeSalvar);
    // A new editor with no owner, freed when it closes (the main data module's slot).
    static std::uint8_t EditarTran(bool aNovo, TqzMovEst &aME, bool aPodeSalvar);
    // Sells a saved quote as an order: a new pending sale filled from the quote. The stored sale's ID, or 0
    // when the user did not save.
    static std::uint32_t VenderOrcamento(const QString &aUID, bool aEntregar = false);

    // An item launched by the item-entry panel (or recovered) becomes an item of the transaction.
    void LancaItem(const TParamProdAdd &aParam);
    void PostaMensagem(int aMsg);
    // Closes whatever is in the editor.
    void Fechar();
    // "Fechar": a new transaction with items is closed only when the user agrees to lose them, as Esc keeps
    // it.
    void FecharPerguntando();
    // The program ends: a new sale's items stay in the recovery file, which the next new sale brings back.
    void closeForShutdown() override;

    TqzMovEst *ME() const { return FME; }
    bool Novo() const { return FNovo; }
    std::uint8_t Res() const { return FRes; }
    void SetRes(std::uint8_t v) { FRes = v; }
    std::uint8_t TipoContato() const { return FTipoContato; }
    QString LabelPreco() const { return FLabelPreco; }
    TFrmIME_Root *Root() const { return FRoot.get(); }
    TFrmTotal3 *Tot() const { return FTot.get(); }
    TFrmEditFunc *Func() const { return FFunc; }
    TFrmPanVendaProdBase *PanAddProd() const { return FPanAddProd.get(); }
    TpanAlertaRecuperarVenda *AlertaRecuperar() const { return FAlerta; }
    TComandosME2 *Comandos() const { return FComandos; }

    QFrame *panTopTitle;
    QToolButton *cmMenu3;
    QLabel *lbMasterTitle;
    QToolButton *btnClose;
    QToolBar *bdcTOP;
    QFrame *panLista;
    QFrame *panBuscaProd;
    QFrame *panRoot;
    QFrame *panTot;
    QMenu *pmMenu3;
    QMenu *pm;
    QAction *cmGravar;
    QAction *cmConcluirDepois;
    QAction *cmCli;
    QAction *cmDesc;
    QAction *cmObs;
    QAction *cmEntrega;
    QAction *cmCupom;
    QAction *cmNFe;
    QAction *cmFunc;
    QAction *acRecibo;
    QAction *cmMais;
    QAction *cmObsItem;
    QAction *cmOutDesp;
    QAction *cmEsconder;
    QAction *cmMostrarMenu;
    QAction *cmClose2;
    QAction *cmMostrarCod;
    QAction *cmDesativaBuscaAuto;
    QAction *cmCasasDecimais;
    // "Ler XML / NF-e": a purchase's items read from the supplier's NF-e, once per purchase.
    QAction *btnXML;
    QCheckBox *cbRecibo;
    QTimer *Timer1;
    // Scrolls the selected line into view once an edit has resized the lines.
    QTimer *TimerVis;

protected:
    void showEvent(QShowEvent *event) override;
    // Esc: ignored in a new transaction with items, else closes when the item panel allows it.
    void reject() override;
    void done(int r) override;

private:
    void CriaLayout();
    void CriaComandos();
    void FormShow();
    void AtualizaTitulo();
    void AtualizaBotoes();
    void TrataMensagem(int aMsg);
    qz::db::Table &tPro();
    void AtualizaDescricao(TqzItemMovEst &aItem);
    void SomaItem(TqzItemMovEst &aItem);
    void CarregaItens();
    // The quote being sold, into the new transaction.
    void CarregaOrcamento();
    void RecuperaVenda();
    void TrataItemRemovido(TqzItemMovEst &aItem);
    void TrataItemAlterado(TqzItemMovEst &aItem);
    void RecalculaTotais();
    void IniciaTotais();
    // The transaction's discount (amount, percent, by percent) into the totals panel.
    void PassaDescontoAoTotal();
    bool SATAtivo() const;
    void SalvaTemp();
    bool GravaTemp() const;
    void SetOldCli();

    TqzMovEst *FME = nullptr;
    bool FNovo = false;
    bool FBalcao = false;
    bool FImprimir = false;
    std::uint8_t FRes = 0;
    bool FGuardaItens = false; // closing keeps the recovery file
    std::int32_t FCliAnt = 0;
    qz::Currency FDebAnt;
    qz::Currency FCredUsado;
    bool FShowed = false;
    TFrmEditFunc *FFunc;
    std::unique_ptr<TFrmPanVendaProdBase> FPanAddProd;
    std::unique_ptr<TqzDebCredValidator> FDCValidator;
    QString FOrcamento;
    std::unique_ptr<TFrmIME_Root> FRoot;
    qz::Guid FUID_ComboPai;
    std::unique_ptr<TFrmTotal3> FTot;
    std::uint8_t FTipoContato = 0;
    QString FLabelPreco;
    std::unique_ptr<qz::db::Table> FtPro;
    // Closing the notice frees it; a guarded pointer, since the editor's own destruction frees it last.
    QPointer<TpanAlertaRecuperarVenda> FAlerta;
    TComandosME2 *FComandos = nullptr; // a child
};
