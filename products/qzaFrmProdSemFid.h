#pragma once
// The notice for a product taken as a loyalty prize that is not one: Ok, or open the product to set it up.
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QPushButton;
namespace qz::db {
class Table;
}

class TFrmProdSemFid : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmProdSemFid(QWidget *AOwner = nullptr);

    // aTab stands on the product.
    static void Mostrar(qz::db::Table &aTab, QWidget *AOwner = nullptr);

    QLabel *lbAviso;
    QLabel *lbDescricao;
    QPushButton *btnOk;
    QPushButton *btnConfigurar;
};
