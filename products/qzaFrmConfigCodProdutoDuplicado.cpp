/*
 * Options page that ties one checkbox to the CodProdutoDuplicados flag of ConfigGlobal(), with Ler
 * loading it, Salvar storing it and Alterou telling whether the two differ.
 */
#include "products/qzaFrmConfigCodProdutoDuplicado.h"

#include <QCheckBox>
#include <QLabel>

#include "objects/qzConfig.h"

// CB and lbDescr already exist when this body runs, because the base constructor comes first. The
// stored flag is not read here, so Ler must be called before the box shows the setting.
TFrmConfigCodProdutoDuplicado::TFrmConfigCodProdutoDuplicado(QWidget *AOwner)
    : TFrmBaseOpcaoImgTxtCheckBox(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigCodProdutoDuplicado"));
    setWindowTitle(QStringLiteral("Permitir códigos duplicados?"));
    CB->setText(QStringLiteral("Permitir cadastramento de mais de um produto com o mesmo código."));
    lbDescr->setText(
        QStringLiteral("Ativando esta opção, você poderá passar a cadastrar mais de um produto com o mesmo "
                       "código.\n\nAssim, por exemplo, será possível ter varias sapatos com mesmo código, "
                       "mas de cores, tamanhos e/ou preços diferentes:\n- 7898920725096 Sapato Azul T36\n- "
                       "7898920725096 Sapato Azul T38\n- 7898920725096 Sapato MarromT36\n\nCaso esta opção "
                       "continuar desativada, o programa continuará a exibir um alerta diante a tentativa de "
                       "cadastro de um segundo produto com mesmo código e impedirá a gravação do registro."));
}

void TFrmConfigCodProdutoDuplicado::Ler() {
    CB->setChecked(ConfigGlobal().CodProdutoDuplicados);
}

void TFrmConfigCodProdutoDuplicado::Salvar() {
    ConfigGlobal().CodProdutoDuplicados = CB->isChecked();
}

// Once Salvar has run the box and the flag agree, so this answers false until the box is changed
// again.
bool TFrmConfigCodProdutoDuplicado::Alterou() {
    return CB->isChecked() != ConfigGlobal().CodProdutoDuplicados;
}
