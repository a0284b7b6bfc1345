#pragma once
// The tree of small line frames that shows a transaction in the editors: the base of every frame
// (depth-first navigation over the children, update), the selectable line with its two layouts (item lines
// and total lines). A frame is a model object; its panel panPri is the thin widget its owner places.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class QFrame;
class QLabel;
class QTimer;
class QToolButton;
class TMyPanel;
class TqzMovEst;
class TFrmIME_Root;

// A colour given as the system's stored number (blue in the high byte, red in the low one).
QColor CorSistema(int aCor);

class TFrmIME_Base : public QObject {
    Q_OBJECT
public:
    // aParentIME: the parent frame; nullptr at the root.
    explicit TFrmIME_Base(TFrmIME_Base *aParentIME);
    ~TFrmIME_Base() override;

    virtual TFrmIME_Base *GetChild(int aIndex);
    virtual bool GetHasFocus();
    virtual int GetZoom();
    virtual void UpdateChildren();
    virtual bool HasChildren();
    virtual int ChildrenCount();
    virtual bool CanFocus();
    virtual TqzMovEst *MovEst();
    virtual bool IsItem();
    virtual bool Visible();
    virtual void Update();
    virtual void FocusThis();
    virtual void UpdateItemLarg();

    // The position of aChild among this frame's children; -1 when it is none of them.
    int ChildrenIndex(TFrmIME_Base *aChild);
    // In the parent; -1 at the root.
    int Index();
    TFrmIME_Root *Root();
    bool IsRoot() const { return FParentIME == nullptr; }
    TFrmIME_Base *ParentIME() const { return FParentIME; }
    // Out of the tree: a line that waits to be freed must not reach a parent that may go first.
    void Desliga() { FParentIME = nullptr; }
    TFrmIME_Base *FindNext();
    TFrmIME_Base *FindNextSibling();
    TFrmIME_Base *FindPrior();
    TFrmIME_Base *FindNextItemVisible();
    TFrmIME_Base *FindPriorItemVisible();
    void FocusFirst();
    void FocusLast();
    // The focus stays where it is when no line follows (precedes).
    void FocusNext();
    void FocusPrior();
    TFrmIME_Base *FocusedItem();
    TFrmIME_Base *LastNode();

    // The frame's main panel, which the owner re-parents; gone with the frame.
    QPointer<QFrame> panPri;

protected:
    TFrmIME_Base *FParentIME;
};

// A line that takes the focus and shows the selection: white, light yellow with the focus, light grey when
// selected; the painting follows 50 ms after each change.
class TFrmIME_Base_Item : public TFrmIME_Base {
    Q_OBJECT
public:
    explicit TFrmIME_Base_Item(TFrmIME_Base *aParentIME);
    ~TFrmIME_Base_Item() override;

    bool CanFocus() override;
    void FocusThis() override;
    bool GetHasFocus() override;
    bool IsItem() override;

    virtual void ClearSel();
    virtual bool IsSelected();
    virtual void PaintSel();
    virtual void SelectThis();

    // Starts the 50 ms repaint of the selection.
    void IniciaTimerSel();

    TMyPanel *panItem;
    QFrame *panBottom;
    QTimer *FTimerSel;

protected:
    // Keys other than Up and Down; true when taken.
    virtual bool TeclaLinha(int aKey);
    // The panel whose bevel shows the selection.
    virtual QFrame *PainelBorda();
};

// The layout of item lines.
class TFrmIME_Base_Item2 : public TFrmIME_Base_Item {
    Q_OBJECT
public:
    explicit TFrmIME_Base_Item2(TFrmIME_Base *aParentIME);

    QFrame *panTopo;
    QFrame *panLeft;
    QFrame *panCenter;
    QFrame *panRight;
    QFrame *panRRight;
    QFrame *panRLeft;
    QLabel *lbTextoL;
    QLabel *lbTextoR;
    QToolButton *btnApagar;
};

// The layout of total lines, which never show the bottom separator.
class TFrmIME_Base_Item3 : public TFrmIME_Base_Item {
    Q_OBJECT
public:
    explicit TFrmIME_Base_Item3(TFrmIME_Base *aParentIME);
    void PaintSel() override;

    QFrame *panLinha;
    QFrame *panCenter;
    QFrame *panLeft;
    QFrame *panRLeft;
    QLabel *lbTextoL;
    QLabel *lbTextoR;
    QFrame *panRight;
    QToolButton *btnApagar;

protected:
    QFrame *PainelBorda() override { return panLinha; }
};
