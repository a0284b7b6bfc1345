#pragma once
// "Imprimir": the printer, the label template and the position on the sheet where printing starts. The
// chosen printer and template become this terminal's label options.
#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TqzDocEdit;

class TFrmImprimeEtq : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmImprimeEtq(QWidget *AOwner = nullptr);

    // True when confirmed; aPular is the number of positions to leave blank before the first label. With
    // aPdf given, "Salvar PDF" is offered too and *aPdf tells which the user chose.
    static bool Imprimir(int aTotal, int &aPular, QWidget *AOwner = nullptr, bool *aPdf = nullptr);
    // "5 etiquetas", "1 etiqueta".
    static QString TextoTotal(int aTotal);

    // The choices checked and stored, then the dialog closes (EVeltrin when one is missing).
    void btnImprimirClick();
    // "Salvar PDF": the template checked and stored, then the dialog closes to save the labels as a PDF.
    void btnPDFClick();

    QComboBox *cbImpressora;
    TqzDocEdit *edModelo;
    QLabel *lbTotal;
    QSpinBox *edInicio;
    QPushButton *btnImprimir, *btnCancelar, *btnPDF;
    bool FPdf = false;
};
