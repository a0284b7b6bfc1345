/*
 * Asks for a paper format and returns it as a number: a format button stores its code in FFormato
 * and accepts, and ObtemFormato runs the dialog and reads the code back.
 */
#include "payments/qzaFrmFormatoDemDeb.h"

#include <QHBoxLayout>
#include <QPushButton>

TFrmFormatoDemDeb::TFrmFormatoDemDeb(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmFormatoDemDeb"));
    setWindowTitle(QStringLiteral("Formato do Demonstrativo"));
    auto *lay = new QHBoxLayout(this);
    btnFolha = new QPushButton(QStringLiteral("Folha A4 "), this);
    btnFolha->setObjectName(QStringLiteral("btnFolha"));
    btnBobina = new QPushButton(QStringLiteral("Bobina"), this);
    btnBobina->setObjectName(QStringLiteral("btnBobina"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    lay->addWidget(btnFolha);
    lay->addWidget(btnBobina);
    lay->addWidget(btnCancelar);
    connect(btnFolha, &QPushButton::clicked, this, [this] {
        FFormato = 1;
        accept();
    });
    connect(btnBobina, &QPushButton::clicked, this, [this] {
        FFormato = 2;
        accept();
    });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmFormatoDemDeb::ObtemFormato() {
    TFrmFormatoDemDeb dlg;
    // FFormato is read while dlg is still alive on the stack; a rejected dialog gives 0, a code
    // neither format button uses.
    return dlg.runModal() ? dlg.FFormato : 0;
}
