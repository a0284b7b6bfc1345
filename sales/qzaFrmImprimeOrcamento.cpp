/*
 * Lets the user choose printer, copies and template for quotes, saves them for this terminal and,
 * unless only the options were asked for, prints the current quote. The constructor fills the
 * fields from the shared receipt settings, and btnImprimirClick writes them back. Both static
 * functions run the same dialog modally and differ in the aSoOpcoes flag.
 */
#include "sales/qzaFrmImprimeOrcamento.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "objects/qzBaseNumeros.h"
#include "objects/qzErros.h"
#include "printing/ListaImpressoras.h"
#include "printing/qzaConfigRecibo.h"
#include "sales/qzaDmOrc.h"
#include "shell/Protegido.h"
#include "shell/qzaDocEdit.h"

// Both modes build the same widgets; aSoOpcoes changes the title, the button's text and whether
// the quote's heading is shown.
TFrmImprimeOrcamento::TFrmImprimeOrcamento(TdmOrc &aDm, bool aSoOpcoes, QWidget *AOwner)
    : BaseDialog(AOwner), FDm(aDm), FSoOpcoes(aSoOpcoes) {
    setObjectName(QStringLiteral("TFrmImprimeOrcamento"));
    setWindowTitle(aSoOpcoes ? QStringLiteral("Opções de Impressão") : QStringLiteral("Imprimir Orçamento"));
    auto *layout = new QVBoxLayout(this);
    lbTitulo = new QLabel(this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold;"));
    lbValor = new QLabel(this);
    lbValor->setObjectName(QStringLiteral("lbValor"));
    lbValor->setStyleSheet(QStringLiteral("font-size: 12pt;"));
    layout->addWidget(lbTitulo);
    layout->addWidget(lbValor);
    auto *form = new QFormLayout;
    cbImpressora = new QComboBox(this);
    cbImpressora->setObjectName(QStringLiteral("cbImpressora"));
    cbImpressora->setMinimumWidth(320);
    form->addRow(QStringLiteral("Impressora"), cbImpressora);
    edCopias = new QSpinBox(this);
    edCopias->setObjectName(QStringLiteral("edCopias"));
    edCopias->setRange(1, 99);
    form->addRow(QStringLiteral("Cópias"), edCopias);
    edModelo = new TqzDocEdit(this);
    edModelo->setObjectName(QStringLiteral("edModelo"));
    edModelo->SetTipo(TipoDocRecibo::Orcamento);
    form->addRow(QStringLiteral("Modelo / Layout"), edModelo);
    layout->addLayout(form);

    std::tie(btnImprimir, btnCancelar) =
        addConfirmRow(layout, aSoOpcoes ? QStringLiteral("Ok") : QStringLiteral("&Imprimir!"),
                      QStringLiteral("btnImprimir"));
    connect(btnImprimir, &QPushButton::clicked, this, [this] { protegido([this] { btnImprimirClick(); }); });

    TqzConfigRecibo &rec = gRecibo();
    // A stored count of 0 becomes 1, matching the lower end of the spin box.
    edCopias->setValue(std::max(1, int(rec.Copias(TipoDocRecibo::Orcamento))));
    PreencheImpressoras(*cbImpressora, rec.Impressora(TipoDocRecibo::Orcamento));
    try {
        edModelo->SetIDDoc(rec.Modelo(TipoDocRecibo::Orcamento));
    } catch (const std::exception &) {
        // A stored template that cannot be read leaves the picker empty for the user to choose.
        edModelo->SetIDDoc(QString());
    }
    // With options only, the heading stays hidden and the quote's record is not read, so that mode
    // does not depend on a current quote.
    lbValor->setVisible(!aSoOpcoes);
    lbTitulo->setVisible(!aSoOpcoes);
    if (!aSoOpcoes) {
        lbTitulo->setText(QStringLiteral("Orçamento para ") +
                          FDm.dbOrc().field(QStringLiteral("NomeCliente")).asString());
        lbValor->setText(MoedaStr(FDm.dbOrc().field(QStringLiteral("TotalFinal")).asCurrency()));
    }
}

// Both checks run before any setting is touched. The focus is set before the throw, so the user
// lands on the field that needs a choice.
void TFrmImprimeOrcamento::btnImprimirClick() {
    if (cbImpressora->currentIndex() < 0 || cbImpressora->currentText().trimmed().isEmpty()) {
        cbImpressora->setFocus();
        throw EVeltrin(QStringLiteral("É necessário selecionar uma impressora"));
    }
    if (edModelo->IDDoc().isEmpty()) {
        edModelo->setFocus();
        throw EVeltrin(QStringLiteral("É necessário selecionar um modelo / layout de impressão"));
    }
    TqzConfigRecibo &rec = gRecibo();
    rec.SetImpressora(TipoDocRecibo::Orcamento, cbImpressora->currentText());
    // The spin box limits the value to 1 to 99, so it fits the eight-bit type.
    rec.SetCopias(TipoDocRecibo::Orcamento, std::uint8_t(edCopias->value()));
    rec.SetModelo(TipoDocRecibo::Orcamento, edModelo->IDDoc());
    // A failed save stops here: nothing is printed and the dialog stays open.
    if (!rec.Save())
        throw EVeltrin(QStringLiteral("Não foi possível gravar as opções de impressão deste terminal"));
    // Printing comes after the save and before accept, so an error while printing leaves the
    // dialog open with the choices already stored.
    if (!FSoOpcoes) FDm.Imprime(FDm.UIDAtual());
    accept();
}

bool TFrmImprimeOrcamento::Imprimir(TdmOrc &aDm, QWidget *AOwner) {
    // Lives on the stack: runModal returns after the dialog closes, and the result is read before
    // it is destroyed.
    TFrmImprimeOrcamento f(aDm, false, AOwner);
    return f.runModal();
}

bool TFrmImprimeOrcamento::MostrarOpcoes(TdmOrc &aDm, QWidget *AOwner) {
    TFrmImprimeOrcamento f(aDm, true, AOwner);
    return f.runModal();
}
