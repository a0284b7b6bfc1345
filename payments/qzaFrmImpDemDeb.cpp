/*
 * Lets the user pick printer, paper format and font size for a debt statement and then prints it.
 * The constructor fills the controls from the stored settings, ImprimirClick checks the choices
 * and writes them back, and Imprimir runs the dialog and calls the print module once it is
 * accepted. The choices go into the settings, and nothing but the debt is passed to the printing
 * call.
 */
#include "payments/qzaFrmImpDemDeb.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "objects/qzConfig.h"
#include "payments/qzDemonstrativoDeb.h"
#include "platform/device/PrinterList.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaConfigRecibo.h"
#include "shell/qzaFrmBaseOpcao.h"

namespace {

// ImprimirClick names these limits in its message texts as well, so a change here has to be made
// there too.
constexpr int FonteMinima = 8;
constexpr int FonteMaxima = 14;

} // namespace

TFrmImpDemDeb::TFrmImpDemDeb(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmImpDemDeb"));
    setWindowTitle(QStringLiteral("Imprimir Demonstrativo de Débitos"));
    auto *lay = new QVBoxLayout(this);
    auto *formato = new QHBoxLayout;
    rbBobina = new QRadioButton(QStringLiteral("Bobina"), this);
    rbBobina->setObjectName(QStringLiteral("rbBobina"));
    rbFolha = new QRadioButton(QStringLiteral("Folha A4 "), this);
    rbFolha->setObjectName(QStringLiteral("rbFolha"));
    formato->addWidget(rbBobina);
    formato->addWidget(rbFolha);
    lay->addLayout(formato);
    auto *form = new QFormLayout;
    cbImpressora = new QComboBox(this);
    cbImpressora->setObjectName(QStringLiteral("cbImpressora"));
    edFonte = new QLineEdit(this);
    edFonte->setObjectName(QStringLiteral("edFonte"));
    form->addRow(QStringLiteral("Impressora:"), cbImpressora);
    form->addRow(QStringLiteral("Tamanho da Fonte:"), edFonte);
    lay->addLayout(form);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir!"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes);
    setConfirmButton(btnImprimir);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    TqzConfigRecibo &rec = gRecibo();
    (rec.DemDebBob() ? rbBobina : rbFolha)->setChecked(true);
    cbImpressora->addItems(qz::device::printerNames());
    QString escolhida = rec.Impressora(TipoDocRecibo::DemDebito);
    // A stored printer that is not in the list gives way to the default one. If that is missing
    // too, findText returns -1, nothing is selected and ImprimirClick asks for a printer.
    if (cbImpressora->findText(escolhida) < 0) escolhida = qz::device::defaultPrinter();
    cbImpressora->setCurrentIndex(cbImpressora->findText(escolhida));
    edFonte->setText(QString::number(ConfigGlobal().TamFonte));
}

void TFrmImpDemDeb::ImprimirClick() {
    if (cbImpressora->currentIndex() < 0 || cbImpressora->currentText().isEmpty()) {
        MsgInfo(QStringLiteral("É necessário selecionar uma impressora"), true);
        return;
    }
    TqzConfigRecibo &rec = gRecibo();
    // Printer and format are stored before the font size is checked, so they stay saved even when
    // a bad size or a later cancel keeps the statement from printing.
    rec.SetImpressora(TipoDocRecibo::DemDebito, cbImpressora->currentText());
    rec.SetDemDebBob(rbBobina->isChecked());
    rec.Save();
    bool ok = false;
    const int fonte = edFonte->text().trimmed().toInt(&ok);
    // ok is false for text that is not a whole number, where toInt gives 0; testing it here keeps
    // such text for its own message below instead of the one about small sizes.
    if (ok && fonte < FonteMinima) {
        MsgInfo(QStringLiteral("O tamanho da fonte não pode ser menor que 8"), true);
        edFonte->setFocus();
        return;
    }
    if (ok && fonte > FonteMaxima) {
        MsgInfo(QStringLiteral("O tamanho da fonte não pode ser maior que 14"), true);
        edFonte->setFocus();
        return;
    }
    if (!ok) {
        MsgInfo(QStringLiteral("Informe o tamanho da fonte, de 8 a 14"), true);
        edFonte->setFocus();
        return;
    }
    // An unchanged size skips the save, and a false from GravaConfig leaves the dialog open. The
    // cast loses nothing, as the size is between 8 and 14 here.
    if (fonte != ConfigGlobal().TamFonte &&
        !TFrmBaseOpcao::GravaConfig([fonte] { ConfigGlobal().TamFonte = std::uint8_t(fonte); }, this))
        return;
    accept();
}

void TFrmImpDemDeb::Imprimir(TqzDebito &aDeb) {
    TFrmImpDemDeb dlg;
    if (!dlg.runModal()) return;
    TdmDemonstrativoDeb::Get().Imprime(aDeb);
}
