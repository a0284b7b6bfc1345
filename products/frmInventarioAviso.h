#pragma once
// "Atualizar estoque": the confirmation before an inventory replaces the products' stock and cost.
#include "platform/widgets/BaseDialog.h"

class QPushButton;

class TfrmInventarioAviso : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmInventarioAviso(QWidget *parent = nullptr);
    // True on "SIM - F2".
    static bool confirma(QWidget *parent = nullptr);

    QPushButton *btnSim;
    QPushButton *btnNao;
};
