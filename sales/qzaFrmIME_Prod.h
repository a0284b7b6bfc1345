#pragma once
// One item's line: position, description, complement, quantity × unit price, discount and total; Enter opens
// the item edit, Delete and the delete image remove the item (a kit's children first).
#include "sales/qzaFrmIME_Base.h"

class QLabel;
class QMenu;
class QAction;
class QTimer;
class TqzItemMovEst;

class TFrmIME_Prod : public TFrmIME_Base_Item2 {
    Q_OBJECT
public:
    explicit TFrmIME_Prod(TFrmIME_Base *aParentIME);

    TqzItemMovEst *IME() const { return FIME; }
    void SetIME(TqzItemMovEst *aIME);
    // aFoco: 0 quantity and price, 1 complement, 2 discount.
    void EditObsQtd(int aFoco);
    void Alterou();
    int ItemIndex() const;
    // Takes the item out of the transaction (and a kit parent's children before it) and frees it.
    void Remover();
    // Takes up to aQuant units off the item: all it holds goes through Remover(); less shrinks the line, its
    // total priced again and its discount scaled down (a kit's children follow). The quantity taken.
    double TiraQuant(double aQuant, bool aSAT);

    void Update() override;
    void UpdateItemLarg() override;
    void PaintSel() override;

    // The quantity as the line shows it: "0.000" for a fractional product, else its shortest text.
    static QString QuantStr(double aQuant, bool aFracao);

    QLabel *lbItemPos;
    QLabel *lbProd;
    QLabel *lbObs;
    QLabel *lbDescItem;
    QLabel *imgPromo;
    QMenu *pmPop;
    QAction *cmEditar;
    QAction *cmRemover;
    QTimer *TimerDel;

protected:
    bool TeclaLinha(int aKey) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetTexto(QLabel *aLabel, const QString &aTexto);

    TqzItemMovEst *FIME = nullptr;
};
