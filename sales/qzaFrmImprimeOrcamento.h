#pragma once
// "Imprimir Orçamento": the printer, the copies and the template of this terminal's quote printing, then the
// quote the documents module stands on printed; as "Opções de Impressão" it only keeps the choices.
#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TdmOrc;
class TqzDocEdit;

class TFrmImprimeOrcamento : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    TFrmImprimeOrcamento(TdmOrc &aDm, bool aSoOpcoes, QWidget *AOwner = nullptr);

    // Prints the module's current quote after the choices; true when printed.
    static bool Imprimir(TdmOrc &aDm, QWidget *AOwner = nullptr);
    // The choices only; true when kept.
    static bool MostrarOpcoes(TdmOrc &aDm, QWidget *AOwner = nullptr);

    // The choices checked and stored; then, unless options only, the print (EVeltrin when one is missing).
    void btnImprimirClick();

    QLabel *lbTitulo, *lbValor;
    QComboBox *cbImpressora;
    QSpinBox *edCopias;
    TqzDocEdit *edModelo;
    QPushButton *btnImprimir, *btnCancelar;

private:
    TdmOrc &FDm;
    bool FSoOpcoes;
};
