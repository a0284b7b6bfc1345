#pragma once
// The contact line (customer, supplier or store) and the delivery line of the item frames. Until the contact
// panel exists the contact line shows the name of the transaction's contact; the delivery line stays hidden
// until the delivery panel exists.
#include <functional>

#include "sales/qzaFrmIME_Base.h"

class QLabel;

class TFrmIME_Cli : public TFrmIME_Base_Item {
    Q_OBJECT
public:
    explicit TFrmIME_Cli(TFrmIME_Base *aParentIME);

    void Update() override;

    QFrame *panCentro;
    QLabel *lbNomeCli;
    QLabel *lbDadosNF;
    // The contact changed through the line (Delete, search).
    std::function<void()> OnChange;

protected:
    bool TeclaLinha(int aKey) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TFrmIME_Entrega : public TFrmIME_Base_Item {
    Q_OBJECT
public:
    explicit TFrmIME_Entrega(TFrmIME_Base *aParentIME);

    void Update() override;

    QFrame *panCentro;
};
