#pragma once
// The root of the list frames: whether the form manager keeps the instance when the frame stops being shown
// (CacheInstance) and whether it is modal. Frames are made in two steps, the constructor and then
// AfterConstruction, which sees the descendant's components; TFrmBase::Cria runs both.
#include <QWidget>

class TFrmBasePai : public QWidget {
    Q_OBJECT
public:
    explicit TFrmBasePai(QWidget *AOwner = nullptr);

    bool CacheInstance() const { return FCacheInstance; }
    bool Modal() const { return FModal; }
    virtual void SetCacheInstance(bool Value);
    virtual void SetModal(bool Value);

    // Whatever the constructor set: the instance is kept and the frame is not modal. A descendant that wants
    // otherwise sets them after calling this.
    virtual void AfterConstruction();

private:
    bool FCacheInstance = true;
    bool FModal = false;
};
