/*
 * Ties one check box to NaoVenderAlemEstoque in the shared configuration object: Ler copies the
 * field to the box, Alterou compares them and Salvar copies the box back.
 */
#include "sales/qzaFrmConfigVendaProdSemSaldo.h"

#include <QCheckBox>
#include <QLabel>

#include "objects/qzConfig.h"

TFrmConfigVendaProdSemSaldo::TFrmConfigVendaProdSemSaldo(QWidget *AOwner)
    : TFrmBaseOpcaoImgTxtCheckBox(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigVendaProdSemSaldo"));
    setWindowTitle(QStringLiteral("Permitir venda sem estoque?"));
    // A checked box forbids the sale, the opposite sense of the window title's question; box and
    // field have the same sense, so nothing is inverted.
    CB->setText(QStringLiteral("Não permitir venda de produtos com saldo insuficiente em estoque."));
    lbDescr->setText(QStringLiteral("Caso ative essa opção não será permitido realizar a venda de um produto "
                                    "sem que exista saldo suficiente de estoque."));
}

void TFrmConfigVendaProdSemSaldo::Ler() {
    CB->setChecked(ConfigGlobal().NaoVenderAlemEstoque);
}

void TFrmConfigVendaProdSemSaldo::Salvar() {
    ConfigGlobal().NaoVenderAlemEstoque = CB->isChecked();
}

bool TFrmConfigVendaProdSemSaldo::Alterou() {
    return CB->isChecked() != ConfigGlobal().NaoVenderAlemEstoque;
}
