#pragma once
// The totals panel at the foot of the transaction editor: what the customer pays (subtotal less the
// discount, plus the tax added on top, the freight and other expenses), the discount line, the tax rows with
// the box that exempts the sale from the tax, the transaction note and, in a loyalty redemption, the points
// needed and available instead of money. Its panel panTot is moved into the host the editor gives it.
#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/core/Currency.h"

class QCheckBox;
class QFrame;
class QLabel;
class QWidget;
class TqzMovEst;
class TqzPagEspecies;
class TqzTaxDescr;

class TFrmTotal3 : public QObject {
    Q_OBJECT
public:
    // Rows' heights in pixels; the panel is as tall as its visible rows.
    static constexpr int AlturaLinha = 24;
    static constexpr int AlturaTotal = 36;
    // Colour of the available points when they cover the points needed (the system's 32768).
    static constexpr int CorPontosOk = 32768;

    TFrmTotal3();
    ~TFrmTotal3() override;

    // A sale: the split holds the subtotal. aMostrarObs, aRecebido and aPago are not used.
    void InitVal(TqzPagEspecies *aPagEsp, const QString &aObs, bool aMostrarObs, QWidget *aParent,
                 bool aObsNF, qz::Currency aRecebido, qz::Currency aPago, qz::Currency aDesconto,
                 qz::Currency aSubTotal);
    // Purchases, transfers and the other types; a null split shows zero.
    void InitCusto(TqzPagEspecies *aPagEsp, const QString &aObs, bool aMostrarObs, QWidget *aParent,
                   qz::Currency aDesconto, qz::Currency aSubTotal);
    // A loyalty redemption: points instead of money, no split.
    void InitPontos(const QString &aObs, QWidget *aParent, bool aMostrarObs, double aPontosDisp,
                    double aPontosNec);

    // The edited transaction (not owned).
    void SetME(TqzMovEst *aME) { FME = aME; }
    TqzMovEst *ME() const { return FME; }

    qz::Currency Desconto() const { return FDesconto; }
    void SetDesconto(qz::Currency v);
    double DescPerc() const { return FDescPerc; }
    void SetDescPerc(double v);
    bool DescPorPerc() const { return FDescPorPerc; }
    void SetDescPorPerc(bool v);
    bool ExibirDesc() const { return FExibirDesc; }
    void SetExibirDesc(bool v);
    bool FidResgate() const { return FFidResgate; }
    void SetFidResgate(bool v);
    QString Obs() const { return FObs; }
    void SetObs(const QString &v);
    bool ObsNF() const { return FObsNF; }
    void SetObsNF(bool v);
    qz::Currency OutDesp() const { return FOutDesp; }
    void SetOutDesp(qz::Currency v);
    TqzPagEspecies *PagEsp() const { return FPagEsp; }
    void SetPagEsp(TqzPagEspecies *v);
    double PontosDisp() const { return FPontosDisp; }
    void SetPontosDisp(double v);
    double PontosNec() const { return FPontosNec; }
    void SetPontosNec(double v);
    // The split's Produtos; 0 without a split, where setting it does nothing.
    qz::Currency SubTotal() const;
    void SetSubTotal(qz::Currency v);
    std::uint8_t OpPagto() const { return FOpPagto; }
    void SetOpPagto(std::uint8_t v) { FOpPagto = v; }
    qz::Currency Recebido() const { return FRecebido; }
    void SetRecebido(qz::Currency v) { FRecebido = v; }
    // The tax box: ticked when the tax is charged.
    bool TaxCobrado() const;
    void SetTaxCobrado(bool v);

    // The discount: by percent, the percent of the subtotal cut to the currency decimals.
    qz::Currency calcDesconto() const;
    double calcPerc() const;
    // What the customer pays; 0 without a split.
    qz::Currency Total() const;
    void Atualiza();
    // The discount dialog over this panel's discount; the transaction takes it and spreads it.
    void EditDesc();
    // The note dialog; the note and its NF flag on OK.
    void EditObs();
    void AlteraParent(QWidget *aParent);

    // A number of points as the panel writes it: one decimal, cut, no trailing zero ("2,5", "3").
    static QString PontosStr(double aPontos);

    QPointer<QFrame> panTot;
    QFrame *panObs;
    QLabel *lbDisplayObs;
    QFrame *panValores;
    QFrame *panDesconto;
    QLabel *lbPromptDesconto;
    QLabel *lbDesconto;
    QFrame *panTax;
    QLabel *lbTax;
    QLabel *lbTaxTotal;
    QCheckBox *ckTaxIsento;
    QFrame *panTotal;
    QLabel *lbTotal;
    QFrame *panPontos;
    QLabel *lbPontosDisp;
    QLabel *lbPontosNec;

    // Raised after each refresh.
    std::function<void()> FOnAtualizaTotal;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CriaLayout();
    void TaxAlterado();
    void AjustaTamanho();

    qz::Currency FDesconto;
    bool FDescPorPerc = false;
    double FDescPerc = 0;
    TqzMovEst *FME = nullptr;
    std::unique_ptr<TqzTaxDescr> FTaxDescr;
    qz::Currency FOutDesp;
    double FPontosNec = 0;
    double FPontosDisp = 0;
    bool FFidResgate = false;
    TqzPagEspecies *FPagEsp = nullptr;
    std::uint8_t FOpPagto = 0;
    qz::Currency FRecebido;
    bool FObsNF = false;
    QString FObs;
    bool FExibirDesc = false;
};
