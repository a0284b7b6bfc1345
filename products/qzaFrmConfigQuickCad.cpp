/*
 * Switches the quick product registration on or off for the store. The base page supplies the
 * controls; Ler, Alterou and Salvar move one flag between the tick and the shared ConfigGlobal().
 */
#include "products/qzaFrmConfigQuickCad.h"

#include <QCheckBox>
#include <QLabel>

#include "objects/qzConfig.h"

TFrmConfigQuickCad::TFrmConfigQuickCad(QWidget *AOwner) : TFrmBaseOpcaoImgTxtCheckBox(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigQuickCad"));
    setWindowTitle(QStringLiteral("Cadastro Rápido"));
    CB->setText(QStringLiteral("Usar cadastro rápido de produtos."));
    lbDescr->setText(
        QStringLiteral("Usando esta opção, poderá rápidamente cadastrar as informações básicas de um produto "
                       "que estiver vendendo, mas que ainda não consta na lista dos produtos. \n\nOs "
                       "produtos cadastrados desta forma, poderão ser revistos e seu cadastro enriquecido "
                       "com informações adicionais, bastando localizar em Produtos e Editar."));
    // Other users still see the stored state but cannot change it.
    CB->setEnabled(UsuarioAdmin());
}

void TFrmConfigQuickCad::Ler() {
    CB->setChecked(ConfigGlobal().QuickCad);
}

// Only the configuration object in memory is updated here.
void TFrmConfigQuickCad::Salvar() {
    ConfigGlobal().QuickCad = CB->isChecked();
}

bool TFrmConfigQuickCad::Alterou() {
    return CB->isChecked() != ConfigGlobal().QuickCad;
}
