#pragma once
// The item lines of the transaction, one per item, kept in the item's _Ref and stacked in item order; a
// rebuild of many lines is coalesced by 50 ms timers.
#include "sales/qzaFrmIME_Base.h"

class QTimer;
class QVBoxLayout;
class QWidget;
class TqzItemMovEst;
class TFrmIME_Prod;

class TFrmIME_Produtos : public TFrmIME_Base {
    Q_OBJECT
public:
    explicit TFrmIME_Produtos(TFrmIME_Base *aParentIME);
    // The lines go with this container: an item outliving the editor keeps no line.
    ~TFrmIME_Produtos() override;

    void Init(TqzMovEst *aME);
    // The item's line (made when it has none); aUpdateLarg also selects a new line and offers its widths.
    void UpdateItem(TqzItemMovEst &aItem, bool aUpdateLarg);
    TFrmIME_Prod *GetSelected();
    void SetSelected(TFrmIME_Prod *aLinha);
    // Puts the lines in item order (after TimerPosHeight).
    void Reordena();

    int ChildrenCount() override;
    TFrmIME_Base *GetChild(int aIndex) override;
    bool IsItem() override;
    void Update() override;

    QWidget *panProd;
    QTimer *TimerU;
    QTimer *TimerPosHeight;

private:
    TqzMovEst *FME = nullptr;
    int FPosHeight = 0;
    QVBoxLayout *FLayProd;
};
