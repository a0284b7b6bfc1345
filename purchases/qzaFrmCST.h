#pragma once
// "CST PIS e Cofins": the PIS and COFINS CSTs of a tax rule on NF-e and on NFC-e (SAT in SP), or the default
// CST (the four fields null).
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace qz::db {
class Dataset;
}

class TFrmCST : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmCST(QWidget *AOwner = nullptr);

    // The rule's record, already in edit mode: CST_PIS, CST_COFINS, CST_PIS_nfe, CST_COFINS_nfe. True when
    // confirmed (the four written, null while the default is followed).
    static bool Editar(qz::db::Dataset &aRegistro, QWidget *AOwner = nullptr);

    void Carrega(qz::db::Dataset &aRegistro);
    void Grava(qz::db::Dataset &aRegistro) const;
    // The default values in the four fields, disabled while "Seguir CST padrão" is checked.
    void Padrao();

    QCheckBox *cbPadrao;
    QSpinBox *edPisNfe, *edCofinsNfe, *edPis, *edCofins;
    QLabel *lbPis, *lbCofins;
    QPushButton *btSalvar, *btCancelar;

private:
    bool FSP = false;
};
