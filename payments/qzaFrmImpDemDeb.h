#pragma once
// The printer dialog of the debt statement: roll or A4 sheet, the printer of document type 99 and the font
// size of the roll text; "&Imprimir!" stores them and prints.
#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TqzDebito;

class TFrmImpDemDeb : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmImpDemDeb(QWidget *parent = nullptr);

    // Shows the dialog; on OK prints aDeb's statement (TdmDemonstrativoDeb::Imprime).
    static void Imprimir(TqzDebito &aDeb);

    QRadioButton *rbBobina;
    QRadioButton *rbFolha;
    QComboBox *cbImpressora;
    QLineEdit *edFonte;
    QPushButton *btnImprimir;
    QPushButton *btnCancelar;

private:
    void ImprimirClick();
};
