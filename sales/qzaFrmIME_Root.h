#pragma once
// The root of the item frames: the contact line above a vertical scroll box that stacks the delivery line,
// the item lines and the total lines; the font zoom ("FrmIME_Root.Zoom", 12 + zoom points, never below -7),
// the widths the lines share, and the events that tell the owner of a changed or removed item.
#include <functional>
#include <memory>
#include <vector>

#include "sales/qzaFrmIME_Base.h"

class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class QWidget;
class TqzItemMovEst;
class TFrmIME_Cli;
class TFrmIME_Entrega;
class TFrmIME_Produtos;
class TFrmIME_Valor;

using TEventoItemMovEst = std::function<void(TqzItemMovEst &aItem)>;

class TFrmIME_Root : public TFrmIME_Base {
    Q_OBJECT
public:
    static constexpr int ZoomMinimo = -7;
    static constexpr int FonteBase = 12;
    // Room beside the widest value of the lines.
    static constexpr int MargemValor = 31;

    TFrmIME_Root();
    ~TFrmIME_Root() override;

    void Init(TqzMovEst *aME);
    void SetME(TqzMovEst *aME) { FME = aME; }
    TqzMovEst *MovEst() override { return FME; }
    void UpdateTotais();
    void UpdateOutDesp();
    void ItemAlterado(TqzItemMovEst &aItem);
    void ItemRemovido(TqzItemMovEst &aItem);
    void MakeLastVisible();
    void SetZoom(int Value);
    void SetFontSize(int aSize);
    void LoadZoom();
    void SaveZoom();
    TFrmIME_Base_Item *Selected() const { return FSelected; }
    void SetSelected(TFrmIME_Base_Item *Value);
    // A line that goes is no longer selected.
    void Esquece(TFrmIME_Base_Item *aLinha);
    void UpdateLargTextoL(int aLargura);
    void UpdateLargTextoR(int aLargura);
    int DefaultGapSpace() const;
    int DefaultPanelHeight() const;
    int WidthPanelRight() const;
    int LargTextoL() const { return FLargTextoL; }
    int LargTextoR() const { return FLargTextoR; }
    void UpdatePos();
    // " " + the text in the sample's font.
    int LarguraTexto(const QString &aTexto, const QLabel *aAmostra) const;

    int ChildrenCount() override;
    TFrmIME_Base *GetChild(int aIndex) override;
    int GetZoom() override { return FZoom; }
    bool IsItem() override;
    void UpdateItemLarg() override;

    QFrame *panCliFor;
    QLabel *lbCliFor;
    QLabel *lbFontB;
    QLabel *lbFontN;
    QLabel *lbFontS;
    QScrollArea *sb;
    QWidget *panEntrega, *panProd, *panTotalProd, *panDesc, *panSubTotal, *panFrete, *panOutDesp, *panTotal,
        *panTax, *panPagtos, *panObs, *panTotalFinal;
    QTimer *TimerU;
    QTimer *TimerPos;

    TFrmIME_Produtos *FProd;
    TFrmIME_Cli *FCli;
    TFrmIME_Entrega *FEntrega;
    TFrmIME_Valor *FTotalProd;
    TFrmIME_Valor *FDesconto;
    TFrmIME_Valor *FSubTotal;
    TFrmIME_Valor *FFrete;
    TFrmIME_Valor *FOutDesp;
    TFrmIME_Valor *FTotal;
    TFrmIME_Valor *FTotalFinal;
    TEventoItemMovEst FRemoveuItem;
    TEventoItemMovEst FAlterouItem;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<std::unique_ptr<TFrmIME_Base>> FFilhos;
    TqzMovEst *FME = nullptr;
    int FZoom = 0;
    int FLargTextoL = 0;
    int FLargTextoR = 0;
    TFrmIME_Base_Item *FSelected = nullptr;
    QVBoxLayout *FLayScroll;
};
