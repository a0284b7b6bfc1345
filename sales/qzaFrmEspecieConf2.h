#pragma once
// One payment kind's settings: picture, name, fiscal payment means, change and credit flags, card terminal,
// days to receive and retention rate. Saving sends the kind to the store server at once.
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TqzEspecie;

class TfrmEspecieConf2 : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmEspecieConf2(QWidget *AOwner = nullptr);

    // True when the kind was saved; aPodeInativar enables "Inativar o meio de pagamento".
    static bool editar(TqzEspecie &Item, bool aPodeInativar = true);

    QComboBox *cbImg;
    QLineEdit *edNome;
    QComboBox *cbTPag;
    QCheckBox *cbTroco;
    QCheckBox *cbCred;
    QCheckBox *cbTEF;
    QCheckBox *cbInativo;
    QSpinBox *edDias;
    QLineEdit *edTaxa;
    QCheckBox *cbVarios;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

private:
    void Mostra(TqzEspecie &Item, bool aPodeInativar);
    void Salvar();
    void AjustaTaxa();

    TqzEspecie *FItem = nullptr;
};
