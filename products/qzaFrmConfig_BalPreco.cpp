/*
 * Chooses what a scale label's barcode gives a sale by default, the weight or the price. Two radio
 * buttons stand for the single flag CodBarBalPrecoDef in ConfigGlobal(), where true means price;
 * Ler, Alterou and Salvar translate between them.
 */
#include "products/qzaFrmConfig_BalPreco.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "objects/qzConfig.h"

TFrmConfig_BalPreco::TFrmConfig_BalPreco(QWidget *AOwner) : TFrmBaseOpcaoImgTxt(AOwner) {
    setObjectName(QStringLiteral("TFrmConfig_BalPreco"));
    setWindowTitle(QStringLiteral("Leitura de etiqueta de balança"));
    auto *layout = new QVBoxLayout(panConteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    lbOpcao = new QLabel(
        QStringLiteral("Opção padrão para leitura de etiqueta de código de barras geradas por balança:"),
        panConteudo);
    lbOpcao->setObjectName(QStringLiteral("lbOpcao"));
    rbPeso = new QRadioButton(QStringLiteral("Ler PESO do produto na quantidade a ser vendida"), panConteudo);
    rbPeso->setObjectName(QStringLiteral("rbPeso"));
    rbPreco = new QRadioButton(QStringLiteral("Ler PREÇO DE VENDA (manter a quantidade de venda como 1)"),
                               panConteudo);
    rbPreco->setObjectName(QStringLiteral("rbPreco"));
    // One option is already marked before Ler runs, so the pair is never shown without a choice.
    rbPeso->setChecked(true);
    layout->addWidget(lbOpcao);
    layout->addWidget(rbPeso);
    layout->addWidget(rbPreco);
}

void TFrmConfig_BalPreco::Ler() {
    (ConfigGlobal().CodBarBalPrecoDef ? rbPreco : rbPeso)->setChecked(true);
}

void TFrmConfig_BalPreco::Salvar() {
    ConfigGlobal().CodBarBalPrecoDef = rbPreco->isChecked();
}

bool TFrmConfig_BalPreco::Alterou() {
    // The buttons share a parent and exclude each other, so testing rbPreco alone also covers a
    // change to rbPeso.
    return rbPreco->isChecked() != ConfigGlobal().CodBarBalPrecoDef;
}

void TFrmConfig_BalPreco::Renumera() {
    NumeraLabel(lbOpcao, 0);
}
