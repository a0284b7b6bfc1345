#pragma once
// The item-entry strip of the transaction editor: a product typed by code, name or barcode (scale labels
// included), a quantity and a unit price, launched into the transaction through the base's item events,
// kits with one event per component. The product search popup opens under the product field.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QString>
#include <QStringList>

#include "objects/qzConfig.h"
#include "platform/core/Currency.h"
#include "products/IPanProdPesq.h"
#include "sales/qzaPanVendaProdBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class TFrmProdPesq;

namespace qz::db {
class Database;
class Table;
} // namespace qz::db

// Dialogs of other screens that the launch asks; an empty one refuses the launch with a message naming it.
struct TGanchosPanVenda {
    // The purchase-order number and item of a customer who asks for them; false when cancelled.
    std::function<bool(QString &xPedido, int &iItem)> TfrmInfPedCompra_ObtemDados;
    // The product's fiscal data editor (aVenda: for a sale); false when cancelled.
    std::function<bool(std::uint32_t aProduto, bool aVenda)> TFrmNCMEdit_ObtemNCM;
    // The fiscal data lines of an item of a purchase that issues its own NF-e (OutrasEntradas) or of other
    // exits (OutrasSaidas): aLinhas the item's (empty for a new one), aUltimas the last lines entered,
    // offered again, and the item's value; false when cancelled.
    using TObtemDadosFiscais =
        std::function<bool(QStringList &aLinhas, QStringList &aUltimas, qz::Currency aValor)>;
    TObtemDadosFiscais TfrmDadosItemOutrasEntradas_ObtemDadosFiscais;
    TObtemDadosFiscais TfrmDadosItemOutrasSaidas_ObtemDadosFiscais;
    // One weight from the serial scale, in ten-thousandths.
    std::function<std::int64_t()> TfrmBalanca_pegaPeso;
    std::function<void()> TfrmConfig_Balanca_Mostrar;
    // For an item returned to its supplier, the purchase it came from: aFor in, the transaction's supplier
    // (0 for none), out, the purchase's; its quantity in the product's unit, unit cost and item fiscal data;
    // false when nothing was chosen.
    std::function<bool(std::uint32_t aProduto, std::uint32_t &aFor, double &aQuant, qz::Currency &aCustoU,
                       QString &aDadosFiscais)>
        TFrmPesqDadosFiscais_ObtemDadosFiscais;
};
TGanchosPanVenda &GanchosPanVenda();

class TFrmPanVendaProd3 : public TFrmPanVendaProdBase, public IPanProdPesq {
    Q_OBJECT
public:
    explicit TFrmPanVendaProd3(qz::db::Database &aDb, QWidget *parent = nullptr);
    ~TFrmPanVendaProd3() override;

    // --- the base's operations ---
    void SetGap(int) override;
    void Clear() override;
    void ClosePops() override;
    void FocusProd(const QString &aFrom) override;
    bool CanCloseForm() override { return !Popped(); }
    bool TeclaPropria(const QObject *aAlvo, const QKeyEvent &aTecla) const override;
    void SetTipoTran(std::uint8_t aTipo) override;
    void LigaFornecedor(std::function<std::uint32_t()> aLer,
                        std::function<void(std::uint32_t)> aGravar) override {
        OnGetFornecedor = std::move(aLer);
        OnSetFornecedor = std::move(aGravar);
    }

    // --- what the popup calls ---
    std::uint32_t IDProd() const override { return FIDProd; }
    void SetIDProd(std::uint32_t aID) override;
    bool Popped() const override;
    void SetPopped(bool aPopped) override;
    void UpdateProdEdit(bool aSelectAll) override;
    void EnableTimerFocoProd(const QString &aFrom) override;
    void _Lancar() override;
    void EnterProd() override;
    bool IgnoreChange() const override { return FIgnoreChange; }
    QString TextoProd() const override;
    bool ProdTemFoco() const override;

    // --- what the editor calls ---
    double Quant() const { return FQuant; }
    void SetQuant(double aQuant);
    qz::Currency Unitario() const { return FUnitario; }
    void SetUnitario(qz::Currency aValor);
    qz::Currency Total() const { return FTotal; }
    bool Promocao() const { return FPromocao; }
    std::uint32_t Tipo_Tran = 0;
    std::function<std::uint32_t()> OnGetFornecedor;
    std::function<void(std::uint32_t aFornecedor)> OnSetFornecedor;
    std::uint32_t Fornecedor() const { return OnGetFornecedor ? OnGetFornecedor() : 0; }
    void TabPressed();
    // The quantity field takes the focus, the list closed.
    void FocaQuant();
    // The launch without the decision (the "Lançar" button).
    void LancarItem();
    // The weight from the serial scale into the quantity.
    void getPeso();
    // The amount typed in the price box becomes the quantity that costs it.
    void getCalcPeso();
    // The purchase-order number and item that go with the next items, for the current party.
    void setPedido(const QString &xPedido, int iItem);
    QString Pedido() const { return FPed; }

    bool ComecarPorQtd() const;
    void SetComecarPorQtd(bool v);
    bool PassarQtd() const;
    void SetPassarQtd(bool v);
    bool BuscaAuto() const;
    void SetBuscaAuto(bool v);

    TFrmProdPesq *PesqProd() const { return FPesqProd.get(); }

    QLineEdit *edProd;
    QToolButton *btnProd;
    QLabel *lbDigiteProduto;
    QLabel *lbQtd;
    QLineEdit *edQtd;
    QLabel *lbUnidade;
    QLabel *lbPreco;
    QLineEdit *edUnit;
    QLabel *lbTotal;
    QPushButton *btnLancar;
    QTimer *TimerAutoPop;
    QTimer *TimerFocoProd;
    QTimer *TimerClosePesq;
    QTimer *TimerSelectAllProd;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Produto;

    void edProdChange();
    // True when the key was consumed.
    bool edProdKeyDown(int aKey);
    void edProdKeyUp(int aKey);
    bool edQtdKeyDown(int aKey);
    bool edUnitKeyDown(QKeyEvent *k);
    bool AjustaQuantFromText(const QString &aTexto);
    void AtualizaDetalhes();
    void AtualizaTotal();
    bool QuantValida() const { return FIDProd > 0 && FQuant > 0; }
    void AplicaOrdem();
    void AbrePesq();
    void Foca(QWidget *w, const QString &aLog);
    void SetProdText(const QString &aTexto);
    void LancarItemTry();
    // The item's fiscal data lines from a dialog of the fiscal screens; false when it was cancelled.
    bool DadosFiscaisItem(const TGanchosPanVenda::TObtemDadosFiscais &aDialogo, const char *aTela);
    // A return to the supplier with NF-e on: the purchase the item came from gives its price and data.
    bool CompraDevolvida(std::uint32_t aFornecedor);
    // The product's fiscal data editor when its NCM, tax rule or unit is missing; false when cancelled.
    bool ConfereNCM(bool aVenda);
    void Filhos(const Produto &kit, const QString &xPed, int iItemPed);
    std::uint32_t TaxIDNorm(const Produto &p) const;
    bool CalcBalPreco(const Produto &p) const;
    std::optional<qz::Currency> ValorEtiqueta() const;

    qz::db::Database &FDb;
    std::unique_ptr<qz::db::Table> tPro;
    std::unique_ptr<Produto> FProd;
    std::unique_ptr<TFrmProdPesq> FPesqProd;
    std::uint32_t FIDProd = 0;
    std::int64_t FIDProdPopped = -1;
    double FQuant = 1;
    qz::Currency FUnitario;
    qz::Currency FTotal;
    bool FPromocao = false;
    bool FIgnoreChange = false;
    // The list was opened by the automatic search over digits, and the user has not been at it since.
    bool FAbertaPeloTimer = false;
    TqzCodBarBalInfo FCBBInfo;
    QString FSaveSt;
    QString FProdTexto;
    QString FDadosFiscaisXML;
    QStringList FUltDadosFiscais;
    // The purchase order goes with the party it was asked for.
    QString FPed;
    int FItemPed = 0;
    std::uint32_t FPedFornecedor = 0;
};
