#pragma once
// The insufficient-stock check of every item launch and item edit: only a type that moves stock out is
// checked, and only the store setting NaoVenderAlemEstoque shows the dialog, whose "Permitir transação" needs
// right 58.
#include <cstdint>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TqzMovEst;

class TFrmSemEstoque : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmSemEstoque(QWidget *parent = nullptr);

    // Whether the item may go on; aPerm: the user allowed it without stock.
    static bool QuantOk(const TqzMovEst &aME, bool &aPerm, std::uint32_t aProduto, double aQuant,
                        double aEstoque, const QString &aDescr);
    // The dialog: true when closed with "Ok" and "Permitir transação" ticked.
    static bool PodeVender(const QString &aProduto, double aEst);

    QLabel *lbAviso;
    QLabel *lbProduto;
    QLabel *lbEstoque;
    QPushButton *btnOk;
    QCheckBox *cbPermitir;
};
