#pragma once
// What the transaction editor may rely on from any item-entry panel: the panel it moves into its own layout,
// the two launch events, the transaction and fiscal-document type, the redemption flag and the operations to
// clear the entry, close popups, focus the product field and ask whether the editor may close. The table
// number ("mesa") operations have no user in the editor; a panel that offers table numbers gives them
// meaning.
#include <cstdint>
#include <functional>

#include <QString>
#include <QWidget>

#include "platform/core/Currency.h"

class QFrame;
class QKeyEvent;
class QObject;
class TqzMovEst;
class TFrmPanVendaProdBase;

// One launched item, as one record.
struct TParamProdAdd {
    TFrmPanVendaProdBase *Sender = nullptr;
    std::uint32_t aProdID = 0;
    std::uint32_t aTaxId = 0;
    qz::Currency aValorUnit;
    qz::Currency aTotal;
    qz::Currency aDescItem;
    double aDescPerc = 0;
    double aFidPontos = 0;
    // Extended precision, as the panels compute quantities.
    long double aQuant = 0;
    QString aDescr;
    QString aObs;
    QString aDadosFiscais;
    QString xPed;
    int iItemPed = 0;
    bool aPermSemEstoque = false;
    bool aDescPorPerc = false;
    bool aComboPai = false;
    bool aComboFilho = false;
    bool aPromo = false;
    bool aNaoTaxaProduto = false;
};

// An item launched with loose values, in the panels' order.
using TOnAddProd = std::function<void(
    TFrmPanVendaProdBase *Sender, std::uint32_t aProdID, std::uint32_t aTaxId, qz::Currency aValorUnit,
    qz::Currency aTotal, qz::Currency aDescItem, double aDescPerc, bool aDescPorPerc, long double aQuant,
    const QString &aDescr, bool aPermSemEstoque, double aFidPontos, const QString &aObs,
    const QString &aDadosFiscais, const QString &xPed, int iItemPed, bool aComboPai, bool aComboFilho,
    bool aPromo, bool aNaoTaxaProduto)>;
using TOnAddProd2 = std::function<void(const TParamProdAdd &aParam)>;
// Whether aQuant of the product may be sold with aEstoque in stock.
using TOnQuantOk =
    std::function<bool(QObject *Sender, std::uint32_t aProdID, double aQuant, double aEstoque)>;

class TFrmPanVendaProdBase : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPanVendaProdBase(QWidget *parent = nullptr);
    ~TFrmPanVendaProdBase() override;

    // The hosted panel (client-aligned, 759 × 109 at design time); the owner re-parents it.
    QFrame *panVendaProd;

    TOnAddProd OnAddProd;
    TOnAddProd2 OnAddProd2;
    // Both launch events to one handler of the record, as every editor of items takes them.
    void LigaLancamento(const TOnAddProd2 &aLanca);
    // The transaction editor's party (the customer of a sale, the supplier of a purchase), for panels that
    // read or change it; a panel without a use for it ignores it.
    virtual void LigaFornecedor(std::function<std::uint32_t()> aLer,
                                std::function<void(std::uint32_t)> aGravar) {
        (void)aLer;
        (void)aGravar;
    }
    TOnQuantOk OnQuantOk;
    std::function<void()> OnAlterouMesa;

    bool ResgateFid() const { return FResgateFid; }
    void SetResgateFid(bool v) { FResgateFid = v; }
    std::uint8_t TipoTran() const { return FTipoTran; }
    std::uint8_t TipoNFE() const { return FTipoNFE; }
    bool Orcamento() const { return FOrcamento; }
    void SetOrcamento(bool v) { FOrcamento = v; }
    TqzMovEst *ME() const { return FME; }
    void SetME(TqzMovEst *aME) { FME = aME; }

    // A launch with no handler is a wiring fault of the screen: it throws rather than losing the item.
    virtual void DoAddProd(std::uint32_t aProdID, std::uint32_t aTaxId, qz::Currency aValorUnit,
                           qz::Currency aTotal, qz::Currency aDescItem, double aDescPerc, bool aDescPorPerc,
                           long double aQuant, const QString &aDescr, bool aPermSemEstoque, double aFidPontos,
                           const QString &aObs, const QString &aDadosFiscais, const QString &xPed,
                           int iItemPed, bool aComboPai, bool aComboFilho, bool aPromo, bool aNaoTaxaProduto);
    virtual void DoAddProd2(const TParamProdAdd &aParam);
    virtual int GetMesa() { return 0; }
    virtual bool GetMostrarMesa() { return false; }
    virtual void SetMesa(int) {}
    virtual void SetMostrarMesa(bool) {}
    virtual void SetTipoTran(std::uint8_t aTipo) { FTipoTran = aTipo; }
    virtual void SetTipoNFE(std::uint8_t aTipo) { FTipoNFE = aTipo; }
    virtual void SetGap(int) {}
    virtual void Clear() = 0;
    virtual void ClosePops() {}
    // aFrom names the caller for the debug log.
    virtual void FocusProd(const QString &aFrom) = 0;
    virtual void FocusMesa() {}
    virtual bool CanCloseForm() = 0;
    // A key the panel acts on itself where it was typed: the editor's own keys leave it to the panel.
    virtual bool TeclaPropria(const QObject *, const QKeyEvent &) const { return false; }

private:
    std::uint8_t FTipoTran = 0;
    bool FResgateFid = false;
    TqzMovEst *FME = nullptr;
    std::uint8_t FTipoNFE = 0;
    bool FOrcamento = false;
};
