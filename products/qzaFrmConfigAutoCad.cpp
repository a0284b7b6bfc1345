/*
 * Options page with a single checkbox bound to the AutoCad flag of ConfigGlobal(): the constructor
 * sets only the texts, Ler brings the flag into the box, and Salvar writes the box back.
 */
#include "products/qzaFrmConfigAutoCad.h"

#include <QCheckBox>
#include <QLabel>

#include "objects/qzConfig.h"

TFrmConfigAutoCad::TFrmConfigAutoCad(QWidget *AOwner) : TFrmBaseOpcaoImgTxtCheckBox(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigAutoCad"));
    setWindowTitle(QStringLiteral("Cadastro colaborativo"));
    CB->setText(QStringLiteral("Usar cadastro colaborativo de produtos."));
    lbDescr->setText(QStringLiteral(
        "Usando esta opção, sua loja participa de um cadastro colaborativo, comum a todos nossos clientes. A "
        "grande vantagem é que fica muito mais rápido e fácil cadastrar seus produtos.\n \nOs ÚNICOS dados "
        "intercambiados são descrição, categoria, unidade e foto. "));
}

void TFrmConfigAutoCad::Ler() {
    CB->setChecked(ConfigGlobal().AutoCad);
}

void TFrmConfigAutoCad::Salvar() {
    ConfigGlobal().AutoCad = CB->isChecked();
}

// Compares with the live flag, not with a copy taken in Ler, so it answers false again right after
// Salvar.
bool TFrmConfigAutoCad::Alterou() {
    return CB->isChecked() != ConfigGlobal().AutoCad;
}
