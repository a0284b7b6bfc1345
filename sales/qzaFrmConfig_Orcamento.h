#pragma once
// "Configurar envio/impressão do orçamento": this terminal's quote templates, one for printing (with its
// copies) and one for the e-mail and PDF.
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QPushButton;
class QSpinBox;
class TqzDocEdit;

class TFrmConfig_Orcamento : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmConfig_Orcamento(QWidget *AOwner = nullptr);

    // True when saved; aErro shows the line that says why the dialog came up.
    static bool Editar(bool aErro, QWidget *AOwner = nullptr);

    // Both templates checked, then stored in the terminal's options (EVeltrin naming the missing one).
    void cmSalvarClick();

    TqzDocEdit *edModelo, *edModeloEmail;
    QSpinBox *edCopias;
    QLabel *lbErro;
    QPushButton *cmSalvar, *cmCancelar;
};
