/*
 * Puts a bill's digits on the clipboard and then tells the user how to paste them, unless this PC
 * has switched the notice off. The switch is one key in the local settings: the OK handler writes
 * it and Pular reads it before a dialog is built.
 */
#include "payments/frmAvisoBoleto.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzLocalIni.h"
#include "payments/qzBoleto.h"

namespace {
const QString ChavePular = QStringLiteral("pula_tela_info_scan");
}

TfrmAvisoBoleto::TfrmAvisoBoleto(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmAvisoBoleto"));
    setWindowTitle(QStringLiteral("Aviso Boleto"));
    auto *lay = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("CTRL-V para colar o código do documento"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    lay->addWidget(titulo);
    auto *texto =
        new QLabel(QStringLiteral("Código do Documento copiado para área de transferência. Acesse a página "
                                  "do seu banco, entre em pagamentos e pressione Ctrl+V para colar o "
                                  "código do documento."),
                   this);
    texto->setWordWrap(true);
    lay->addWidget(texto);
    cbNaoMostrar = new QCheckBox(QStringLiteral("Não mostrar mais esse aviso"), this);
    cbNaoMostrar->setObjectName(QStringLiteral("cbNaoMostrar"));
    lay->addWidget(cbNaoMostrar);
    btnOK = addConfirmRow(lay, QStringLiteral("OK - F2"), QStringLiteral("btnOK")).first;
    connect(btnOK, &QPushButton::clicked, this, &TfrmAvisoBoleto::btnOKClick);
}

void TfrmAvisoBoleto::btnOKClick() {
    // The setting is written when the box is ticked; an unticked box leaves the stored value as it
    // is.
    if (cbNaoMostrar->isChecked()) {
        IniLocal().setValue(ChavePular, QStringLiteral("1"));
        SalvaIniLocal();
    }
    accept();
}

bool TfrmAvisoBoleto::Pular() {
    // Anything but "1", spaces aside, keeps the notice on.
    return IniLocal().value(ChavePular).trimmed() == QLatin1String("1");
}

void TfrmAvisoBoleto::confirma() {
    if (Pular()) return;
    TfrmAvisoBoleto dlg;
    dlg.runModal();
}

void CopiaCodigoBoleto(const QString &aTexto) {
    // The copy comes first, so it happens even when the notice is skipped.
    QApplication::clipboard()->setText(TzBoleto::FiltraDigitos(aTexto));
    TfrmAvisoBoleto::confirma();
}
