/*
 * Asks how a batch of labels is to be output and remembers the choices. Imprimir is the entry
 * point: it opens the dialog, waits for one of the two output buttons and hands back the positions
 * to skip and, if asked, whether a PDF was chosen. The button handlers check the input and save it
 * in the shared gRecibo() options, from which the constructor preselects printer and template next
 * time. The printing itself is left to the caller.
 */
#include "products/qzaFrmImprimeEtq.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "printing/ListaImpressoras.h"
#include "printing/qzaConfigRecibo.h"
#include "shell/Protegido.h"
#include "shell/qzaDocEdit.h"

TFrmImprimeEtq::TFrmImprimeEtq(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("TFrmImprimeEtq"));
    setWindowTitle(QStringLiteral("Imprimir"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cbImpressora = new QComboBox(this);
    cbImpressora->setObjectName(QStringLiteral("cbImpressora"));
    cbImpressora->setMinimumWidth(300);
    form->addRow(QStringLiteral("Impressora"), cbImpressora);
    edModelo = new TqzDocEdit(this);
    edModelo->setObjectName(QStringLiteral("edModelo"));
    edModelo->SetTipo(TipoDocRecibo::Etiqueta);
    form->addRow(QStringLiteral("Modelo de Etiqueta"), edModelo);
    layout->addLayout(form);

    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    layout->addWidget(lbTotal);
    auto *inicio = new QHBoxLayout;
    edInicio = new QSpinBox(this);
    edInicio->setObjectName(QStringLiteral("edInicio"));
    edInicio->setRange(1, 999);
    edInicio->setValue(1);
    inicio->addWidget(new QLabel(QStringLiteral("Começar a impressão na "), this));
    inicio->addWidget(edInicio);
    inicio->addWidget(new QLabel(QStringLiteral("ª etiqueta da folha."), this));
    inicio->addStretch();
    layout->addLayout(inicio);

    std::tie(btnImprimir, btnCancelar) =
        addConfirmRow(layout, QStringLiteral("&Imprimir!"), QStringLiteral("btnImprimir"));
    connect(btnImprimir, &QPushButton::clicked, this, [this] { protegido([this] { btnImprimirClick(); }); });
    btnPDF = new QPushButton(QStringLiteral("Salvar &PDF"), this);
    btnPDF->setObjectName(QStringLiteral("btnPDF"));
    // Hidden by default; Imprimir shows it only to callers that can receive the PDF choice.
    btnPDF->hide();
    // addConfirmRow has just added its row, so it is the last item of the layout; the PDF button
    // goes into that row at position 1.
    if (auto *linha = qobject_cast<QHBoxLayout *>(layout->itemAt(layout->count() - 1)->layout()))
        linha->insertWidget(1, btnPDF);
    connect(btnPDF, &QPushButton::clicked, this, [this] { protegido([this] { btnPDFClick(); }); });

    TqzConfigRecibo &rec = gRecibo();
    PreencheImpressoras(*cbImpressora, rec.Impressora(TipoDocRecibo::Etiqueta));
    try {
        edModelo->SetIDDoc(rec.Modelo(TipoDocRecibo::Etiqueta));
    } catch (const std::exception &) {
        // A stored template that cannot be read leaves the picker empty for the user to choose.
        edModelo->SetIDDoc(QString());
    }
}

// Below 2 the singular is used, so 0 gives "0 etiqueta" and 2 gives "2 etiquetas".
QString TFrmImprimeEtq::TextoTotal(int aTotal) {
    return QString::number(aTotal) +
           (aTotal < 2 ? QStringLiteral(" etiqueta") : QStringLiteral(" etiquetas"));
}

// Printer and template are both checked before anything is stored, so a refusal leaves the saved
// options as they were and the dialog open.
void TFrmImprimeEtq::btnImprimirClick() {
    if (cbImpressora->currentIndex() < 0 || cbImpressora->currentText().trimmed().isEmpty()) {
        cbImpressora->setFocus();
        throw EVeltrin(QStringLiteral("Selecione uma impressora"));
    }
    if (edModelo->IDDoc().isEmpty())
        throw EVeltrin(QStringLiteral("É necessário um modelo/layout de etiqueta"));
    TqzConfigRecibo &rec = gRecibo();
    rec.SetImpressora(TipoDocRecibo::Etiqueta, cbImpressora->currentText());
    rec.SetModelo(TipoDocRecibo::Etiqueta, edModelo->IDDoc());
    rec.Save();
    accept();
}

// A PDF needs no printer, so none is demanded and the stored printer stays unchanged.
void TFrmImprimeEtq::btnPDFClick() {
    if (edModelo->IDDoc().isEmpty())
        throw EVeltrin(QStringLiteral("É necessário um modelo/layout de etiqueta"));
    TqzConfigRecibo &rec = gRecibo();
    rec.SetModelo(TipoDocRecibo::Etiqueta, edModelo->IDDoc());
    rec.Save();
    // Set before the dialog closes, because Imprimir reads the flag once runModal returns.
    FPdf = true;
    accept();
}

// The user counts label positions from 1 while the caller needs the number to skip: starting at
// the 5th label gives 4, and the default 1 gives 0. On cancel aPular is 0 and *aPdf is left
// untouched.
bool TFrmImprimeEtq::Imprimir(int aTotal, int &aPular, QWidget *AOwner, bool *aPdf) {
    aPular = 0;
    TFrmImprimeEtq f(AOwner);
    f.lbTotal->setText(TextoTotal(aTotal));
    f.btnPDF->setVisible(aPdf != nullptr);
    if (!f.runModal()) return false;
    aPular = f.edInicio->value() - 1;
    if (aPdf) *aPdf = f.FPdf;
    return true;
}
