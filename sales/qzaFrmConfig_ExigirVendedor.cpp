/*
 * Ties one check box to ExigirVendedor in the shared configuration object: Ler shows the field,
 * Alterou compares it with the box and Salvar assigns it.
 */
#include "sales/qzaFrmConfig_ExigirVendedor.h"

#include <QCheckBox>
#include <QLabel>

#include "objects/qzConfig.h"

TFrmConfig_ExigirVendedor::TFrmConfig_ExigirVendedor(QWidget *AOwner) : TFrmBaseOpcaoImgTxtCheckBox(AOwner) {
    setObjectName(QStringLiteral("TFrmConfig_ExigirVendedor"));
    setWindowTitle(QStringLiteral("Exigir vendedor?"));
    CB->setText(QStringLiteral("Exigir vendedor para registrar vendas."));
    lbDescr->setText(QStringLiteral(
        "Marque essa opção para que seja obrigatório informar o vendedor que realizou cada venda."));
}

void TFrmConfig_ExigirVendedor::Ler() {
    CB->setChecked(ConfigGlobal().ExigirVendedor);
}

// Only the field in memory changes here; this method makes no call that stores the configuration.
void TFrmConfig_ExigirVendedor::Salvar() {
    ConfigGlobal().ExigirVendedor = CB->isChecked();
}

bool TFrmConfig_ExigirVendedor::Alterou() {
    return CB->isChecked() != ConfigGlobal().ExigirVendedor;
}
